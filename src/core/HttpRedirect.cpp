/*
 * Turns off Qt's own redirect handling for a request and judges a finished reply by its status,
 * its target and the number of redirects already followed.
 */
#include "core/HttpRedirect.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace http_redirect {

bool SameServer(const QUrl& a, const QUrl& b)
{
    // A missing port counts as 443 for https and 80 otherwise, so an https address with and
    // without :443 is one server.
    const auto defaultPort = [](const QUrl& u) { return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

void FollowNone(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

Redirect Check(const QNetworkReply& reply, const QUrl& origin, int followed)
{
    const QVariant location = reply.attribute(QNetworkRequest::RedirectionTargetAttribute);
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!location.isValid() || status < 300 || status > 399)
        return {};
    Redirect r;
    r.target = reply.url().resolved(location.toUrl());
    // Compared with the first address, not the previous hop, and before the count. With
    // MaxRedirects 3, followed 0 to 2 gives Follow and 3 gives TooMany.
    if (!SameServer(origin, r.target))
        r.verdict = Verdict::OtherServer;
    else if (followed >= MaxRedirects)
        r.verdict = Verdict::TooMany;
    else
        r.verdict = Verdict::Follow;
    return r;
}

} // namespace http_redirect
