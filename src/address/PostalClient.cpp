/*
 * Runs one postal search at a time over HTTP and reports its end through the finished signal.
 * search() builds the address and send() starts the request; done() either sends again for a
 * permitted redirect or turns the outcome into a SearchReply. m_reply is set while a request is
 * under way, and the deadline timer spans all requests of a search. Time-out and size limit work
 * by setting a flag and aborting, which leads to done() as well.
 */
#include "address/PostalClient.h"

#include "address/AddressTexts.h"
#include "core/HttpRedirect.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace postal {

Client::Client(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        // Set before abort(), because the abort ends the reply and done() then reads the flag to
        // name the cause.
        m_timedOut = true;
        m_reply->abort();
    });
}

Client::~Client()
{
    if (m_reply) {
        // Disconnected first, so that the abort cannot call done() on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool Client::search(const Server& server, const QString& word, SearchKind kind)
{
    if (m_reply)
        return false;
    // Kept because done() needs the time-out and the key after search() has returned.
    m_server = server;
    m_timedOut = false;
    m_tooLarge = false;
    m_redirects = 0;
    if (server.host.trimmed().isEmpty()) {
        // Reported as any other failure, after the caller has set itself up for the wait.
        QMetaObject::invokeMethod(this, [this] { emit finished({{}, address_text::postalFailed(address_text::postalNotConfigured())}); }, Qt::QueuedConnection);
        return true;
    }
    // Stays the first address through all redirects; each one is checked against it.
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
        // The total is -1 while the length is unknown, so the bytes received are checked too; a
        // known total over the limit stops the download early.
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
    // Cleared before anything else, so that a redirect or a listener of finished can start the
    // next request.
    m_reply = nullptr;
    if (!reply)
        return;
    // Not deleted directly, as this runs inside the reply's own signal.
    reply->deleteLater();
    SearchReply result;
    const http_redirect::Redirect redirect = http_redirect::Check(*reply, m_origin, m_redirects);
    // The two flags are tested first, since an aborted reply would otherwise be reported only as a
    // cancelled operation.
    if (m_timedOut) {
        result.error = address_text::postalTimedOut(m_server.timeoutSeconds);
    } else if (m_tooLarge) {
        result.error = address_text::postalTooLarge(MaxReplyBytes);
    } else if (redirect.verdict == http_redirect::Verdict::Follow) {
        ++m_redirects;
        send(redirect.target);
        // Neither the timer nor the listener hears of a followed redirect.
        return;
    } else if (redirect.verdict == http_redirect::Verdict::OtherServer) {
        const QUrl& t = redirect.target;
        // port() is -1 when the address names none; then only the host is shown.
        result.error = address_text::postalRedirectedElsewhere(t.port() > 0 ? QStringLiteral("%1:%2").arg(t.host()).arg(t.port()) : t.host());
    } else if (redirect.verdict == http_redirect::Verdict::TooMany) {
        result.error = address_text::postalTooManyRedirects(http_redirect::MaxRedirects);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    } else {
        // Parsing can fail too, and its error passes through the same wrapping below.
        result = ParseSearchReply(reply->readAll(), reply->rawHeader("Content-Type"));
    }
    m_deadline.stop();
    // The HTTP client's texts quote the address it asked for, query and key included.
    if (!result.ok())
        result.error = address_text::postalFailed(SafeText(result.error, m_server.key));
    emit finished(result);
}

} // namespace postal
