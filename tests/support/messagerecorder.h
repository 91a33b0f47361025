#pragma once

#include "platform/messageservice.h"

#include <QList>
#include <QStringList>

// Answers every modal message of the test with a fixed button and keeps what was asked; restores
// the real dialogs when it goes away.
class MessageRecorder {
public:
    explicit MessageRecorder(MessageButton answer = MessageButton::Ok);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const QList<MessageRequest> &requests() const;
    QStringList captions() const;
    QStringList texts() const;
    int count() const;
    void clear();

private:
    QList<MessageRequest> m_requests;
};
