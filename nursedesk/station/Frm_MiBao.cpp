#include "nursedesk/station/Frm_MiBao.h"

#include "core/access/cemrerror.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"
#include "frame/programservices.h"
#include "platform/messageservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfm_MiBao::Tfm_MiBao(QWidget *owner, int mode, const QString &card)
    : QDialog(owner), m_mode(mode), m_card(card)
{
    setObjectName(QStringLiteral("Tfm_MiBao"));
    setWindowTitle(QStringLiteral("密保"));

    ed_question = new QLineEdit(this);
    ed_question->setObjectName(QStringLiteral("ed_question"));
    ed_question->setMaxLength(50);
    ed_answer = new QLineEdit(this);
    ed_answer->setObjectName(QStringLiteral("ed_answer"));
    ed_answer->setMaxLength(50);
    bu_ok = new QPushButton(QStringLiteral("完成"), this);
    bu_ok->setObjectName(QStringLiteral("bu_ok"));
    bu_exit = new QPushButton(QStringLiteral("退出"), this);
    bu_exit->setObjectName(QStringLiteral("bu_exit"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("请输入自定义的密保问题和密保答案:"), this), 0, 0, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("密保问题:"), this), 1, 0);
    fields->addWidget(ed_question, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("(如 1+1=？)"), this), 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("密保答案:"), this), 2, 0);
    fields->addWidget(ed_answer, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("(如 2)"), this), 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bu_ok);
    buttons->addWidget(bu_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(bu_ok, &QPushButton::clicked, this, &Tfm_MiBao::bu_okClick);
    connect(bu_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_MiBao::Install(ProgramServices &services)
{
    services.setSecurityQuestion = [](QWidget *owner, const QString &card) {
        Tfm_MiBao form(owner, 0, card);
        form.exec();
    };
}

void Tfm_MiBao::bu_okClick()
{
    if (m_mode != 0)
        return;
    if (ed_question->text().trimmed().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("密保问题不能为空！"));
        return;
    }
    if (ed_answer->text().trimmed().isEmpty()) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("密保答案不能为空！"));
        return;
    }
    TDataBase &db = *DMod->DataBase;
    TQuery query;
    db.ExecSql(query, QStringLiteral("update EMR_YHB set MMquestion = :question, MManswer = :answer where GZKH = :gzkh"),
               {{QStringLiteral(":question"), ed_question->text()},
                {QStringLiteral(":answer"), MakeStoredPassword(ed_answer->text())},
                {QStringLiteral(":gzkh"), m_card}},
               false);
    if (query.Failed()) {
        MessageService::inform(QStringLiteral("提示"), db.LastError());
        return;
    }
    if (query.RowsAffected() == 0) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("没有该工作卡号的用户！"));
        return;
    }
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("密保设置成功！"));
    accept();
}
