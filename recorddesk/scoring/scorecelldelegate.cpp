/*
 * Limits what can be typed into a score cell by putting a validator on the line editor that the
 * base class creates.
 */
#include "recorddesk/scoring/scorecelldelegate.h"

#include "recorddesk/scoring/Frm_zkpfdj.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

QWidget *ScoreCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line)
        return editor;
    // The points pattern takes "-12.5" but not a seventh decimal; both patterns also accept an
    // empty cell.
    const QString pattern = index.column() == Tfm_zkpfdj::CountColumn ? QStringLiteral("\\d{0,9}")
                                                                       : QStringLiteral("-?\\d{0,9}(\\.\\d{0,6})?");
    line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
    return line;
}
