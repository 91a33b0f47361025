#pragma once

#include "core/db/dialectoperations.h"

// The local-file dialect: SQLite on "emr.mdb". The operations both databases share come from
// DialectOperations; here are the statements of this database's own.
class TAccessDateBase : public DialectOperations {
public:
    explicit TAccessDateBase(const ConnectionSettings &settings, const DatabaseContext &context = {});

    void GetUserCards(TQuery &query) override;
    QDateTime GetServerTime() override;
};
