#include "frame/messageboxpresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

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

MessageButton MessageBoxPresenter::Show(const MessageRequest &request)
{
    QMessageBox box(boxIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPair<QAbstractButton *, MessageButton>> made;
    for (MessageButton b : request.buttons)
        made.append({box.addButton(MessageService::buttonCaption(b), buttonRole(b)), b});
    box.exec();
    for (const auto &pair : made)
        if (box.clickedButton() == pair.first)
            return pair.second;
    return MessageButton::None;
}

void MessageBoxPresenter::Install()
{
    MessageService::setPresenter(&MessageBoxPresenter::Show);
}
