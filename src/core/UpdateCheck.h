#pragma once

#include <QString>

#include <functional>
#include <optional>

// The update check of the start: the descriptor "KivoUpdate.dat" is fetched from the maker's update
// server into the folder temp below the program, its version compared with the installed one, and
// when the server's is newer the user is asked to hand over to the updater program.
namespace update_check {

inline constexpr const char* DescriptorPath = "/HTTP/down1/KivoUpdate.dat";
// Beyond this a descriptor (a few lines of profile text) is refused.
inline constexpr qint64 MaxDescriptorBytes = 64 * 1024;

struct Server
{
    QString host;  // empty: no check at all
    int port = 280;
    int timeoutSeconds = 5;
};

enum class Outcome {
    Continue,    // start-up goes on
    EndProcess,  // the user accepted the update: end now, no main window, no "NetDBServer.ini"
};

// A version as a whole number: blanks trimmed, every "." removed ("1.0.9" gives 109, "1.10" 110).
// Empty when what is left is not a whole number.
std::optional<long long> VersionNumber(const QString& text);

// The updater beside the program: "KivoUpdater.exe" on Windows, "KivoUpdater" elsewhere.
QString UpdaterPath();

// Fetches the descriptor into temp\KivoUpdate.dat. Waits in an event loop of its own for at most the
// server's time-out; true when a file was written. A failed or empty download writes nothing, and a
// redirect to another server than the configured one is not followed.
bool DownloadDescriptor(const Server& server);

// The whole check as start-up runs it. `startArgument` is the first command-line argument; it is
// cleared when the user accepts. `askUpdate` puts the question and returns true for Yes.
Outcome Run(QString& startArgument, const Server& server, const std::function<bool()>& askUpdate);

// The question's texts.
QString QuestionCaption();
QString QuestionText();

} // namespace update_check
