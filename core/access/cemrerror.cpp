/*
 * Turns each call into one MessageService question and waits for its answer. Only Confirm looks at
 * the button that comes back, and anything but Yes counts as no.
 */
#include "core/access/cemrerror.h"

#include "platform/messageservice.h"

void CEmrError::ShowError(const QString &caption, const QString &text)
{
    MessageService::ask({caption, text, MessageIcon::Warning, {MessageButton::Ok}});
}

void CEmrError::ShowDone(const QString &caption, const QString &text)
{
    MessageService::ask({caption, text, MessageIcon::Information, {MessageButton::Ok}});
}

bool CEmrError::Confirm(const QString &caption, const QString &text)
{
    return MessageService::ask({caption, text, MessageIcon::Information, {MessageButton::Yes, MessageButton::No}})
           == MessageButton::Yes;
}
