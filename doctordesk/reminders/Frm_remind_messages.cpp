#include "doctordesk/reminders/Frm_remind.h"

#include "core/datamodule/tdmod.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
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

} // namespace

void Tfm_remind::fillItemChoices()
{
    AdvComboBox1->clear();
    AdvComboBox1->addItem(kAll);
    TQuery query;
    const int rows = database().ExecSql(query, QStringLiteral("select XMMC from ZYEmr_ZKPFXM order by XMBH"));
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        AdvComboBox1->addItem(query.AsString(QStringLiteral("XMMC")));
    }
    AdvComboBox1->setCurrentIndex(0);
}

// The messages join the record's own admission, so an inpatient number's earlier stays add no rows;
// the dates bound the sending time, the whole last day included.
void Tfm_remind::SearchMessages()
{
    QString statement = QStringLiteral(
        "select m.bh, i.PeopleName, b.BLMC, m.ZKXM, m.ZKRL, m.FSR, m.FSSJ, m.QRJS, m.JSSJ from Emr_Message_ZK m"
        " join EMR_BGBLB b on m.BLBH = b.BH join EMR_DOC_EMR_INFO i on i.ZhuYuanNo = b.ZYH"
        " and i.RuYuanCount = b.RuYuanCount where i.ZhuZhiYiShengUid = :card");
    SqlParams params{{QStringLiteral(":card"), m_card}};
    if (!edt_Name->text().trimmed().isEmpty()) {
        statement += QStringLiteral(" and i.PeopleName like :name escape '\\'");
        params.append({QStringLiteral(":name"), QueryBuilders::prefixPattern(edt_Name->text())});
    }
    if (AdvComboBox1->currentText() != kAll) {
        statement += QStringLiteral(" and m.ZKXM = :item");
        params.append({QStringLiteral(":item"), AdvComboBox1->currentText()});
    }
    if (!AdvEdit1->text().isEmpty()) {
        statement += QStringLiteral(" and m.ZKRL = :content");
        params.append({QStringLiteral(":content"), AdvEdit1->text()});
    }
    if (AdvComboBox2->currentText() != kAll) {
        statement += QStringLiteral(" and m.QRJS = :confirmed");
        params.append({QStringLiteral(":confirmed"), AdvComboBox2->currentText() == QStringLiteral("是") ? 1 : 0});
    }
    statement += QStringLiteral(" and m.FSSJ >= :from and m.FSSJ < :to order by m.bh");
    params.append({QStringLiteral(":from"), database().DateTimeValue(QDateTime(AdvDateTimePicker1->date(), QTime(0, 0)))});
    params.append(
        {QStringLiteral(":to"), database().DateTimeValue(QDateTime(AdvDateTimePicker2->date().addDays(1), QTime(0, 0)))});
    TQuery query;
    const int rows = database().ExecSql(query, statement, params);
    m_messages.clear();
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        MessageRow message;
        message.bh = query.AsInteger(QStringLiteral("bh"));
        message.values[0] = query.AsString(QStringLiteral("PeopleName"));
        message.values[1] = query.AsString(QStringLiteral("BLMC"));
        message.values[2] = query.AsString(QStringLiteral("ZKXM"));
        message.values[3] = query.AsString(QStringLiteral("ZKRL"));
        message.sender = query.AsString(QStringLiteral("FSR"));
        message.sentAt = query.AsDateTime(QStringLiteral("FSSJ"));
        message.confirmed = query.AsInteger(QStringLiteral("QRJS")) != 0;
        message.receivedAt = query.AsDateTime(QStringLiteral("JSSJ"));
        m_messages.append(message);
    }
    sortMessages();
    showMessages();
}

void Tfm_remind::showMessageRow(int row)
{
    const MessageRow &message = m_messages.at(row);
    for (int column = 0; column < 4; ++column)
        dbgrdh1->setItem(row, column, textItem(message.values[column]));
    dbgrdh1->item(row, PatientName)->setData(Qt::UserRole, message.bh);
    dbgrdh1->setItem(row, Sender, textItem(message.sender));
    dbgrdh1->setItem(row, SentAt, textItem(message.sentAt.toString(kDateTimeFormat)));
    auto *confirmed = new QTableWidgetItem;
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

void Tfm_remind::sortMessages()
{
    if (m_sortColumn < 0)
        return;
    const int column = m_sortColumn;
    auto less = [column](const MessageRow &a, const MessageRow &b) {
        switch (column) {
        case Sender:
            return a.sender < b.sender;
        case SentAt:
            return a.sentAt < b.sentAt;
        case Confirmed:
            return a.confirmed < b.confirmed;
        case ReceivedAt:
            return a.receivedAt < b.receivedAt;
        default:
            return a.values[column] < b.values[column];
        }
    };
    if (m_sortDescending)
        std::stable_sort(m_messages.begin(), m_messages.end(),
                         [&less](const MessageRow &a, const MessageRow &b) { return less(b, a); });
    else
        std::stable_sort(m_messages.begin(), m_messages.end(), less);
}

void Tfm_remind::dbgrdh1TitleBtnClick(int column)
{
    if (column < 0 || column > ReceivedAt)
        return;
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
    MessageRow &message = m_messages[row];
    const SqlParams key{{QStringLiteral(":bh"), message.bh}};
    TQuery update;
    database().ExecSql(update,
                       QStringLiteral("update Emr_Message_ZK set JSSJ = :now, QRJS = 1"
                                      " where bh = :bh and QRJS = 0"),
                       {{QStringLiteral(":now"), database().DateTimeValue(QDateTime::currentDateTime())},
                        {QStringLiteral(":bh"), message.bh}},
                       false);
    if (update.Failed())
        return;
    TQuery state;
    if (database().ExecSql(state, QStringLiteral("select QRJS, JSSJ from Emr_Message_ZK where bh = :bh"), key) == 0)
        return;
    message.confirmed = state.AsInteger(QStringLiteral("QRJS")) != 0;
    message.receivedAt = state.AsDateTime(QStringLiteral("JSSJ"));
    showMessageRow(row);
}
