#pragma once

#include "dialectoperations.h"

// The local-file dialect: SQLite on "emr.mdb". The operations both databases share come from
// DialectOperations; here are the statements of this database's own.
class TAccessDateBase : public DialectOperations {
public:
    TAccessDateBase();
    explicit TAccessDateBase(const ConnectionSettings &settings);

    void GetUserCards(TQuery &query) override;
    QDateTime GetServerTime() override;
};
