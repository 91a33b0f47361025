/*
 * Serves the entries to the view as a flat list of names; the view's row number is the index into
 * m_entries.
 */
#include "lookups/drugentrymodel.h"

void DrugEntryModel::SetEntries(QVector<DrugEntry> entries)
{
    // The reset makes attached views drop their old indexes, which may point past the end of the
    // new list.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int DrugEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

int DrugEntryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant DrugEntryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_entries.at(index.row()).name;
}

QVariant DrugEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section != 0)
        return {};
    return QStringLiteral("名称");
}
