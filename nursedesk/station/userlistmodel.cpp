/*
 * Read-only table model over rows of text: SetRows replaces the whole content, and views read the
 * cells and captions back by index.
 */
#include "nursedesk/station/userlistmodel.h"

UserListModel::UserListModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers)
{
}

void UserListModel::SetRows(QVector<QStringList> rows)
{
    // The reset encloses the swap, so attached views drop indexes into the old rows before these
    // go.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int UserListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int UserListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    // value() gives an empty string where a row is shorter than the headers.
    return m_rows.at(index.row()).value(index.column());
}

QVariant UserListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    return m_headers.value(section);
}
