#pragma once

#include "editor/dialogs/ticd10kind.h"

#include <QList>
#include <QString>
#include <QVector>

class TDataBase;
class TQuery;

// The statements of the ICD-10 dictionary. Reads give false when the statement failed (the runner
// has reported it), so a failure is told apart from no rows.
class Icd10Store {
public:
    enum class Check { Stored, EmptyCode, EmptyName, EmptyPinyin, Duplicate, Failed };

    struct Entry {
        QString code;
        QString name;
        QString pinyin;
    };

    explicit Icd10Store(TDataBase &db);

    bool LoadKinds(QList<TICD10kind> *kinds);
    bool LoadBigKinds(QList<Icd10BigKind> *bigKinds);
    // Codes filed directly under the kind.
    bool CodesOfKind(int kindId, QVector<Icd10Code> *codes);
    // Codes containing each box's text (a blank box adds no condition), ASCII case ignored and
    // "%", "_" and "\" taken literally.
    bool Search(const QString &code, const QString &name, const QString &pinyin, QVector<Icd10Code> *codes);

    // The texts are trimmed; every box must hold something and the code must be new. *newId is the
    // key the database gave the row.
    Check Add(const Entry &entry, int kindId, const QString &bigKindCode, int *newId = nullptr);
    // Rewrites the texts of the row id under the same checks (its own code does not count as a
    // duplicate); kind and big kind stay.
    Check Modify(int id, const Entry &entry);
    bool Remove(int id);

private:
    Check check(const Entry &entry, int ownId);
    bool readCodes(TQuery &query, QVector<Icd10Code> *codes);

    TDataBase &m_db;
};
