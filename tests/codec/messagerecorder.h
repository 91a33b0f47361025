#pragma once

#include "platform/messageservice.h"

#include <QStringList>

// Answers every message with Ok and keeps its text, for the life of the recorder.
class MessageRecorder {
public:
    MessageRecorder()
    {
        MessageService::setResponder([this](const MessageRequest &request) {
            texts.append(request.text);
            return MessageButton::Ok;
        });
    }
    ~MessageRecorder() { MessageService::setResponder({}); }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    QStringList texts;
};
