/*
 * Lets the user send quality-control messages about one record. The constructor loads the items,
 * the patient and the attending doctor; choosing an item lists its rule texts, and the send button
 * handles the ticked ones one after another. A message is stored first and announced second,
 * because the datagram carries the number under which the row was stored.
 */
#include "recorddesk/messages/Frm_Message_zk.h"

#include "recorddesk/messages/qcmessagestore.h"

#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"
#include "qcdatagram/qcdatagram.h"
#include "qcdatagram/qcmessagesender.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("提示");

} // namespace

// The record number arrives as text: " 12 " becomes 12, and text that is no number becomes 0. db
// and sender are held by reference and must outlive the dialog.
Tfm_Message_zk::Tfm_Message_zk(QWidget *owner, TDataBase &db, QcMessageSender &sender, const QString &recordNo,
                               int ruYuanCount, const QString &zhuYuanNo, const QString &card)
    : QDialog(owner), m_db(db), m_sender(sender), m_zhuYuanNo(zhuYuanNo), m_recordNo(recordNo.trimmed().toInt()),
      m_count(ruYuanCount), m_card(card)
{
    setObjectName(QStringLiteral("fm_Message_zk"));
    setWindowTitle(QStringLiteral("质控消息"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    AdvEdit1 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit1"));
    AdvEdit1->setReadOnly(true);
    AdvEdit2 = makeNamed<QLineEdit>(this, QStringLiteral("AdvEdit2"));
    AdvDBLookupComboBox1 = makeNamed<QComboBox>(this, QStringLiteral("AdvDBLookupComboBox1"));
    chklst1 = makeNamed<QListWidget>(this, QStringLiteral("chklst1"));
    chklst1->setMinimumSize(360, 200);
    btn = makeNamed<QPushButton>(this, QStringLiteral("btn"));
    btn->setText(QStringLiteral("发送"));
    btn2 = makeNamed<QPushButton>(this, QStringLiteral("btn2"));
    btn2->setText(QStringLiteral("取消"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("病人姓名:"), AdvEdit1);
    form->addRow(QStringLiteral("病历名称:"), AdvEdit2);
    form->addRow(QStringLiteral("质控项目:"), AdvDBLookupComboBox1);
    form->addRow(QStringLiteral("质控内容:"), chklst1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn);
    buttons->addWidget(btn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    // The box is filled before its signal is connected, since adding the first entry makes it
    // current and would otherwise load that item's rules. The code travels as item data, the name
    // is what the user sees.
    for (const QcMessageStore::Item &item : QcMessageStore::Items(m_db))
        AdvDBLookupComboBox1->addItem(item.name, item.code);
    // Undoes that automatic selection, so the dialog opens with no item chosen and an empty rule
    // list.
    AdvDBLookupComboBox1->setCurrentIndex(-1);
    const QcMessageStore::Admission admission = QcMessageStore::AdmissionOf(m_db, m_zhuYuanNo, m_count);
    AdvEdit1->setText(admission.name);
    // The doctor's card decides where the announcement goes; it may be empty.
    m_receiver = admission.card;
    AdvEdit2->setText(QcMessageStore::RecordName(m_db, m_recordNo));

    connect(AdvDBLookupComboBox1, &QComboBox::currentIndexChanged, this, &Tfm_Message_zk::AdvDBLookupComboBox1Change);
    connect(btn, &QPushButton::clicked, this, &Tfm_Message_zk::btnClick);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Refills the list for the chosen item. Ticks set for the previous item are lost with its rows.
void Tfm_Message_zk::AdvDBLookupComboBox1Change()
{
    // Clearing comes before the index test, so the list is also emptied when no item is chosen.
    chklst1->clear();
    const QString code = AdvDBLookupComboBox1->currentData().toString();
    if (AdvDBLookupComboBox1->currentIndex() < 0)
        return;
    for (const QString &text : QcMessageStore::RuleTexts(m_db, code)) {
        auto *row = new QListWidgetItem(text, chklst1);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The check state has to be set for a box to appear at all; the checkable flag alone
        // doesn't draw one.
        row->setCheckState(Qt::Unchecked);
    }
}

// Sends one message per ticked text and reports each result in its own box. With nothing ticked it
// does nothing.
void Tfm_Message_zk::btnClick()
{
    QStringList ticked;
    for (int row = 0; row < chklst1->count(); ++row)
        if (chklst1->item(row)->checkState() == Qt::Checked)
            ticked.append(chklst1->item(row)->text());
    if (ticked.isEmpty())
        return;
    // A doctor signed in nowhere reads the stored rows in his list later: no datagram then.
    QcMessageSender::Address address;
    // The address is looked up once for all ticked texts, and a look-up that returns false ends
    // the click before any row is stored. With no receiver it is skipped, and the host stays
    // empty.
    if (!m_receiver.isEmpty() && !QcMessageSender::AddressOf(m_db, m_receiver, &address))
        return;
    const QString item = AdvDBLookupComboBox1->currentText();
    for (const QString &rule : ticked) {
        QcMessageStore::Message message;
        message.zyh = m_zhuYuanNo;
        message.sender = m_card;
        message.sent = QDateTime::currentDateTime();
        message.item = item;
        message.rule = rule;
        message.record = m_recordNo;
        const qint64 bh = QcMessageStore::Store(m_db, message);
        // The order of the tests matters: a row that wasn't stored is not announced, and an empty
        // host counts as success without a datagram. A failed announcement is reported as a
        // failure although its row stays stored. The loop goes on either way, so if the second of
        // three texts fails, the third is still tried.
        const bool sent = bh > 0
                          && (address.host.isEmpty()
                              || m_sender.Send(address, QcDatagram::Build(bh, m_receiver, item, rule)));
        if (sent)
            MessageService::inform(kCaption, QStringLiteral("发送成功"));
        else
            MessageService::warn(kCaption, QStringLiteral("发送失败：") + rule);
    }
}
