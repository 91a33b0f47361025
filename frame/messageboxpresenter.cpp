/*
 * Turns a message request into a modal box and its outcome back into the service's own button
 * value. The service reaches it through the static function that is registered once at start-up.
 * The caption and the text are prepared by two helpers that need no window.
 */
#include "frame/messageboxpresenter.h"

#include "core/profile/programprofile.h"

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
    QMessageBox box(boxIcon(request.icon), Caption(request), WrappableText(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Plain text keeps Qt from reading a message that contains angle brackets as rich text.
    box.setTextFormat(Qt::PlainText);
    // The box hands back a button pointer, so each pointer is kept with the value it stands for.
    QList<QPair<QAbstractButton *, MessageButton>> made;
    for (MessageButton b : request.buttons)
        made.append({box.addButton(MessageService::buttonCaption(b), buttonRole(b)), b});
    box.exec();
    // Closing the box by Escape counts as clicking its escape button if Qt finds one, so Yes and
    // No give No. A box that matches none of the pairs gives None.
    for (const auto &pair : made)
        if (box.clickedButton() == pair.first)
            return pair.second;
    return MessageButton::None;
}

void MessageBoxPresenter::Install()
{
    MessageService::setPresenter(&MessageBoxPresenter::Show);
}

QString MessageBoxPresenter::Caption(const MessageRequest &request)
{
    if (!request.caption.isEmpty())
        return request.caption;
    // Never the executable's name: the program's title, else its workstation's name.
    const ProgramProfile &profile = ProgramProfile::current();
    if (!profile.title.isEmpty())
        return profile.title;
    return profile.workstation.isEmpty() ? QStringLiteral("EMR电子病历") : profile.workstation;
}

// A path of 85 characters without a break gets a break after its 40th and 80th character.
QString MessageBoxPresenter::WrappableText(const QString &text)
{
    // A zero-width space after every 40 characters of one unbroken run gives the label a place to wrap.
    constexpr int longestRun = 40;
    QString shown;
    shown.reserve(text.size() + text.size() / longestRun);
    int run = 0;
    for (const QChar c : text) {
        shown.append(c);
        // Text from U+2E80 upwards, such as Chinese, can wrap between characters and so starts the
        // count anew. Surrogates lie in that range too, so a pair is never split.
        run = c.isSpace() || c.unicode() >= 0x2E80 ? 0 : run + 1;
        if (run == longestRun) {
            shown.append(QChar(0x200B));
            run = 0;
        }
    }
    return shown;
}
