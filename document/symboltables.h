#pragma once

#include <QString>
#include <QVector>
#include <array>

// The five symbol pages of the symbol picker and their built-in tables.
class SymbolTables {
public:
    static constexpr int Pages = 5;
    static constexpr int Rows = 8;
    static constexpr int Columns = 11;
    static constexpr int Capacity = 82;  // cells a built-in table may fill

    struct Page {
        QString caption;  // "标点符号" …
        QString grid;     // objectName of the page's grid, "String1" …
        std::array<std::array<QString, Columns>, Rows> cells;
    };

    // The built-in tables, row by row from the top, each row from the left.
    static QVector<Page> BuiltIn();
};
