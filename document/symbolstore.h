#pragma once

#include "document/symboltables.h"

#include <QByteArray>
#include <QVector>

class TDataBase;

// The stored symbol set of EMR_SYMBOL.SYMBOL: UTF-16LE text without byte-order mark, for each
// page, row by row, every cell followed by CR LF and each row by "@Emr@".
class SymbolStore {
public:
    static QByteArray Encode(const QVector<SymbolTables::Page> &pages);
    // Fills the rows of pages chunk by chunk; rows without a chunk keep their cells.
    static void Decode(const QByteArray &bytes, QVector<SymbolTables::Page> *pages);

    // The stored set over empty pages, or the built-in tables when nothing can be read.
    static QVector<SymbolTables::Page> Load(TDataBase &db);
    static bool Save(TDataBase &db, const QVector<SymbolTables::Page> &pages);
};
