/*
 * Decides at start-up whether to hand over to the updater. Run applies the settings that turn the
 * check off, clears what earlier updates left and lets DownloadDescriptor fetch the offer;
 * downloadEnded then compares it with the installed version and asks the user. The two halves are
 * linked by the descriptor file on disk, not by a return value, so the old copy has to be gone
 * before the download starts. Each way out but the user's Yes gives Outcome::Continue, so a failed
 * check does not stop the start.
 */
#include "core/UpdateCheck.h"

#include "core/HttpRedirect.h"
#include "core/Settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace update_check {
namespace {

const QString kKivo = QStringLiteral("Kivo");
const QString kPending = QStringLiteral("Kivo.da0");
const QString kDescriptor = QStringLiteral("temp\\KivoUpdate");
const QString kNull = QStringLiteral("Null");

bool exists(const QString& name) { return QFile::exists(ResolveSettingsPath(name)); }

// The installed version: the pending update's first, then the installed one's, else 0.
long long installedVersion()
{
    QString text;
    // The pending file wins as soon as it exists: if it holds no usable version the result is 0,
    // without a look at the installed one.
    if (exists(kPending))
        text = ReadIniValue(kPending, QStringLiteral("About"), QStringLiteral("Version"));
    else if (exists(kKivo))
        text = ReadIniValue(kKivo, QStringLiteral("About"), QStringLiteral("Version"));
    return VersionNumber(text).value_or(0);
}

// The archive an earlier update left, named after the installed version ("105.zip"). Only a name of
// digits is taken: the version comes from a file and must not point anywhere else.
void deleteOldArchive()
{
    const QString digits = ReadIniValue(kKivo, QStringLiteral("About"), QStringLiteral("Version")).remove(QLatin1Char('.'));
    if (digits.isEmpty() || !VersionNumber(digits))
        return;
    // VersionNumber accepts blanks around the digits, so they are trimmed here before they become
    // part of the file name.
    QFile::remove(QDir(ProgramDir()).filePath(digits.trimmed() + QStringLiteral(".zip")));
}

// After the download: the comparison and the question.
Outcome downloadEnded(QString& startArgument, const std::function<bool()>& askUpdate)
{
    if (!exists(kDescriptor))
        return Outcome::Continue;
    const long long installed = installedVersion();
    const QString offeredText = ReadIniValue(kDescriptor, QStringLiteral("About"), QStringLiteral("Version"));
    if (offeredText == kNull)
        return Outcome::Continue;
    const std::optional<long long> offered = VersionNumber(offeredText);
    // The question is put only on a start without an argument; an offer that is no whole number
    // ends the check the same way.
    if (!offered || !startArgument.isEmpty())
        return Outcome::Continue;
    // Without "Kivo.dat" the update is offered whatever the versions.
    if (installed >= *offered && exists(kKivo))
        return Outcome::Continue;
    if (!askUpdate())
        return Outcome::Continue;
    startArgument.clear();
    if (exists(kKivo))
        WriteIniValue(kKivo, QStringLiteral("Update"), QStringLiteral("Work"), QStringLiteral("True"));
    const QString updater = UpdaterPath();
    if (QFile::exists(updater))
        QProcess::startDetached(updater, {}, ProgramDir());
    return Outcome::EndProcess;
}

} // namespace

std::optional<long long> VersionNumber(const QString& text)
{
    const QString digits = text.trimmed().remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return std::nullopt;
    // toLongLong alone would also accept a sign, so "-5" is turned away here.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Digits alone can still overflow: above 9223372036854775807 ok stays false and there is no
    // version.
    bool ok = false;
    const long long value = digits.toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

QString UpdaterPath()
{
#ifdef Q_OS_WIN
    return QDir(ProgramDir()).filePath(QStringLiteral("KivoUpdater.exe"));
#else
    return QDir(ProgramDir()).filePath(QStringLiteral("KivoUpdater"));
#endif
}

QString QuestionCaption() { return QStringLiteral("KIVOII 업데이트"); }
QString QuestionText() { return QStringLiteral("서버에 새로운 버전이 등록되었습니다\n지금 바로 업데이트하시겠습니까?"); }

bool DownloadDescriptor(const Server& server)
{
    QUrl origin;
    origin.setScheme(QStringLiteral("http"));
    origin.setHost(server.host.trimmed());
    origin.setPort(server.port);
    origin.setPath(QLatin1String(DescriptorPath));

    QNetworkAccessManager nam;
    // A server that accepts and never answers must not hold the start: the whole download, redirects
    // included, has the time-out, however slowly bytes trickle in.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(server.timeoutSeconds * 1000);
    QByteArray body;
    QUrl url = origin;
    // One pass for each address. The loop has no limit of its own besides the deadline, which is
    // not restarted; the number of redirects followed so far goes to Check with each reply.
    for (int followed = 0;; ++followed) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TWinHTTPDownload"));
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // What the descriptor offers is trusted: only the configured server may give it.
        http_redirect::FollowNone(request);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        bool tooLarge = false;
        // The announced size is tested as well as the received one, so an answer announcing 70000
        // bytes is dropped at the first progress report. An unknown total is -1, and then only the
        // received count can trip the limit.
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&](qint64 received, qint64 total) {
            if (received > MaxDescriptorBytes || total > MaxDescriptorBytes) {
                tooLarge = true;
                reply->abort();
            }
        });
        QEventLoop loop;
        QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Waits only if something can still end the wait. A reply already finished has sent its
        // signal, and a deadline that ran out during an earlier pass will not fire again to abort
        // this one.
        if (!reply->isFinished() && deadline.isActive())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!reply->isFinished())
            return false;

        // Check is given the configured origin, not the address just asked, so a chain of
        // redirects is measured against the same server throughout.
        const http_redirect::Redirect redirect = http_redirect::Check(*reply, origin, followed);
        if (redirect.verdict == http_redirect::Verdict::Follow) {
            url = redirect.target;
            continue;
        }
        // A missing Content-Length reads as 0, so an answer that does not state its length is
        // refused too.
        const bool good = !tooLarge && redirect.verdict == http_redirect::Verdict::NotRedirect
            && reply->error() == QNetworkReply::NoError && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > 0;
        if (good)
            body = reply->readAll();
        break;
    }
    if (body.isEmpty())
        return false;
    const QString path = ResolveSettingsPath(kDescriptor);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and renames it in commit(), which also fails after a
    // failed write; that is why the result of write() is not tested separately.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(body);
    return file.commit();
}

Outcome Run(QString& startArgument, const Server& server, const std::function<bool()>& askUpdate)
{
    if (server.host.trimmed().isEmpty())
        return Outcome::Continue;
    // A caption holding a path (a backslash) turns the check off.
    if (ReadIniValue(kKivo, QStringLiteral("MainMessage"), QStringLiteral("FileSaveCaption")).contains(QLatin1Char('\\')))
        return Outcome::Continue;
    // Written only after the test above, which must see the stored caption and not this start's
    // argument.
    WriteIniValue(kKivo, QStringLiteral("MainMessage"), QStringLiteral("FileSaveCaption"), startArgument);
    deleteOldArchive();
    QFile::remove(ResolveSettingsPath(kDescriptor));
    DownloadDescriptor(server);
    return downloadEnded(startArgument, askUpdate);
}

} // namespace update_check
