/*
 * Declares a read-only, one-column table model that owns its list of entries: SetEntries replaces
 * the list whole, and Entry gives back the full entry behind a displayed row.
 */
#pragma once

#include "lookups/drugrows.h"

#include <QAbstractTableModel>
#include <QVector>

// The entries the drug list's grid shows, in one column "名称".
class DrugEntryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetEntries(QVector<DrugEntry> entries);
    // row must lie within the current list, and the reference holds only until the next
    // SetEntries.
    const DrugEntry &Entry(int row) const { return m_entries.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<DrugEntry> m_entries;
};
