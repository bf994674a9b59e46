/*
 * Seals and opens a setting's secret, with one set of functions for Windows and one for other
 * systems behind the same interface. Both mix the setting's name into the result, so opening needs
 * the same purpose as sealing. On Windows the system encrypts the value; elsewhere a check sum is
 * appended and the file's owner and mode do the guarding.
 */
#include "core/SecretProtect.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#include <wincrypt.h>
#ifdef _MSC_VER
#pragma comment(lib, "crypt32.lib")
#endif
#else
#include <QCryptographicHash>

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace secret_protect {

namespace {

// Ours alone: with the setting's name it keeps a value from reading under another program's or
// another key's name.
QByteArray entropy(const QString& purpose)
{
    // Values already stored depend on these exact bytes: after a change to the text they no longer
    // open.
    return QByteArrayLiteral("KIVOII-ADD secret 1\n") + purpose.toUtf8();
}

} // namespace

#ifdef Q_OS_WIN

namespace {

DATA_BLOB blobOf(const QByteArray& bytes)
{
    DATA_BLOB b;
    b.cbData = static_cast<DWORD>(bytes.size());
    // The blob only borrows the bytes, so the array must outlive the call; that is why callers
    // keep the salt in a named variable. The const_cast serves an API that takes a non-const
    // pointer for input.
    b.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()));
    return b;
}

QString lastError(const char* what)
{
    return QStringLiteral("%1 (Windows error %2)").arg(QLatin1String(what)).arg(static_cast<unsigned long>(GetLastError()));
}

} // namespace

QString scheme() { return QStringLiteral("dpapi"); }

std::optional<QByteArray> protect(const QByteArray& plain, const QString& purpose, QString* error)
{
    const QByteArray salt = entropy(purpose);
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB extra = blobOf(salt);
    DATA_BLOB out{0, nullptr};
    // With UI forbidden the call fails instead of showing a system prompt.
    if (!CryptProtectData(&in, L"KIVOII-ADD", &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        if (error)
            *error = lastError("CryptProtectData");
        return std::nullopt;
    }
    // Copies the bytes out, as the system's buffer is freed next.
    QByteArray sealed(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
    LocalFree(out.pbData);
    return sealed;
}

std::optional<QByteArray> unprotect(const QByteArray& stored, const QString& purpose, QString* error)
{
    const QByteArray salt = entropy(purpose);
    DATA_BLOB in = blobOf(stored);
    DATA_BLOB extra = blobOf(salt);
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        if (error)
            *error = lastError("CryptUnprotectData");
        return std::nullopt;
    }
    QByteArray plain(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
    // The buffer holds the plain secret, so it is wiped before it is freed; afterwards it could no
    // longer be touched.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

FileAccess fileAccess(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() ? FileAccess::Missing : info.isFile() ? FileAccess::OwnerOnly : FileAccess::NotAFile;
}

bool restrictToOwner(const QString&) { return true; }

#else

namespace {

constexpr qsizetype kCheckSize = 32;  // SHA-256

QByteArray check(const QByteArray& plain, const QString& purpose)
{
    return QCryptographicHash::hash(entropy(purpose) + '\n' + plain, QCryptographicHash::Sha256);
}

} // namespace

QString scheme() { return QStringLiteral("owner"); }

std::optional<QByteArray> protect(const QByteArray& plain, const QString& purpose, QString*)
{
    // The stored form is the value followed by its 32 check bytes, so an empty value still takes
    // 32.
    return plain + check(plain, purpose);
}

std::optional<QByteArray> unprotect(const QByteArray& stored, const QString& purpose, QString* error)
{
    // 40 stored bytes split into 8 of value and 32 of check sum. Anything under 32 is refused by
    // the size test below.
    const QByteArray plain = stored.left(stored.size() - kCheckSize);
    if (stored.size() < kCheckSize || stored.right(kCheckSize) != check(plain, purpose)) {
        if (error)
            *error = QStringLiteral("check sum does not match");
        return std::nullopt;
    }
    return plain;
}

FileAccess fileAccess(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileAccess::Missing;
    if (!S_ISREG(st.st_mode))
        return FileAccess::NotAFile;
    // Tested before the mode, because an ordinary account cannot change the permissions of
    // another's file.
    if (st.st_uid != ::geteuid())
        return FileAccess::OtherOwner;
    // Any group or other bit counts, not just reading: 0640 and 0610 both give OthersMayRead, 0600
    // gives OwnerOnly.
    return (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 ? FileAccess::OthersMayRead : FileAccess::OwnerOnly;
}

bool restrictToOwner(const QString& path)
{
    // Sets the mode to exactly 0600, whatever it was before.
    return ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

#endif

} // namespace secret_protect
