#pragma once

#include "core/db/dialectoperations.h"

// The server dialect: PostgreSQL. The operations both databases share come from DialectOperations;
// here are the statements of this database's own.
class TSqlDateBase : public DialectOperations {
public:
    explicit TSqlDateBase(const ConnectionSettings &settings, const DatabaseContext &context = {});

    void GetUserCards(TQuery &query) override;
    QDateTime GetServerTime() override;
};
