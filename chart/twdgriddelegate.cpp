/*
 * Builds the cell editors of the grid, fills them from the model and writes the result back. The
 * column number decides the editor in createEditor; the two data methods then recognise the event
 * list by its widget type and the time box by its column. Validators only limit which characters
 * can be typed, so whether a time is real is settled by parseTime when the cell is committed.
 */
#include "chart/twdgriddelegate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTime>

namespace {
// These numbers must match the model's column order. The columns before Event are tested by plain
// number in createEditor: 0 to 3 take decimals, 4 to 6 whole numbers.
enum Column { Event = 7, EventTime = 8, Cooling = 9 };
}

TwdGridDelegate::TwdGridDelegate(bool coolingDecimal, QObject *parent)
    : QStyledItemDelegate(parent), m_coolingDecimal(coolingDecimal)
{
}

// The blank entry must stay first: setEditorData falls back to index 0.
const QStringList &TwdGridDelegate::events()
{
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
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d{3,4}$"));
    // Three digits are padded on the left, so "905" is read as "0905", 9:05. Digits that are no
    // time, such as "2460", give an invalid result without trying the colon forms.
    if (digitsOnly.match(t).hasMatch())
        return QTime::fromString(t.rightJustified(4, QLatin1Char('0')), QStringLiteral("HHmm"));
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
        list->addItems(events());
        return list;
    }
    if (column == EventTime) {
        // A plain box: an empty time stays empty, "1030" and "10:30" both give 10:30.
        auto *time = new QLineEdit(parent);
        time->setObjectName(QStringLiteral("eventTimeEditor"));
        // Eight characters are just enough for "14:30:00".
        time->setMaxLength(8);
        time->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9:]*")), time));
        return time;
    }
    auto *edit = new QLineEdit(parent);
    // The patterns also accept an empty box or a lone "-", so a value can be cleared or begun. A
    // cooling column without the decimal option matches neither test and takes free text.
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
        // findText gives -1 for text that is not in the list, which is shown as the blank entry; a
        // new event has to be added to events() to appear here.
        list->setCurrentIndex(qMax(0, list->findText(text)));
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
    if (index.column() == EventTime) {
        const QString typed = static_cast<QLineEdit *>(editor)->text().trimmed();
        // Times are stored in one form: "905" becomes "09:05", and "14:30:45" loses its seconds.
        const QTime time = parseTime(typed);
        // What is no time of day stays as typed, for the save's own check to name.
        model->setData(index, time.isValid() ? time.toString(QStringLiteral("HH:mm")) : typed, Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool TwdGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The value has to be committed while the editor is still open, so this comes before
            // closeEditor. Returning true keeps the key from the base class, which has its own
            // handling of Enter.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
