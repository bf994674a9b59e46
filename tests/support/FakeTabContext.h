#pragma once

#include "core/AppSettings.h"
#include "core/LongRun.h"
#include "core/SharedState.h"
#include "core/TabContext.h"

#include <QStringList>

// A TabContext of a test's own, so that one tab can be tested without the main window: its own
// shared state, settings and long-run runner, the data module a test gives it (none by default), and
// a record of what the tab logs and shows on the status line.
class FakeTabContext : public TabContext
{
public:
    explicit FakeTabContext(TDM* dm = nullptr) : m_dm(dm) {}

    TDM* dm() const override { return m_dm; }
    void setDm(TDM* dm) { m_dm = dm; }
    SharedState& shared() override { return m_shared; }
    const AppSettings& settings() const override { return m_settings; }
    AppSettings& editSettings() { return m_settings; }
    void log(const QString& message) override { logged << message; }
    void showStatus(const QString& text, int milliseconds = 10000) override;
    LongRun& runner() override { return m_runner; }

    // The last text on the status line; empty when nothing was shown.
    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }

    QStringList logged;
    QStringList statuses;

private:
    TDM* m_dm;
    SharedState m_shared;
    AppSettings m_settings;
    LongRun m_runner;
};
