#pragma once

#include "platform/messageservice.h"

// Shows the message service's requests as message boxes over the active window.
class MessageBoxPresenter {
public:
    static MessageButton Show(const MessageRequest &request);
    // Makes the message boxes the service's presenter.
    static void Install();
};
