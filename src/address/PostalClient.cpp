#include "address/PostalClient.h"

#include "core/HttpRedirect.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace postal {

namespace text {
QString notConfigured() { return QStringLiteral("우편번호 검색 서버가 설정되지 않았습니다 (KivoAdd.ini [Postal] Host)"); }
QString timedOut(int seconds) { return QStringLiteral("우편번호 검색 서버가 %1초 안에 응답하지 않았습니다").arg(seconds); }
QString tooLarge() { return QStringLiteral("우편번호 검색 응답이 너무 큽니다 (%1 MB 초과)").arg(Client::MaxReplyBytes / (1024 * 1024)); }
QString failed(const QString& reason) { return QStringLiteral("우편번호 검색 실패: ") + reason; }
QString tooManyRedirects()
{
    return QStringLiteral("우편번호 검색 서버가 %1번 넘게 다른 주소로 넘겨 그만두었습니다").arg(http_redirect::MaxRedirects);
}
QString redirectedElsewhere(const QString& server)
{
    return QStringLiteral("우편번호 검색 서버가 다른 서버(%1)로 넘기려 해서 따르지 않았습니다").arg(server);
}
} // namespace text

Client::Client(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        m_timedOut = true;
        m_reply->abort();
    });
}

Client::~Client()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool Client::search(const Server& server, const QString& word, SearchKind kind)
{
    if (m_reply)
        return false;
    m_server = server;
    m_timedOut = false;
    m_tooLarge = false;
    m_redirects = 0;
    if (server.host.trimmed().isEmpty()) {
        // Reported as any other failure, after the caller has set itself up for the wait.
        QMetaObject::invokeMethod(this, [this] { emit finished({{}, text::failed(text::notConfigured())}); }, Qt::QueuedConnection);
        return true;
    }
    m_origin = SearchUrl(server.host.trimmed(), server.port, server.key, word, kind);
    send(m_origin);
    // One time-out for the search, redirects included.
    m_deadline.start(server.timeoutSeconds * 1000);
    return true;
}

void Client::send(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", ContentType);
    // The query carries the key: a redirect is followed here, and only on the configured server.
    http_redirect::FollowNone(request);
    m_reply = m_nam->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_reply && (received > MaxReplyBytes || total > MaxReplyBytes)) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &Client::done);
}

void Client::done()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    SearchReply result;
    const http_redirect::Redirect redirect = http_redirect::Check(*reply, m_origin, m_redirects);
    if (m_timedOut) {
        result.error = text::timedOut(m_server.timeoutSeconds);
    } else if (m_tooLarge) {
        result.error = text::tooLarge();
    } else if (redirect.verdict == http_redirect::Verdict::Follow) {
        ++m_redirects;
        send(redirect.target);
        return;
    } else if (redirect.verdict == http_redirect::Verdict::OtherServer) {
        const QUrl& t = redirect.target;
        result.error = text::redirectedElsewhere(t.port() > 0 ? QStringLiteral("%1:%2").arg(t.host()).arg(t.port()) : t.host());
    } else if (redirect.verdict == http_redirect::Verdict::TooMany) {
        result.error = text::tooManyRedirects();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else {
        result = ParseSearchReply(reply->readAll(), reply->rawHeader("Content-Type"));
    }
    m_deadline.stop();
    // The HTTP client's texts quote the address it asked for, query and key included.
    if (!result.ok())
        result.error = text::failed(SafeText(result.error, m_server.key));
    emit finished(result);
}

} // namespace postal
