#pragma once

#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

// Redirects of the program's HTTP requests stay on the server they were sent to: a reply that sends
// elsewhere (another host, port or scheme) is not followed, so that neither the request's query
// (the postal service key) nor the trust put in the answer moves to a server nobody configured.
// Qt follows nothing itself (its own following, asked or not, loses track when a server closes the
// connection after each redirect): the caller sends the next request.
namespace http_redirect {

inline constexpr int MaxRedirects = 3;

// Whether two addresses name the same server: scheme, host (without regard to case) and port.
bool SameServer(const QUrl& a, const QUrl& b);

// The request's reply comes back as it is, a redirect included.
void FollowNone(QNetworkRequest& request);

enum class Verdict {
    NotRedirect,  // the reply is the answer
    Follow,       // ask `target` next
    OtherServer,  // a redirect to another server: not followed
    TooMany,      // more than MaxRedirects in a row: not followed
};

struct Redirect
{
    Verdict verdict = Verdict::NotRedirect;
    QUrl target;  // where the redirect points, resolved against the request
};

// What to do with a finished reply of a request to `origin` after `followed` redirects.
Redirect Check(const QNetworkReply& reply, const QUrl& origin, int followed);

} // namespace http_redirect
