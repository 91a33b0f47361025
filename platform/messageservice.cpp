#include "messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
MessageService::Responder &responder()
{
    static MessageService::Responder r;
    return r;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Information: break;
    }
    return QMessageBox::Information;
}

QMessageBox::ButtonRole buttonRole(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok:
    case MessageButton::Yes: return QMessageBox::AcceptRole;
    case MessageButton::No: return QMessageBox::NoRole;
    case MessageButton::Cancel: return QMessageBox::RejectRole;
    default: break;
    }
    return QMessageBox::ActionRole;
}
}

QString MessageService::buttonCaption(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok: return QStringLiteral("确定");
    case MessageButton::Yes: return QStringLiteral("是");
    case MessageButton::No: return QStringLiteral("否");
    case MessageButton::All: return QStringLiteral("全部");
    case MessageButton::Cancel: return QStringLiteral("取消");
    case MessageButton::None: break;
    }
    return QString();
}

MessageButton MessageService::ask(const MessageRequest &request)
{
    if (responder())
        return responder()(request);

    QMessageBox box(boxIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPair<QAbstractButton *, MessageButton>> made;
    for (MessageButton b : request.buttons)
        made.append({box.addButton(buttonCaption(b), buttonRole(b)), b});
    box.exec();
    for (const auto &pair : made)
        if (box.clickedButton() == pair.first)
            return pair.second;
    return MessageButton::None;
}

void MessageService::inform(const QString &caption, const QString &text)
{
    ask({caption, text, MessageIcon::Information, {MessageButton::Ok}});
}

void MessageService::warn(const QString &caption, const QString &text)
{
    ask({caption, text, MessageIcon::Warning, {MessageButton::Ok}});
}

void MessageService::setResponder(Responder r)
{
    responder() = std::move(r);
}
