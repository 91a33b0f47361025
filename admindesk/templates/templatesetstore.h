#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TDataBase;

namespace admindesk {

// The statements of the departments' template sets (Emr_KbMbSet): the business items and
// departments to choose from, the templates of one item and one department's set in its order.
class TemplateSetStore {
public:
    // One entry of a combo or list: the text shown and the key it carries (an item's id, a
    // department's code, a template's gsbh).
    struct Entry {
        QString key;
        QString text;
        bool operator==(const Entry &other) const { return key == other.key && text == other.text; }
    };

    explicit TemplateSetStore(TDataBase &db);

    // The enabled business items by id.
    bool BusinessItems(QVector<Entry> *items);
    // Every department by code.
    bool Departments(QVector<Entry> *departments);
    // The templates of the business item whose names contain the trimmed filter ("%", "_" and "\"
    // taken literally), by gsbh.
    bool Search(int itemId, const QString &filter, QVector<Entry> *templates);
    // The department's set by sortno; templates that no longer exist and repeats are left out.
    bool Set(const QString &department, QVector<Entry> *templates);
    // Replaces the department's set by the templates in this order (sortno 1 … n), in one
    // transaction: false, and the stored set as it was, when a statement failed.
    bool Store(const QString &department, const QStringList &templates);

private:
    TDataBase &m_db;
};

}
