#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// An HTTP server on 127.0.0.1 for tests of the program's HTTP clients: it records each request's head
// (request line and headers) and answers it the way the test asks.
class LoopbackHttp : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Reply,   // the status and body set with setReply, then the connection closes
        Close,   // the connection closes as soon as the request has come, without a reply
        Silent,  // the request is read and never answered
    };

    explicit LoopbackHttp(QObject* parent = nullptr);

    void setMode(Mode mode) { m_mode = mode; }
    void setReply(int status, const QByteArray& body, const QByteArray& contentType = "text/xml; charset=UTF-8");
    // The next `times` requests (every one when negative) are answered with a redirect to `location`
    // instead of the reply; then the reply set above.
    void setRedirect(const QByteArray& location, int times = -1, int status = 302);

    quint16 port() const { return m_server.serverPort(); }
    // Heads of the requests received so far, "\r\n" between lines, without the blank line.
    QList<QByteArray> requests;
    // The first line of the last request.
    QByteArray lastRequestLine() const;
    // A header of the last request ("" when it was not sent).
    QByteArray lastHeader(const QByteArray& name) const;

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    Mode m_mode = Mode::Reply;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    QByteArray m_location;
    int m_redirects = 0;
    int m_redirectStatus = 302;
};
