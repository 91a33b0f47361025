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

    // One code as the dictionary's editor reads and writes it: with its kind and big kind.
    struct CodeRow {
        int id = 0;             // 0 for a new row
        QString code;
        QString name;
        QString pinyin;
        int kindId = 0;
        QString bigKindCode;
    };

    // Results of the category writes.
    enum class CategoryCheck { Stored, Empty, LongCode, TakenCode, Failed };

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

    // Codes filed under the big kind.
    bool CodesOfBigKind(const QString &bigKindCode, QVector<Icd10Code> *codes);
    // Codes whose code contains the first text and whose name or initials contain the second. Both
    // tests hold also for a blank text, which a missing value fails; "%", "_" and "\" taken literally.
    bool SearchCodeAndName(const QString &code, const QString &nameOrPinyin, QVector<Icd10Code> *codes);

    // False when the statement failed or there is no such row.
    bool ReadCode(int id, CodeRow *row);
    // Inserts a row of id 0 (its new key put into row->id) or rewrites the row of its id, texts
    // trimmed, initials as given (may be empty). Code and name must be there, the code new.
    Check SaveCode(CodeRow *row);

    bool ReadBigKind(const QString &code, Icd10BigKind *bigKind);
    // Adds a big kind (oldCode empty) or changes one: a changed code is carried to its kinds and
    // codes in the same transaction. Code (one character) and name are required, a code another
    // big kind has is refused.
    CategoryCheck SaveBigKind(const QString &oldCode, const Icd10BigKind &bigKind);
    bool RemoveBigKind(const QString &code);

    bool ReadKind(int id, TICD10kind *kind);
    // A new kind with the record's parent, big kind and texts at the level; *newId its key. Name and
    // range are required.
    CategoryCheck AddKind(const TICD10kind &kind, int level, int *newId = nullptr);
    // Rewrites name, initials and range of the record's id.
    CategoryCheck ModifyKind(const TICD10kind &kind);
    bool RemoveKind(int id);

private:
    Check check(const Entry &entry, int ownId);
    bool readCodes(TQuery &query, QVector<Icd10Code> *codes);

    TDataBase &m_db;
};
