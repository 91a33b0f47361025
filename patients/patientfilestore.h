#pragma once

#include "core/db/outsidedatabase.h"
#include "core/db/tquery.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class ImportedRow;
class TDataBase;

// What the patient export and import write, without widgets: chosen admissions with all their
// records into a patient file (".br", an SQLite database of its own), the admissions such files
// list, and admissions of such files into the database for the user who takes them. Each patient
// file is opened on a connection of the store's own.
class PatientFileStore {
public:
    // Who takes the imported admissions: they become that doctor's, in that department.
    struct Importer {
        QString card;
        QString name;
        QString deptNo;
    };
    using Admission = QPair<QString, QString>;       // inpatient number, admission count
    using FileAdmission = QPair<QString, Admission>; // patient file, admission in it
    // Whether an admission the database holds already (or the run takes twice) may be replaced;
    // false skips it.
    using ReplaceQuestion = std::function<bool(const QString &zhuYuanNo, const QString &count, bool exists)>;
    // Admissions done of total; 0 of 0 when the run ends.
    using Progress = std::function<void(int done, int total)>;

    PatientFileStore(TDataBase &db, const Importer &importer);
    ~PatientFileStore();
    PatientFileStore(const PatientFileStore &) = delete;
    PatientFileStore &operator=(const PatientFileStore &) = delete;

    // Makes the file at path (an empty file) a patient file holding the rows of admissions (read from
    // EMR_DOC_EMR_INFO) and their records, in one transaction; false when anything failed.
    bool Export(const QString &path, TQuery &admissions, const Progress &progress);
    // The admissions the patient file lists (PeopleName, ZhuYuanNo, BingAnHao, Sex, chuanghao,
    // PeopleEmrState, ruyuancount, ZhuZhiYiShengUid); false when it is no sound patient file.
    bool List(const QString &path, TQuery &rows);
    // Asks every replace question first, then writes the admissions to replace or add in one
    // transaction, each whole or not at all; the number written. failed: the admissions refused by
    // the checks of their rows, "name（why）", and by the database.
    int Import(const QList<FileAdmission> &admissions, const ReplaceQuestion &replace, const Progress &progress,
               QStringList *failed);

private:
    struct PlannedAdmission {
        QString path;
        Admission admission;
        bool exists; // to be replaced
    };
    // A table of the database as the import writes it: its columns, and its bytea columns on a server.
    struct TargetTable {
        QStringList columns;
        QSet<QString> bytea;
    };
    // An admission's rows as its file gives them, read (and the records' documents begun) while the
    // admission before it is written.
    struct FileRows {
        bool read = false; // the admission row, and the records when they were to come in
        TQuery patient;
        TQuery records;
        bool recordsCarryAdmission = false;
        bool recordsRead = false;
        QString numberKey; // the file and inpatient number whose records come in once
        QVector<int> documents; // the records' documents begun, in the records' order
    };
    // The file open for reading; one found sound before is only opened, and a connection still open
    // on that unchanged file stays as it is.
    bool openForReading(const QString &path);
    bool copyRows(TQuery &admissions, const Progress &progress);
    bool planAdmission(PlannedAdmission *plan, bool plannedAlready, ImportedRow &check, const ReplaceQuestion &replace,
                       QString *refusal);
    std::unique_ptr<FileRows> readAdmission(const PlannedAdmission &plan, ImportedRow &check);
    // The admission with its records as read; name: how the patient is named to the user. Every
    // record is checked before anything is written: *refusal says which one may not be written and
    // why.
    bool writeAdmission(const PlannedAdmission &plan, FileRows &rows, const TargetTable &admissionTable,
                        const TargetTable &recordTable, ImportedRow &check, QString *name, QString *refusal);
    // The keys of the file's records of an inpatient number, read once per file; null when the file
    // gives none.
    const QList<qint64> *recordKeys(const QString &path, const QString &zhuYuanNo);

    TDataBase &m_db;
    Importer m_importer;
    OutsideDatabase m_file;
    // Inpatient numbers of files whose records, carrying no admission count, came in already.
    QSet<QString> m_recordsTaken;
    // The signature of the last patient file found sound.
    QString m_checkedFile;
    QString m_keyedFile;
    QHash<QString, QList<qint64>> m_recordKeys;
};
