#pragma once

#include "platform/messageservice.h"

// Shows the message service's requests as message boxes over the active window.
class MessageBoxPresenter {
public:
    static MessageButton Show(const MessageRequest &request);
    // Makes the message boxes the service's presenter.
    static void Install();

    // The caption a box shows: the request's, else the program's message caption.
    static QString Caption(const MessageRequest &request);
    // The text a box shows: long runs without a break (paths, driver texts) may wrap, so that no box
    // grows wider than the screen.
    static QString WrappableText(const QString &text);
};
