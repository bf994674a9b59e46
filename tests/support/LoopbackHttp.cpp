/*
 * Answers HTTP requests on a loopback port with whatever the test has set. The constructor starts
 * listening, and serve() attaches handlers to each new socket that collect bytes up to the blank
 * line, record the head and reply according to the mode. Everything runs through Qt signals, so a
 * test needs a running event loop, and a setting applies to requests whose head completes after it
 * was made.
 */
#include "LoopbackHttp.h"

#include <QTcpSocket>

#include <stdexcept>

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

LoopbackHttp::LoopbackHttp(QObject* parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no loopback port for the HTTP server");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

void LoopbackHttp::setReply(int status, const QByteArray& body, const QByteArray& contentType)
{
    m_status = status;
    m_body = body;
    m_contentType = contentType;
}

void LoopbackHttp::setRedirect(const QByteArray& location, int times, int status)
{
    m_location = location;
    m_redirects = times;
    m_redirectStatus = status;
}

void LoopbackHttp::serve(QTcpSocket* socket)
{
    socket->setParent(this);
    // The buffer lives as long as its socket, because a head may arrive in several pieces and
    // readyRead then fires more than once.
    auto* buffer = new QByteArray;
    connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        requests << buffer->left(end);
        buffer->clear();
        switch (m_mode) {
        case Mode::Reply:
            // With times = 2 the counter goes 2, 1, 0 and the third request gets the normal reply.
            // A negative count is never lowered, so the redirects go on.
            if (!m_location.isEmpty() && m_redirects != 0) {
                if (m_redirects > 0)
                    --m_redirects;
                socket->write("HTTP/1.1 " + QByteArray::number(m_redirectStatus) + ' ' + reason(m_redirectStatus) + "\r\nLocation: "
                              + m_location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                break;
            }
            socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reason(m_status) + "\r\nContent-Type: " + m_contentType
                          + "\r\nContent-Length: " + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
            socket->disconnectFromHost();
            break;
        case Mode::Close:
            socket->abort();
            socket->deleteLater();
            break;
        case Mode::Silent:
            break;
        }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

QByteArray LoopbackHttp::lastRequestLine() const
{
    return requests.isEmpty() ? QByteArray() : requests.last().split('\r').first();
}

QByteArray LoopbackHttp::lastHeader(const QByteArray& name) const
{
    if (requests.isEmpty())
        return {};
    for (const QByteArray& line : requests.last().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
