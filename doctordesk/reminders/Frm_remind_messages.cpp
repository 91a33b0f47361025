/*
 * Searches the quality-control messages, keeps them in m_messages and shows them in the grid,
 * where table row and list index are the same number. The double click relies on that match to
 * find its message, so a change of order in the list must be followed by showMessages. Searches
 * and title clicks both run sortMessages and then showMessages, and the chosen sort column lives
 * on across searches.
 */
#include "doctordesk/reminders/Frm_remind.h"

#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

namespace {

const QString kAll = QStringLiteral("全部");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

TDataBase &database()
{
    return *DMod->DataBase;
}

QTableWidgetItem *textItem(const QString &text)
{
    return new QTableWidgetItem(text);
}

// The text of a message's column, for the columns shown as they are stored.
QString columnText(const QcInbox::Message &message, int column)
{
    switch (column) {
    case Tfm_remind::PatientName: return message.patient;
    case Tfm_remind::RecordName: return message.record;
    case Tfm_remind::Item: return message.item;
    case Tfm_remind::Content: return message.content;
    case Tfm_remind::Sender: return message.sender;
    default: return QString();
    }
}

} // namespace

void Tfm_remind::fillItemChoices()
{
    AdvComboBox1->clear();
    AdvComboBox1->addItem(kAll);
    AdvComboBox1->addItems(QcInbox::ItemNames(database()));
    AdvComboBox1->setCurrentIndex(0);
}

// The dates bound the sending time, the whole last day included.
void Tfm_remind::SearchMessages()
{
    QcInbox::Filter filter;
    filter.card = m_card;
    filter.name = edt_Name->text();
    // With 全部 chosen the field keeps its default, so the search gets no item from here; confirmed
    // works the same way.
    if (AdvComboBox1->currentText() != kAll)
        filter.item = AdvComboBox1->currentText();
    filter.content = AdvEdit1->text();
    if (AdvComboBox2->currentText() != kAll)
        filter.confirmed = AdvComboBox2->currentText() == QStringLiteral("是");
    filter.from = AdvDateTimePicker1->date();
    filter.to = AdvDateTimePicker2->date();
    m_messages = QcInbox::Search(database(), filter);
    sortMessages();
    showMessages();
}

void Tfm_remind::showMessageRow(int row)
{
    const QcInbox::Message &message = m_messages.at(row);
    for (int column : {PatientName, RecordName, Item, Content, Sender})
        dbgrdh1->setItem(row, column, textItem(columnText(message, column)));
    // Works only after the loop above has set this cell, since item() gives null for an empty one.
    dbgrdh1->item(row, PatientName)->setData(Qt::UserRole, message.bh);
    dbgrdh1->setItem(row, SentAt, textItem(message.sentAt.toString(kDateTimeFormat)));
    auto *confirmed = new QTableWidgetItem;
    // Without Qt::ItemIsUserCheckable the box only displays the state; confirming goes through the
    // double click.
    confirmed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    confirmed->setCheckState(message.confirmed ? Qt::Checked : Qt::Unchecked);
    dbgrdh1->setItem(row, Confirmed, confirmed);
    dbgrdh1->setItem(row, ReceivedAt, textItem(message.receivedAt.toString(kDateTimeFormat)));
}

void Tfm_remind::showMessages()
{
    dbgrdh1->clearContents();
    dbgrdh1->setRowCount(m_messages.size());
    for (int row = 0; row < m_messages.size(); ++row)
        showMessageRow(row);
    lbl_count->setText(QString::number(m_messages.size()));
}

// The sort is stable, so messages equal in this column keep the order they had: sorting by sender
// and then by confirmation leaves the senders ordered within each state. A negative column means
// no title was clicked yet, and the search order stays.
void Tfm_remind::sortMessages()
{
    if (m_sortColumn < 0)
        return;
    const int column = m_sortColumn;
    auto less = [column](const QcInbox::Message &a, const QcInbox::Message &b) {
        switch (column) {
        case SentAt:
            return a.sentAt < b.sentAt;
        case Confirmed:
            // false sorts before true, so ascending order puts unconfirmed messages first.
            return a.confirmed < b.confirmed;
        case ReceivedAt:
            return a.receivedAt < b.receivedAt;
        default:
            return columnText(a, column) < columnText(b, column);
        }
    };
    // Descending swaps the arguments. Negating the result would make equal messages smaller than
    // each other, which std::stable_sort does not allow.
    if (m_sortDescending)
        std::stable_sort(m_messages.begin(), m_messages.end(),
                         [&less](const QcInbox::Message &a, const QcInbox::Message &b) { return less(b, a); });
    else
        std::stable_sort(m_messages.begin(), m_messages.end(), less);
}

void Tfm_remind::dbgrdh1TitleBtnClick(int column)
{
    if (column < 0 || column > ReceivedAt)
        return;
    // Must be worked out before m_sortColumn changes. Clicking SentAt twice gives ascending, then
    // descending; clicking Sender next starts ascending again.
    m_sortDescending = column == m_sortColumn && !m_sortDescending;
    m_sortColumn = column;
    dbgrdh1->horizontalHeader()->setSortIndicatorShown(true);
    dbgrdh1->horizontalHeader()->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    sortMessages();
    showMessages();
}

// A message is confirmed once: the row shows its new state at once, and a message another seat
// confirmed meanwhile keeps its first receive time.
void Tfm_remind::dbgrdh1DblClick()
{
    const int row = dbgrdh1->currentRow();
    if (row < 0 || row >= m_messages.size() || m_messages.at(row).confirmed)
        return;
    const MessageButton answer = MessageService::ask(
        {QStringLiteral("提示"), QStringLiteral("确认接收?"), MessageIcon::Information,
         {MessageButton::Ok, MessageButton::Cancel}});
    if (answer != MessageButton::Ok)
        return;
    QcInbox::Message &message = m_messages[row];
    const QcInbox::Receipt receipt = QcInbox::Confirm(database(), message.bh, QDateTime::currentDateTime());
    if (!receipt.ok)
        return;
    // The values come from the receipt, not from the time passed in. Only this row is redrawn and
    // nothing is sorted again, so row and index still match.
    message.confirmed = receipt.confirmed;
    message.receivedAt = receipt.receivedAt;
    showMessageRow(row);
}
