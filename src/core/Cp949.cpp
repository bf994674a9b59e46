#include "core/Cp949.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace cp949 {
namespace {
#ifdef Q_OS_WIN
// Qt for Windows is built without ICU and knows no "windows-949": Windows' own code page 949 (the
// Microsoft form, with the extended syllables such as 똠) does the work there.
constexpr UINT kCodePage = 949;
#else
// "windows-949" is the Microsoft form with the extended syllables (똠); plain EUC-KR lacks them.
constexpr const char* kCodec = "windows-949";
#endif

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Calls f(code point, position, length) for each code point; a lone surrogate is one of its own.
template <typename F>
void forEachCodePoint(const QString& text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2);
            i += 2;
        } else {
            f(char32_t(c.unicode()), i, 1);
            ++i;
        }
    }
}

// The encoder turns some characters into "?" and drops others (a zero-width space, a lone
// surrogate) without reporting it: only a round trip shows every loss.
#ifdef Q_OS_WIN
// Windows' converter reports through usedDefault what it could not hold; best-fit mapping (é to e)
// is turned off so that a near miss is not taken for the character.
QByteArray windowsEncode(const QString& text, bool* lossy)
{
    BOOL usedDefault = FALSE;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size > 0 ? size : 0, Qt::Uninitialized);
    if (size > 0)
        WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, bytes.data(), size, "?", &usedDefault);
    if (lossy)
        *lossy = usedDefault || (size <= 0 && length > 0);
    return bytes;
}

bool convertsExactly(const char* bytes, int length, QString& out)
{
    const int size = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0);
    if (size <= 0)
        return false;
    out.resize(size);
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, length, reinterpret_cast<wchar_t*>(out.data()), size);
    return true;
}

// Lead bytes 0x81-0xFE; a trail is 0x41-0x5A, 0x61-0x7A or 0x81-0xFE. A lead with a byte that cannot
// trail gives U+FFFD and that byte is read again; a well-formed pair the table lacks gives one U+FFFD.
QString windowsDecode(QByteArrayView bytes)
{
    QString whole;
    if (convertsExactly(bytes.data(), static_cast<int>(bytes.size()), whole))
        return whole;
    auto canTrail = [](unsigned char b) { return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE); };
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text += QChar(b);
            ++i;
        } else if (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size() && canTrail(static_cast<unsigned char>(bytes[i + 1]))) {
            QString pair;
            text += convertsExactly(bytes.data() + i, 2, pair) ? pair : QString(QChar(0xFFFD));
            i += 2;
        } else {
            text += QChar(0xFFFD);
            ++i;
        }
    }
    return text;
}
#endif

bool encodeExact(const QString& text, QByteArray& bytes)
{
#ifdef Q_OS_WIN
    bool lossy = false;
    bytes = windowsEncode(text, &lossy);
    return !lossy && decode(bytes) == text;
#else
    // As for decoding: one encoder a thread (opening it costs more than a name's encoding, and every
    // text a write binds comes through here). Clearing its state does not clear an error it found, so
    // after a refused text it is opened anew.
    thread_local QStringEncoder encoder(kCodec);
    encoder.resetState();
    bytes = encoder.encode(text);
    if (encoder.hasError()) {
        encoder = QStringEncoder(kCodec);
        return false;
    }
    return decode(bytes) == text;
#endif
}

} // namespace

QString decode(const QByteArray& bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
#ifdef Q_OS_WIN
    return windowsDecode(bytes);
#else
    // Opening the codec costs more than decoding a name: one decoder a thread, cleared per value.
    thread_local QStringDecoder decoder(kCodec);
    decoder.resetState();
    QString text = decoder.decode(bytes);
    // The decoder holds a lead byte that ends the input for a next call. A NUL after it makes the
    // decoder give that byte up as U+FFFD; the NUL itself is not part of the text.
    QString rest = decoder.decode(QByteArrayView("\0", 1));
    rest.chop(1);
    return text + rest;
#endif
}

QString decode(const std::string& bytes)
{
    return decode(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string encode(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1().toStdString();
#ifdef Q_OS_WIN
    return windowsEncode(text, nullptr).toStdString();
#else
    QStringEncoder encoder(kCodec);
    QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
#endif
}

Unencodable::Unencodable(char32_t character)
    : std::runtime_error(unencodableMessage(character).toStdString()), m_character(character)
{
}

QString Unencodable::message() const
{
    return unencodableMessage(m_character);
}

std::optional<char32_t> firstUnencodable(const QString& text)
{
    QByteArray bytes;
    if (isAscii(text) || encodeExact(text, bytes))
        return std::nullopt;
    std::optional<char32_t> found;
    forEachCodePoint(text, [&](char32_t cp, qsizetype at, qsizetype length) {
        if (!found && !encodeExact(text.mid(at, length), bytes))
            found = cp;
    });
    return found;
}

std::string encodeStrict(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1().toStdString();
    QByteArray bytes;
    if (encodeExact(text, bytes))
        return bytes.toStdString();
    // The code page has no shift states: the whole fails only where one character fails alone.
    throw Unencodable(firstUnencodable(text).value_or(char32_t(0xFFFD)));
}

QString unencodableMessage(char32_t c)
{
    const QString code = QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper(), 4, QLatin1Char('0'));
    // A character that shows nothing (a format character, a lone surrogate) is named by its code only.
    const QString name =
        QChar::isPrint(c) ? QStringLiteral("'%1'(%2)").arg(QString::fromUcs4(&c, 1), code) : code;
    return name + QStringLiteral(" 글자는 데이터베이스의 문자 코드(CP949)로 나타낼 수 없습니다.");
}

QString stripInvisible(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    forEachCodePoint(text, [&](char32_t cp, qsizetype at, qsizetype length) {
        if (QChar::category(cp) != QChar::Other_Format)
            kept += QStringView(text).mid(at, length);
    });
    return kept;
}

SearchText searchText(const QString& typed, bool codePage949)
{
    SearchText result;
    const QString trimmed = typed.trimmed();
    result.text = stripInvisible(trimmed).trimmed();
    if (result.text.isEmpty()) {
        if (!trimmed.isEmpty())
            result.refusal = QStringLiteral("보이지 않는 글자만 입력되어 검색하지 않았습니다. 찾을 이름을 입력하세요.");
        return result;
    }
    if (!codePage949)
        return result;
    if (const auto c = firstUnencodable(result.text))
        result.refusal = unencodableMessage(*c);
    return result;
}

} // namespace cp949
