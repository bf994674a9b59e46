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

namespace {

// Every way the key may be written: each character as itself or percent-encoded (its UTF-8 bytes,
// hex digits in either case, escaped once or more: %2F, %2f, %252F), a blank also as "+", a "+" also
// as a blank (form-decoded), a "/" also as "\/" (JSON).
QString keyPattern(const QString& key)
{
    QString pattern;
    for (qsizetype i = 0; i < key.size(); ++i) {
        // One character: a surrogate pair together, anything else (a lone surrogate, U+FEFF) alone.
        const bool pair = key.at(i).isHighSurrogate() && i + 1 < key.size() && key.at(i + 1).isLowSurrogate();
        const QString character = key.mid(i, pair ? 2 : 1);
        const char32_t cp = pair ? QChar::surrogateToUcs4(key.at(i), key.at(i + 1)) : key.at(i).unicode();
        i += pair ? 1 : 0;
        QStringList forms{QRegularExpression::escape(character)};
        QString percent;
        for (const char byte : character.toUtf8())
            percent += QStringLiteral("%(?:25)*") + QString::fromLatin1(QByteArray(1, byte).toHex());
        forms << percent;
        if (cp == U' ')
            forms << QStringLiteral("\\+");
        if (cp == U'+')
            forms << QStringLiteral(" ");
        if (cp == U'/')
            forms << QStringLiteral("\\\\/");
        pattern += QStringLiteral("(?:") + forms.join(QLatin1Char('|')) + QLatin1Char(')');
    }
    return pattern;
}

} // namespace

QString MaskKey(const QString& text, const QString& key)
{
    static const QString stars = QStringLiteral("***");
    QString out = text;
    // The key's value in any query the text quotes, whatever its encoding.
    static const QRegularExpression inQuery(QStringLiteral("(ServiceKey=)[^&\\s\"'<>]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    out.replace(inQuery, QStringLiteral("\\1") + stars);
    if (key.isEmpty())
        return out;
    const QRegularExpression anyForm(keyPattern(key), QRegularExpression::CaseInsensitiveOption);
    if (anyForm.isValid()) {
        out.replace(anyForm, stars);
    } else {
        // A key too long for one pattern: its plain forms at least.
        const QString encoded = QString::fromLatin1(FormEncode(key));
        for (const QString& form : {key, encoded, encoded.toUpper()})
            out.replace(form, stars, Qt::CaseInsensitive);
    }
    return out;
}

QString WithoutQueries(const QString& text)
{
    QString out = text;
    // An address with a scheme: everything from its "?" to the end of the address.
    static const QRegularExpression url(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#\"'<>]*)\\?[^\\s#\"'<>]*"));
    out.replace(url, QStringLiteral("\\1"));
    // A query quoted without its address ("/path?a=b&c=d", "?a=b").
    static const QRegularExpression bare(QStringLiteral("\\?[A-Za-z0-9_.%-]+=[^\\s#\"'<>]*"));
    out.replace(bare, QString());
    return out;
}

QString SafeText(const QString& text, const QString& key) { return MaskKey(WithoutQueries(text), key); }

} // namespace postal
