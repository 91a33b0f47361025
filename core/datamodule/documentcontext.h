#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

struct ProgramProfile;
class TDataBase;

// The signed-in user as the documents and their dialogs see it.
struct DocumentUser {
    QString workNumber; // GZKH
    QString name;
    QString deptNo;
    QString deptName;
    bool editRight = false;   // of the user's rights group
    bool deleteRight = false;
};

// The admission the documents of a window are filled for.
struct DocumentAdmission {
    QString zhuYuanNo;
    QString ruYuanCount;
};

// What the document model, the document services and their dialogs need of the program, given by
// whoever makes them: a window from the program's data module (TDMod::DocumentContextOf), once, when it
// is made; a test from its fixture. The getters read the program's state when called, so that one
// context follows a change of patient or user. Without a database nothing is read or written.
struct DocumentContext {
    // Never null once made by the data module: the program's profile.
    const ProgramProfile *profile = nullptr;
    TDataBase *database = nullptr;
    std::function<DocumentUser()> user;
    std::function<DocumentAdmission()> admission;
    // The hospital name the program keeps (from its settings, or its table at the start).
    std::function<QString()> hospitalName;
    // The hospital name of the table, read when asked.
    std::function<QString()> storedHospitalName;
    // While the main window refreshes an open record its time elements keep their text.
    std::function<bool()> refreshing;
    std::function<void(bool)> setRefreshing;
    // The program's mark that a record window is open.
    std::function<void(bool)> setRecordOpen;
    // The current admission is archived.
    std::function<bool()> archived;
    // The current patient's attending doctor is another user.
    std::function<bool()> otherUsersPatient;
    // The signed-in user sees the templates of the own department only.
    std::function<bool()> ownDeptTemplates;
    // Turns it on or off for the trees the program fills next (the template lists' department box).
    std::function<void(bool)> setOwnDeptTemplates;
    // Icons of the trees by state image; none when null.
    const QList<QIcon> *icons = nullptr;
    // The range the shared print dialog last left (0 all pages, 1 selection, 2 page numbers); not
    // kept when null.
    int *printRange = nullptr;

    // The profile given, or the default one without.
    const ProgramProfile &Profile() const;
    DocumentUser User() const { return user ? user() : DocumentUser{}; }
    DocumentAdmission Admission() const { return admission ? admission() : DocumentAdmission{}; }
    QString HospitalName() const { return hospitalName ? hospitalName() : QString(); }
    QString StoredHospitalName() const { return storedHospitalName ? storedHospitalName() : QString(); }
    bool Refreshing() const { return refreshing && refreshing(); }
    void SetRefreshing(bool on) const
    {
        if (setRefreshing)
            setRefreshing(on);
    }
    void SetRecordOpen(bool open) const
    {
        if (setRecordOpen)
            setRecordOpen(open);
    }
    bool Archived() const { return archived && archived(); }
    bool OtherUsersPatient() const { return otherUsersPatient && otherUsersPatient(); }
    bool OwnDeptTemplates() const { return ownDeptTemplates && ownDeptTemplates(); }
    void SetOwnDeptTemplates(bool on) const
    {
        if (setOwnDeptTemplates)
            setOwnDeptTemplates(on);
    }
};
