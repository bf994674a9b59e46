/*
 * Builds the search URL and hides the service key in texts that may quote it. The key and the word
 * are form-encoded by hand, joined into a path and query, and handed to QUrl already encoded.
 * MaskKey uses the same encoder, so it looks for the key in the form in which it was put into the
 * request.
 */
#include "address/PostalRequest.h"

#include <QRegularExpression>

namespace postal {
namespace {

bool kept(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '*': case '@': case '.': case '_': case '-': case '$': case '!': case '\'': case '(': case ')':
        return true;
    default:
        return false;
    }
}

// Percent escapes with upper-case hex digits: the form QUrl puts on the wire and in its error texts.
QString upperEscapes(const QByteArray& encoded)
{
    QString out = QString::fromLatin1(encoded);
    for (qsizetype i = 0; i + 2 < out.size(); ++i) {
        if (out.at(i) == QLatin1Char('%')) {
            out[i + 1] = out.at(i + 1).toUpper();
            out[i + 2] = out.at(i + 2).toUpper();
        }
    }
    return out;
}

} // namespace

// A hangul syllable takes three UTF-8 bytes: "가 1" becomes "%ea%b0%80+1".
QByteArray FormEncode(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (kept(c)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            // Unsigned, because a negative char would give a negative index into the hex table.
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0f];
        }
    }
    return out;
}

QByteArray SearchTarget(const QString& key, const QString& word, SearchKind kind)
{
    return QByteArray(SearchPath) + "?ServiceKey=" + FormEncode(key) + "&srchwrd=" + FormEncode(word)
        + (kind == SearchKind::Road ? "&searchSe=road" : "&searchSe=dong");
}

QUrl SearchUrl(const QString& host, int port, const QString& key, const QString& word, SearchKind kind)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    if (port != 80)
        url.setPort(port);
    const QByteArray target = SearchTarget(key, word, kind);
    // The first ? is the separator, since FormEncode escapes any ? in the key or the word.
    const qsizetype q = target.indexOf('?');
    url.setPath(QString::fromLatin1(target.left(q)));
    url.setQuery(QString::fromLatin1(target.mid(q + 1)), QUrl::StrictMode);
    return url;
}

QString MaskKey(const QString& text, const QString& key)
{
    static const QString stars = QStringLiteral("***");
    QString out = text;
    // The key's value in any query the text quotes, whatever its encoding.
    static const QRegularExpression inQuery(QStringLiteral("(ServiceKey=)[^&\\s\"'<>]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    out.replace(inQuery, QStringLiteral("\\1") + stars);
    // Replacing an empty string would put stars between all the characters of the text.
    if (key.isEmpty())
        return out;
    const QByteArray encoded = FormEncode(key);
    // A key "a/b" is looked for as "a/b", "a%2fb" and "a%2Fb".
    for (const QString& form : {key, QString::fromLatin1(encoded), upperEscapes(encoded)})
        out.replace(form, stars);
    return out;
}

} // namespace postal
