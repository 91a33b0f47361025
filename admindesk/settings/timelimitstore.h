#pragma once

#include <QList>
#include <QString>

class TDMod;

// The writing time limits of business items (EMR_BlWriteControl) and the archiving limit
// (EMR_BlGDControl row 1). Writes report failure by their result; LastError() then holds the
// database's text.
class TimeLimitStore {
public:
    struct Limit {
        QString bh;
        QString item;    // SXXM, the business item's name
        QString event;
        double hours = 0;
    };
    struct BusinessItem {
        int id = 0;
        QString name;
    };

    explicit TimeLimitStore(TDMod &module) : m_module(module) {}

    QList<Limit> ReadLimits();
    // Every business item, enabled or not, in sort order.
    QList<BusinessItem> ReadBusinessItems();
    // The archiving limit of row 1 with two decimals; empty without the row.
    QString ArchivingLimit();

    // True when a limit of that item name is stored; a failed read counts as held.
    bool ItemHeld(const QString &name);
    // The new row's BH, or empty when the insert failed.
    QString AddLimit(const BusinessItem &item, double hours, const QString &event);
    bool DeleteLimit(const QString &bh);

    QString LastError() const { return m_error; }

private:
    TDMod &m_module;
    QString m_error;
};
