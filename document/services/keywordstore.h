#pragma once

#include "core/db/sqlstatement.h"

#include <QString>
#include <QStringList>
#include <optional>

class TDataBase;

// The keyword rows of EMR_KEY and Emr_Keyvalues, which only the keyword dialogs read and write.
class KeywordStore {
public:
    struct Keyword {
        QString KeyNo;
        QString KNAME;
        int KeyKind = 0;
        QString definestr;
        QString sperotstr;
        std::optional<QString> inputmod;  // none leaves the column unwritten
        bool bemuset = false;
        QStringList values;               // Emr_Keyvalues, in list order
    };

    explicit KeywordStore(TDataBase &db);

    // The keyword's row and its distinct values in list order; none when there is no row or the
    // read failed (reported by the statement runner).
    std::optional<Keyword> Read(const QString &keyNo);
    // Deletes the rows of oldKeyNo (when given) and inserts the keyword, in one transaction. False,
    // with the database's error text shown, when any statement failed: the old rows then stay.
    bool Replace(const QString &oldKeyNo, const Keyword &keyword);

private:
    bool run(const QString &statement, const SqlParams &params);
    TDataBase &m_db;
};
