#pragma once

#include "core/db/outsidedatabase.h"
#include "orders/lzdate.h"
#include "orders/tczdate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <memory>

class TQuery;

// What the order window writes of one sheet, without widgets: the sheet's lines on the HIS database
// in one transaction. New lines are numbered after the admission's largest line number; when another
// seat took a number meanwhile the key refuses the insert and the whole sheet is written again, at
// most TDataBase::NumberAttempts times. A loaded line is written only when the user changed it, and
// only while it still holds what was loaded.
class OrderSheetStore {
public:
    explicit OrderSheetStore(const QSqlDatabase &his);
    ~OrderSheetStore();

    struct Sheet {
        bool longTerm = true;
        QString inpatientNo;
        int admissionCount = 0;
        QString xjbz;                    // XJBZ of every line written
        QList<TCzDate> longTermLines;    // the lines of the long-term sheet, in order
        QList<LzDate> temporaryLines;    // the lines of the temporary sheet, in order
        QSet<int> edited;                // the loaded lines the user changed, by HH
        QHash<int, QVariantMap> loaded;  // what each loaded line held (LineValues), by HH
    };
    struct Outcome {
        bool stored = false;
        QString error;        // why nothing was stored
        QList<int> refused;   // lines another seat changed since the load: left as stored
        QList<int> written;   // the line numbers written, new ones included, in sheet order
        int retries = 0;      // writes again after another seat took a line number
    };
    Outcome Write(const Sheet &sheet);

    // The stored line's columns as a load read them, by lower-case name (the names joined in left out).
    static QVariantMap LineValues(const TQuery &query);

private:
    bool writeOnce(const Sheet &sheet, Outcome *outcome, bool *keyConflict);
    bool storedAsLoaded(const Sheet &sheet, int hh, QString *error);
    // The drugs among the codes that carry the mark of the insurance class; false with *error set
    // when the statement failed.
    bool markedDrugs(const QStringList &codes, QSet<QString> *marked, QString *error);
    // One query object per statement text, so that a statement run once per line is prepared once.
    TQuery &statement(const QString &text);

    OutsideDatabase m_his;
    QHash<QString, std::shared_ptr<TQuery>> m_statements;
};
