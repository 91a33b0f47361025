#pragma once

#include "lookups/drugrows.h"

#include <QList>
#include <QString>
#include <QVector>

class TDataBase;
class TQuery;

// The statements of the drug list. Reads give false when the statement failed (the runner has
// reported it), so a failure is told apart from no rows; writes give false when they failed.
class DrugStore {
public:
    // One drug as the library's editor reads and writes it.
    struct DrugRow {
        int id = 0;
        QString name;
        QString pinyin;
        QString allPara;
        QString content;
    };

    explicit DrugStore(TDataBase &db);

    bool LoadDirectories(QList<TYanPinDate> *rows);
    // Entries filed in the directory or below it: their path holds its id as a whole segment, also
    // in the short form "12;" without the leading ";-1;".
    bool ListDirectory(int directoryId, QVector<DrugEntry> *entries);
    // A blank box adds no condition; the name box searches name, pinyin initials and full pinyin;
    // ASCII case ignored, "%", "_" and "\" taken literally.
    bool Search(const QString &name, const QString &content, QVector<DrugEntry> *entries);

    // The new row's key as the database gave it; 0 when the insert failed. Pinyin initials come
    // from the input codes.
    int AddEntry(const QString &name, const QString &content, const QString &allPara);
    // Rewrites the row in place; a changed name takes fresh initials and drops the full pinyin.
    bool ModifyEntry(int id, const QString &name, const QString &content, const QString &allPara);
    bool DeleteEntry(int id);

    // False when the statement failed or there is no such row.
    bool ReadDrug(int id, DrugRow *row);
    // A new drug with the initials as given; its key, 0 when the insert failed.
    int AddDrug(const DrugRow &row);
    // Name, initials and content of the row's id; its AllPara stays.
    bool ChangeDrug(const DrugRow &row);

    int AddDirectory(int parentId, int level, const QString &name);
    bool RenameDirectory(int id, const QString &name);
    // The directories and every entry filed under any of them, in one transaction.
    bool DeleteDirectories(const QList<int> &ids);
    // The one directory row; the entries filed under it keep their AllPara.
    bool DeleteDirectory(int id);

private:
    bool readEntries(TQuery &query, QVector<DrugEntry> *entries);

    TDataBase &m_db;
};
