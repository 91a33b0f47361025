/*
 * A flat table model over a list of text rows: the headings fix the number of columns, and SetRows
 * replaces the whole content.
 */
#include "core/widgets/textrowsmodel.h"

TextRowsModel::TextRowsModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(headers)
{
}

void TextRowsModel::SetRows(QVector<QStringList> rows)
{
    // The reset makes attached views drop their old indexes and read everything again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TextRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TextRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const QStringList &row = m_rows.at(index.row());
    // A row shorter than the headings shows blank cells at its end.
    return index.column() < row.size() ? row.at(index.column()) : QString();
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

