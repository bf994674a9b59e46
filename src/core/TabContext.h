#pragma once

#include <QString>

class LongRun;
class SharedState;
class TDM;
struct AppSettings;

// What a tab is given by the window that holds it: the data module, the shared state, the settings,
// the activity log, the status line and the long-run runner. The window implements it privately, so
// a tab reaches these and nothing else of the window, and no other tab.
class TabContext
{
public:
    virtual ~TabContext() = default;

    // Null until the start-up has made the data module.
    virtual TDM* dm() const = 0;
    virtual SharedState& shared() = 0;
    // "KivoAdd.ini" as last read (again at every database open).
    virtual const AppSettings& settings() const = 0;
    virtual void log(const QString& message) = 0;
    virtual void showStatus(const QString& text, int milliseconds = 10000) = 0;
    virtual LongRun& runner() = 0;

    // The data module, for a step that needs one: before the start-up has made it, the step fails as
    // a database that is not open (the window offers "Open DB").
    TDM& openDm() const;
};
