#include "core/Cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp949 {
namespace {
// "windows-949" is the Microsoft form with the extended syllables (똠); plain EUC-KR lacks them.
constexpr const char* kCodec = "windows-949";
} // namespace

QString decode(const QByteArray& bytes)
{
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(kCodec);
    return decoder.decode(bytes);
}

QString decode(const std::string& bytes)
{
    return decode(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string encode(const QString& text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toLatin1().toStdString();
    QStringEncoder encoder(kCodec);
    QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
}

} // namespace cp949
