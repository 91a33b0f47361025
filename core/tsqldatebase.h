#pragma once

#include "dialectoperations.h"

// The server dialect: PostgreSQL. The operations both databases share come from DialectOperations;
// here are the statements of this database's own.
class TSqlDateBase : public DialectOperations {
public:
    TSqlDateBase();
    explicit TSqlDateBase(const ConnectionSettings &settings);

    void GetUserCards(TQuery &query) override;
    QDateTime GetServerTime() override;
};
