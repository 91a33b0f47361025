/*
 * Serves a list of admission records to a Qt view as read-only cells. SetRows() swaps the whole
 * list, and the view then pulls sizes, captions and values through the overrides. The width table,
 * the captions and the switch in data() all follow the order of the Column enum, so a new column
 * must be added to each of them.
 */
#include "recorddesk/query/brinfomodel.h"

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

} // namespace

BrInfoModel::BrInfoModel(QObject *parent) : QAbstractTableModel(parent) {}

void BrInfoModel::SetRows(QVector<BrInfoRow> rows)
{
    // The reset makes attached views drop their current row and selection, so whoever wants a row
    // kept must look it up again with RowOf().
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int BrInfoModel::RowOf(const QString &zhuYuanNo, const QString &ruYuanCount) const
{
    // Both keys are compared as exact text, so a count of "1" does not find "01".
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).zhuYuanNo == zhuYuanNo && m_rows.at(row).ruYuanCount == ruYuanCount)
            return row;
    return -1;
}

int BrInfoModel::ColumnWidth(int column)
{
    static const int widths[ColumnCount] = {80, 60, 30, 60, 140, 140, 60, 60, 60, 70, 70, 60, 60};
    return column >= 0 && column < ColumnCount ? widths[column] : 60;
}

int BrInfoModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BrInfoModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BrInfoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // Score and Grade, columns 11 and 12, are centred; columns 0 to 10 are left-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Score ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const BrInfoRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case Ward: return r.ward;
    case Name: return r.name;
    case Sex: return r.sex;
    case ZhuYuanNo: return r.zhuYuanNo;
    case Admitted: return r.admitted;
    case Discharged: return r.discharged;
    case Doctor: return r.doctor;
    case CaseNo: return r.caseNo;
    case Bed: return r.bed;
    case Audited: return yesNo(r.audited);
    case Archived: return yesNo(r.archived);
    case Score: return r.score;
    case Grade: return r.grade;
    default: return {};
    }
}

QVariant BrInfoModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const captions[ColumnCount] = {"病区", "姓名", "性别", "住院号", "入院时间", "出院时间",
                                                      "主治医生", "病案号", "床位", "是否审核", "是否归档",
                                                      "总分数", "病历等级"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(captions[section]);
}
