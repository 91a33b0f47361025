/*
 * Routes each message to whoever is registered to answer it: the responder first, then the
 * presenter, and standard error when neither is set. inform and warn build a request with one
 * button, pass it to ask and drop the answer.
 */
#include "platform/messageservice.h"

#include <cstdio>

namespace {
MessageService::Responder &responder()
{
    // Created on first use, so a registration or a message during static initialisation finds it
    // ready.
    static MessageService::Responder r;
    return r;
}

MessageService::Presenter &presenter()
{
    static MessageService::Presenter p;
    return p;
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
    // None has no caption and gives a null string.
    return QString();
}

MessageButton MessageService::ask(const MessageRequest &request)
{
    if (responder())
        return responder()(request);
    if (presenter())
        return presenter()(request);
    std::fprintf(stderr, "%s: %s\n", request.caption.toLocal8Bit().constData(), request.text.toLocal8Bit().constData());
    // With nobody to ask, the caller gets its answer at once instead of waiting.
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

void MessageService::setPresenter(Presenter p)
{
    presenter() = std::move(p);
}
