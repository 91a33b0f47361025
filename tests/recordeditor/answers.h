#pragma once

#include "platform/messageservice.h"

#include <QList>
#include <QStringList>
#include <memory>

// Answers the next questions with the given buttons in turn (Ok once they are used up) and keeps
// every text asked; afterwards every message is answered Ok.
class Answers {
public:
    explicit Answers(QList<MessageButton> buttons = {}) : m_state(std::make_shared<State>())
    {
        m_state->buttons = std::move(buttons);
        auto state = m_state;
        MessageService::setResponder([state](const MessageRequest &request) {
            state->texts << request.text;
            state->captions << request.caption;
            state->icons << request.icon;
            return state->buttons.isEmpty() ? MessageButton::Ok : state->buttons.takeFirst();
        });
    }
    ~Answers()
    {
        MessageService::setResponder([](const MessageRequest &) { return MessageButton::Ok; });
    }
    QStringList texts() const { return m_state->texts; }
    QStringList captions() const { return m_state->captions; }
    QList<MessageIcon> icons() const { return m_state->icons; }

private:
    struct State {
        QList<MessageButton> buttons;
        QStringList texts;
        QStringList captions;
        QList<MessageIcon> icons;
    };
    std::shared_ptr<State> m_state;
};
