/*
 * Serves a list of codes to a view as a table of three text columns. SetCodes swaps the whole list
 * inside a model reset, which makes attached views drop their old indexes, and the other methods
 * answer from that list.
 */
#include "editor/dialogs/icd10codemodel.h"

void Icd10CodeModel::SetCodes(QVector<Icd10Code> codes)
{
    beginResetModel();
    m_codes = std::move(codes);
    endResetModel();
}

int Icd10CodeModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_codes.size();
}

int Icd10CodeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant Icd10CodeModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const Icd10Code &code = m_codes.at(index.row());
    switch (index.column()) {
    case 0:
        return code.code;
    case 1:
        return code.name;
    // Only column 2 is left here, as columnCount gives 3.
    default:
        return code.pinyin;
    }
}

QVariant Icd10CodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const char *const captions[] = {"编码", "名称", "字首拼音"};
    return section >= 0 && section < 3 ? QString::fromUtf8(captions[section]) : QVariant();
}
