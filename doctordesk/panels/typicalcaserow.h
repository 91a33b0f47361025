#pragma once

#include <QString>
#include <optional>

class TDoc;

// One stored typical case, read by its number: the panels take a case's name, kind and department
// from its row, never from the text of its tree node.
struct TypicalCaseRow {
    int bh = 0;
    QString name;
    int kind = 0;
    QString sex;
    QString department;
    QString namepy;
    QString peoplename;
    QString hospitalname;

    // None when the row is gone or the statement failed (reported by the runner).
    static std::optional<TypicalCaseRow> Read(int bh);
    // The case's header into the document's typical-case header.
    void ToHeader(TDoc &doc) const;
};
