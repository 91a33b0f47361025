#pragma once

#include <QDateTime>
#include <QString>

class TDataBase;

// What a save of a stored record reads again inside its own transaction before it writes: whether
// the row is still there, the version it carries now and who stored that version, and whether its
// admission has been archived meanwhile.
struct StoredRecordState {
    bool exists = false;
    int version = 0;
    QString savedBy;
    QDateTime savedAt;
    bool archived = false;

    // Reads the row of table (EMR_BGBLB or EMR_NURSEHULI; zyh and count name its admission columns)
    // and its admission's archived flag. False when a statement failed (*error set).
    static bool Read(TDataBase &db, const QString &table, const QString &zyhColumn, const QString &countColumn, int bh,
                     StoredRecordState *state, QString *error);
    // Takes the record's row lock for the rest of the transaction: a save of another seat under way
    // ends first, so that Read then finds the version it stored. False when it failed.
    static bool LockRecord(TDataBase &db, const QString &table, int bh);

    // Why a save of a record loaded at loadedVersion must not write; empty when it may.
    QString Refusal(int loadedVersion) const;

    // The admission's archived flag as stored now; *failed (when given) tells a failed read, which
    // counts as archived so that nothing is written on a guess.
    static bool AdmissionArchived(TDataBase &db, const QString &zyh, const QString &count, bool *failed = nullptr);

    // Takes the admission's row lock for the rest of the transaction, so that two seats making a
    // record of one name for one admission make it one after the other. False when it failed.
    static bool LockAdmission(TDataBase &db, const QString &zyh, const QString &count);
    static QString TakenText(const QString &name);

    static QString DeletedText();
    static QString ArchivedText();
    QString ChangedText() const;
};
