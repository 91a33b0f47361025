/*
 * Shows a list of borrowed template pointers as a flat table. SetTemplates exchanges the whole
 * list inside a model reset, so attached views drop their old indexes, and data finds its record
 * through TemplateAt. The records must live as long as the model points at them.
 */
#include "templates/online/webtemplatemodel.h"

#include "templates/online/wsrecords.h"

void WebTemplateModel::SetTemplates(QList<const WSTemplate *> templates)
{
    beginResetModel();
    m_templates = std::move(templates);
    endResetModel();
}

const WSTemplate *WebTemplateModel::TemplateAt(int row) const
{
    // On the blank row of an empty list, row 0 fails the test 0 < 0 and gives null, which leaves
    // its cells empty in data().
    return row >= 0 && row < m_templates.size() ? m_templates.at(row) : nullptr;
}

int WebTemplateModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(1, int(m_templates.size()));
}

int WebTemplateModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WebTemplateModel::data(const QModelIndex &index, int role) const
{
    const WSTemplate *t = TemplateAt(index.row());
    if (!t || role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case KindColumn: return t->TKind;
    case FieldColumn: return t->TField;
    case NameColumn: return t->DisplayName();
    case DateColumn: return t->TAddDate;
    case DownloadColumn: return QStringLiteral("下 载");
    case PreviewColumn: return QStringLiteral("预 览");
    default: return QVariant();
    }
}

QVariant WebTemplateModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignBottom);
    if (role != Qt::DisplayRole)
        return QVariant();
    static const QStringList captions{QStringLiteral("科  室"), QStringLiteral("业务域"), QStringLiteral("模板"),
                                      QStringLiteral("更新时间"), QStringLiteral("下载"), QStringLiteral("预览")};
    // value() returns an empty string for a section beyond the captions, where at() would assert.
    return captions.value(section);
}
