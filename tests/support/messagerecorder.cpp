/*
 * Puts itself in as the responder of MessageService for its lifetime and appends each request to
 * one list, which the accessors read in order of arrival.
 */
#include "tests/support/messagerecorder.h"

MessageRecorder::MessageRecorder(MessageButton answer)
{
    // The lambda keeps a raw this, so the responder has to be taken out before m_requests is
    // destroyed.
    MessageService::setResponder([this, answer](const MessageRequest &request) {
        m_requests << request;
        return answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    MessageService::setResponder({});
}

const QList<MessageRequest> &MessageRecorder::requests() const { return m_requests; }

QStringList MessageRecorder::captions() const
{
    QStringList out;
    for (const MessageRequest &request : m_requests)
        out << request.caption;
    return out;
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const MessageRequest &request : m_requests)
        out << request.text;
    return out;
}

int MessageRecorder::count() const { return int(m_requests.size()); }

void MessageRecorder::clear() { m_requests.clear(); }
