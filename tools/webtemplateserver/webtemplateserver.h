#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A stand-in for the on-line template service on 127.0.0.1: answers the SOAP 1.2 posts to
// "/ws_manager.asmx" by the operation its action names and the GETs of template files, each with a
// fixed reply, and keeps every request it took. Used by the tests and by the stand-in tool.
class WebTemplateServer : public QObject {
    Q_OBJECT
public:
    using Record = QList<QPair<QString, QString>>; // field name, text; a field left out is absent

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Reply {
        enum class Mode {
            Whole,        // the whole reply, then the connection closes
            StopHalfway,  // headers and half the body, then the connection closes
            HoldHalfway,  // headers and half the body, then nothing more while the server lives
            Silent        // no answer at all
        };
        int status = 200;
        QByteArray contentType = "application/soap+xml; charset=utf-8";
        QByteArray body;
        Mode mode = Mode::Whole;
    };

    explicit WebTemplateServer(QObject *parent = nullptr);
    ~WebTemplateServer() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    void setOperation(const QString &operation, const Reply &reply);
    void setFile(const QByteArray &path, const Reply &reply);
    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Answer envelopes as the service writes them.
    static QByteArray answer(const QString &nameSpace, const QString &operation, const QString &recordName,
                             const QList<Record> &records);
    static QByteArray fault(const QString &reason);
    static Reply soap(const QByteArray &body, int status = 200);
    static Reply file(const QByteArray &body, int status = 200);

private:
    void incoming();
    void readFrom(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);

    QTcpServer *m_server;
    QHash<QString, Reply> m_operations;
    QHash<QByteArray, Reply> m_files;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
};
