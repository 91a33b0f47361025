#pragma once

#include <QList>
#include <QString>
#include <functional>

// Every modal message and question of the suite goes through here, so that tests can
// answer them (setResponder) instead of blocking on a dialog. The service itself shows nothing:
// the programs set the presenter that puts a message box on screen; without one a message is
// written to the standard error and answered None.
enum class MessageIcon { Information, Warning, Critical };
enum class MessageButton { None, Ok, Yes, No, All, Cancel };

struct MessageRequest {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    QList<MessageButton> buttons{MessageButton::Ok};
};

class MessageService {
public:
    using Responder = std::function<MessageButton(const MessageRequest &)>;

    using Presenter = std::function<MessageButton(const MessageRequest &)>;

    // Shows the request modally and returns the button pressed; closing the dialog by its
    // frame gives None.
    static MessageButton ask(const MessageRequest &request);

    static void inform(const QString &caption, const QString &text);
    static void warn(const QString &caption, const QString &text);

    // Replaces the dialogs (tests); an empty responder restores them.
    static void setResponder(Responder responder);
    // The program's way of showing a request (the frame's message box).
    static void setPresenter(Presenter presenter);

    static QString buttonCaption(MessageButton button);
};
