/*
 * Stores the cells and merged ranges of each row and answers the view through them: data, flags,
 * cell and setCell first lead a column to the first one of its range. User edits come in by
 * setData, pass canEdit and validate, and mark their row in m_editedRows. Program code writes by
 * setCell and setChecked, which ask neither callback and mark nothing. Changes of ranges go out by
 * spansChanged, with -1 for all rows.
 */
#include "orders/ordergridmodel.h"

OrderGridModel::OrderGridModel(int columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
    // The grid starts with the caption row and one blank data row.
    m_rows << emptyRow() << emptyRow();
}

OrderGridModel::Row OrderGridModel::emptyRow() const
{
    Row row;
    row.cells.resize(m_columns);
    return row;
}

int OrderGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int OrderGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

const QPair<int, int> *OrderGridModel::rangeAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    for (const QPair<int, int> &range : m_rows[row].ranges)
        if (column >= range.first && column < range.first + range.second)
            return &range;
    return nullptr;
}

int OrderGridModel::rangeStart(int row, int column) const
{
    const QPair<int, int> *range = rangeAt(row, column);
    return range ? range->first : column;
}

int OrderGridModel::rangeWidth(int row, int column) const
{
    const QPair<int, int> *range = rangeAt(row, column);
    return range ? range->second : 1;
}

QVariant OrderGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = rangeStart(row, index.column());
    const Cell &cell = m_rows[row].cells[column];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A check box cell gives no text, even if some is stored in it.
        return cell.checkBox ? QVariant() : QVariant(cell.text);
    case Qt::CheckStateRole:
        return cell.checkBox ? QVariant(cell.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole:
        if (m_callbacks.cellColor) {
            const QColor color = m_callbacks.cellColor(row, column);
            if (color.isValid())
                return color;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (m_callbacks.alignment) {
            const Qt::Alignment alignment = m_callbacks.alignment(row, column);
            if (alignment)
                return QVariant::fromValue(alignment);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool OrderGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags are tested here too, so canEdit also binds callers that set data without going
    // through an editor.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (role == Qt::CheckStateRole && isCheckBox(index.row(), index.column())) {
        const bool checked = value.toInt() == Qt::Checked;
        // The row counts as edited only when the state really changes.
        if (checked != isChecked(index.row(), index.column()))
            m_editedRows.insert(index.row());
        setChecked(index.row(), index.column(), checked);
        return true;
    }
    if (role == Qt::EditRole)
        return commitCell(index.row(), index.column(), value.toString());
    return false;
}

Qt::ItemFlags OrderGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = index.row();
    const int column = rangeStart(row, index.column());
    // The caption row is never editable. Without a canEdit callback every cell of the data rows
    // is.
    if (row == 0 || (m_callbacks.canEdit && !m_callbacks.canEdit(row, column)))
        return result;
    // A check box cell is not editable as text, so no editor opens over it.
    return result | (isCheckBox(row, column) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QString OrderGridModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return QString();
    return m_rows[row].cells[rangeStart(row, column)].text;
}

void OrderGridModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return;
    const int first = rangeStart(row, column);
    m_rows[row].cells[first].text = text;
    const QModelIndex changed = index(row, first);
    // The whole range is reported as changed, since its other cells show the same text: for a
    // range at 2 with width 3, columns 2 to 4.
    Q_EMIT dataChanged(changed, index(row, first + rangeWidth(row, first) - 1));
}

bool OrderGridModel::commitCell(int row, int column, const QString &text)
{
    QString value = text;
    const int first = rangeStart(row, column);
    // validate takes the column before the row, unlike the other callbacks, and may alter value.
    const bool valid = !m_callbacks.validate || m_callbacks.validate(first, row, value);
    // With "5" in the cell and "12" typed, an accepted "12" is stored; a refusal that leaves value
    // alone keeps "5"; a refusal that sets value to "10" stores "10" and still returns false. A
    // result equal to the cell's text does not mark the row.
    if ((valid || value != text) && value != cell(row, first)) {
        m_editedRows.insert(row);
        setCell(row, first, value);
    }
    return valid;
}

bool OrderGridModel::isCheckBox(int row, int column) const
{
    return row >= 0 && row < m_rows.size() && column >= 0 && column < m_columns
        && m_rows[row].cells[column].checkBox;
}

bool OrderGridModel::isChecked(int row, int column) const
{
    return isCheckBox(row, column) && m_rows[row].cells[column].checked;
}

void OrderGridModel::addCheckBox(int row, int column, bool checked)
{
    if (row <= 0 || row >= m_rows.size())
        return;
    m_rows[row].cells[column].checkBox = true;
    setChecked(row, column, checked);
}

// Row and column must exist, as they are used as indexes directly. The row is not marked edited
// here; setData does that for the user's clicks.
void OrderGridModel::setChecked(int row, int column, bool checked)
{
    m_rows[row].cells[column].checked = checked;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void OrderGridModel::merge(int row, int column, int width)
{
    if (row < 0 || row >= m_rows.size() || width < 2 || column + width > m_columns)
        return;
    QList<QPair<int, int>> &ranges = m_rows[row].ranges;
    // Any old range that shares a column with the new one is dropped whole. A new {3, 3} covers 3
    // to 5, so {5, 2} goes and {6, 2} stays. The loop runs backwards because removeAt shifts the
    // later entries.
    for (int i = ranges.size() - 1; i >= 0; --i)
        if (ranges[i].first < column + width && column < ranges[i].first + ranges[i].second)
            ranges.removeAt(i);
    ranges.append({column, width});
    Q_EMIT spansChanged(row);
    Q_EMIT dataChanged(index(row, column), index(row, column + width - 1));
}

void OrderGridModel::split(int row, int column)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QList<QPair<int, int>> &ranges = m_rows[row].ranges;
    for (int i = 0; i < ranges.size(); ++i) {
        // Only the first column of a range splits it; for another column nothing happens.
        if (ranges[i].first == column) {
            const int width = ranges[i].second;
            ranges.removeAt(i);
            Q_EMIT spansChanged(row);
            Q_EMIT dataChanged(index(row, column), index(row, column + width - 1));
            return;
        }
    }
}

void OrderGridModel::splitAll(int row)
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].ranges.isEmpty())
        return;
    m_rows[row].ranges.clear();
    Q_EMIT spansChanged(row);
}

void OrderGridModel::setDataRowCount(int rows)
{
    // New rows come from the program, so the marks of the old ones would be wrong.
    m_editedRows.clear();
    beginResetModel();
    // This keeps row 0 with its texts and ranges; with rows at 0 it is all that remains.
    m_rows.resize(1);
    for (int i = 0; i < rows; ++i)
        m_rows << emptyRow();
    endResetModel();
    Q_EMIT spansChanged(-1);
}

void OrderGridModel::appendRow()
{
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_rows << emptyRow();
    endInsertRows();
}

void OrderGridModel::removeDataRow(int row)
{
    if (row <= 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    // The marks follow their rows: with rows 2 and 5 edited, removing row 3 leaves 2 and 4, and
    // removing row 5 leaves 2.
    QSet<int> edited;
    for (const int r : std::as_const(m_editedRows))
        if (r != row)
            edited.insert(r > row ? r - 1 : r);
    m_editedRows = edited;
    endRemoveRows();
    Q_EMIT spansChanged(-1);
}

void OrderGridModel::clearRow(int row)
{
    if (row <= 0 || row >= m_rows.size())
        return;
    // Texts, check boxes and ranges all go, but a mark in m_editedRows stays.
    m_rows[row] = emptyRow();
    Q_EMIT spansChanged(row);
    Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
}
