#pragma once

#include <functional>

// Asked to end from outside the window, the program ends as closing the window does. POSIX: SIGTERM
// (a service manager, `timeout`, a logout) and SIGINT (Ctrl+C in the terminal that started it);
// Windows: Ctrl+C, Ctrl+Break and the closing of the console that started it. The handler itself only
// wakes the Qt thread (a byte into a socket pair); what to do runs there, between two events.
namespace quit_signals {

// Calls onQuit on the calling (Qt) thread each time such a request arrives; an empty onQuit lets
// requests pass unanswered (the program is ending anyway). The first call takes the signals; a signal
// ignored when the program started (a job started in the background) stays ignored.
void SetHandler(std::function<void()> onQuit);

// Takes the signals back: Firebird's client library puts handlers of its own in place when it
// attaches a database (they shut the engine down and ignore the request). The data module calls this
// after every attach. Does nothing before SetHandler.
void Reinstall();

// The closing steps are done: a console that is closing may end the program now (Windows waits for
// this a few seconds; elsewhere nothing to do).
void Finished();

} // namespace quit_signals
