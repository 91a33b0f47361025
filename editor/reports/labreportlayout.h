#pragma once

#include <QDateTime>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPrinter;

// The printed laboratory report: an A4 page with 10 mm margins; the title, the twelve header fields,
// the result columns and one line per result, and a footer with page number, print time, the
// examining and the checking doctor. Laid out as placed texts, then painted.
class LabReportLayout {
public:
    struct Report {
        QHash<QString, QString> header;  // BRXM, XB, NL, BLH, SJKS, SJYS, BCH, YBLX, SBMC, SJSJ, JYSJ, ZD
        QVector<QStringList> results;    // MC, JG, DW, CKZ, TSXX
        QString examiner;                // JYCZY
        QString checker;                 // SHR
    };
    struct Text {
        QRectF mm;                       // on the page, in millimetres
        QString text;
        int flags = 0;                   // Qt alignment flags
        bool bold = false;
        double pointSize = 10;
    };

    static QVector<QVector<Text>> Pages(const Report &report, const QString &title, const QDateTime &printedAt);
    // One job on the printer with every report, each on pages of its own; false when it could not
    // be started. A text longer than its cell is cut short with "…" so that it never runs into the
    // next label.
    static bool Print(QPrinter &printer, const QVector<Report> &reports, const QString &title,
                      const QDateTime &printedAt);
};
