/*
 * Answers name, number and icon for column 0 from the item's own fields and leaves other columns
 * and roles, such as check states, to the base class.
 */
#include "templates/subtemplates/subtemplateleaf.h"

SubTemplateLeaf::SubTemplateLeaf(QTreeWidgetItem *parent, const QString &name, const QString &number,
                                 const QIcon &icon)
    : QTreeWidgetItem(parent), m_name(name), m_number(number), m_icon(icon)
{
}

QVariant SubTemplateLeaf::data(int column, int role) const
{
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_name;
        case Qt::UserRole:
            return m_number;
        case Qt::DecorationRole:
            if (!m_icon.isNull())
                return m_icon;
            break;
        default:
            break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void SubTemplateLeaf::setData(int column, int role, const QVariant &value)
{
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole)) {
        (role == Qt::UserRole ? m_number : m_name) = value.toString();
        // The base setData() is bypassed on this path, so the view has to be notified here.
        emitDataChanged();
        return;
    }
    // Empties the field so that data() falls through to the icon the base class stores next.
    if (column == 0 && role == Qt::DecorationRole)
        m_icon = QIcon();
    QTreeWidgetItem::setData(column, role, value);
}
