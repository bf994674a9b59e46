#include "core/QuitSignals.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quit_signals {
namespace {

std::function<void()>& handler()
{
    static auto* onQuit = new std::function<void()>;
    return *onQuit;
}

void answer()
{
    // A copy: the handler may replace itself (the window going).
    const std::function<void()> onQuit = handler();
    if (onQuit)
        onQuit();
}

#ifdef Q_OS_WIN

QObject* g_receiver = nullptr;
HANDLE g_finished = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
    }
    // Runs on a thread of the system's: the Qt thread does the work.
    QMetaObject::invokeMethod(g_receiver, [] { answer(); }, Qt::QueuedConnection);
    // After a close the system ends the process once this returns (at the latest after 5 s): give the
    // window's closing steps the time they need.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        WaitForSingleObject(g_finished, 4500);
    return TRUE;
}

bool setUp()
{
    g_receiver = new QObject(QCoreApplication::instance());
    g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return true;
}

void take()
{
    // The handlers are asked last-added first: ours goes in front again.
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

#else

int g_pair[2] = {-1, -1};
bool g_ignoredAtStart[2] = {false, false};
constexpr int kSignals[2] = {SIGTERM, SIGINT};

extern "C" void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Nothing more is safe here; a full socket means the Qt thread has a request waiting already.
    [[maybe_unused]] const ssize_t written = ::write(g_pair[1], &byte, 1);
    errno = saved;
}

bool setUp()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pair) != 0)
        return false;
    for (int end : g_pair) {
        const int flags = ::fcntl(end, F_GETFL);
        ::fcntl(end, F_SETFL, flags | O_NONBLOCK);
    }
    for (int i = 0; i < 2; ++i) {
        struct sigaction now = {};
        ::sigaction(kSignals[i], nullptr, &now);
        g_ignoredAtStart[i] = now.sa_handler == SIG_IGN;
    }
    auto* notifier = new QSocketNotifier(g_pair[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[64];
        bool any = false;
        while (::read(g_pair[0], bytes, sizeof bytes) > 0)
            any = true;
        if (any)
            answer();
    });
    return true;
}

void take()
{
    for (int i = 0; i < 2; ++i) {
        struct sigaction action = {};
        action.sa_handler = g_ignoredAtStart[i] ? SIG_IGN : onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, nullptr);
    }
}

#endif

std::atomic<bool> g_ready{false};

} // namespace

void SetHandler(std::function<void()> onQuit)
{
    handler() = std::move(onQuit);
    if (!g_ready)
        g_ready = setUp();
    Reinstall();
}

void Reinstall()
{
    if (g_ready)
        take();
}

void Finished()
{
#ifdef Q_OS_WIN
    if (g_finished)
        SetEvent(g_finished);
#endif
}

} // namespace quit_signals
