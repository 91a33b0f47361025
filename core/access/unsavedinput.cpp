/*
 * Turns the answer to the save question into leave to close: MayClose calls Ask, and runs the
 * caller's save only on Yes.
 */
#include "core/access/unsavedinput.h"

#include "platform/messageservice.h"

QString UnsavedInput::Question()
{
    return QStringLiteral("是否保存？");
}

UnsavedInput::Choice UnsavedInput::Ask(const QString &text)
{
    const MessageButton answer = MessageService::ask({QStringLiteral("提示"), text, MessageIcon::Information,
                                                      {MessageButton::Yes, MessageButton::No, MessageButton::Cancel}});
    if (answer == MessageButton::Yes)
        return Choice::Save;
    if (answer == MessageButton::No)
        return Choice::Discard;
    // Cancel and every answer other than Yes or No end here, so an unexpected one discards no
    // input.
    return Choice::Keep;
}

bool UnsavedInput::MayClose(bool modified, const std::function<bool()> &save, const QString &text)
{
    if (!modified)
        return true;
    switch (Ask(text)) {
    case Choice::Save:
        // An empty function would throw std::bad_function_call here, so a caller that passes
        // modified as true has to supply save.
        return save();
    case Choice::Discard:
        return true;
    case Choice::Keep:
        break;
    }
    return false;
}

QString UnsavedInput::SaveFailureText(const QString &reason)
{
    return QStringLiteral("保存失败：") + reason;
}

void UnsavedInput::ReportSaveFailure(const QString &reason)
{
    MessageService::ask({QStringLiteral("提示"), SaveFailureText(reason), MessageIcon::Warning, {MessageButton::Ok}});
}
