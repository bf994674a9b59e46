#pragma once

#include "address/PostalReply.h"
#include "address/PostalRequest.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;


namespace postal {

// Where the search goes ("KivoAdd.ini" [Postal]).
struct Server
{
    QString host;
    int port = 80;
    int timeoutSeconds = 10;
    QString key;
};

// The road-name address search over HTTP, without blocking: search() sends the request and returns;
// finished() brings the reply or the reason it failed. A request gives up after the server's time-out
// however slowly the server trickles, and a reply beyond MaxReplyBytes is refused. A redirect is
// followed only on the configured server (scheme, host and port). No text this class hands out
// carries the service key or any address's query.
class Client : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxReplyBytes = 5 * 1024 * 1024;

    explicit Client(QObject* parent = nullptr);
    ~Client() override;

    // False (nothing sent) while a search runs.
    bool search(const Server& server, const QString& word, SearchKind kind);
    bool running() const { return m_reply != nullptr; }

signals:
    // reply.error holds the message when the search failed.
    void finished(const postal::SearchReply& reply);

private:
    void send(const QUrl& url);
    void done();

    QNetworkAccessManager* m_nam;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    Server m_server;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    QUrl m_origin;        // the search's own address: redirects stay on its server
    int m_redirects = 0;  // followed so far
};

} // namespace postal
