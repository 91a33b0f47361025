#include "chart/twdgriddelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTimeEdit>

namespace {
enum Column { Event = 7, EventTime = 8, Cooling = 9 };
}

TwdGridDelegate::TwdGridDelegate(bool coolingDecimal, QObject *parent, bool olderEvents)
    : QStyledItemDelegate(parent), m_coolingDecimal(coolingDecimal), m_olderEvents(olderEvents)
{
}

const QStringList &TwdGridDelegate::events(bool older)
{
    static const QStringList olderList{QString(),           QStringLiteral("入院"), QStringLiteral("分娩"),
                                       QStringLiteral("手术"), QStringLiteral("转入"), QStringLiteral("转出"),
                                       QStringLiteral("出院"), QStringLiteral("死亡")};
    if (older)
        return olderList;
    static const QStringList list{QString(),
                                  QStringLiteral("入院"),
                                  QStringLiteral("分娩"),
                                  QStringLiteral("手术"),
                                  QStringLiteral("出生"),
                                  QStringLiteral("转入"),
                                  QStringLiteral("转出"),
                                  QStringLiteral("出院"),
                                  QStringLiteral("死亡"),
                                  QStringLiteral("体温不升"),
                                  QStringLiteral("脉搏不清")};
    return list;
}

QTime TwdGridDelegate::parseTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const QString &format : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid())
            return time;
    }
    return QTime();
}

QWidget *TwdGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const int column = index.column();
    if (column == Event) {
        auto *list = new QComboBox(parent);
        list->addItems(events(m_olderEvents));
        return list;
    }
    if (column == EventTime) {
        auto *time = new QTimeEdit(parent);
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        return time;
    }
    auto *edit = new QLineEdit(parent);
    if (column <= 3 || (column == Cooling && m_coolingDecimal))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), edit));
    else if (column <= 6)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), edit));
    return edit;
}

void TwdGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        list->setCurrentIndex(qMax(0, list->findText(text)));
        return;
    }
    if (auto *time = qobject_cast<QTimeEdit *>(editor)) {
        const QTime value = parseTime(text);
        time->setTime(value.isValid() ? value : QTime(0, 0));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TwdGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, list->currentText(), Qt::EditRole);
        return;
    }
    if (auto *time = qobject_cast<QTimeEdit *>(editor)) {
        model->setData(index, time->time().toString(QStringLiteral("HH:mm")), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
