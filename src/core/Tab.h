#pragma once

#include <QWidget>

class QSettings;

class TabContext;

// A part of the main window that works through the window's TabContext, given when it is made: a tab,
// or a panel a tab places (the SQL tidier). It idles while a long run goes and keeps what the user
// arranged on it.
class TabPart : public QWidget
{
    Q_OBJECT

public:
    explicit TabPart(TabContext& context, QWidget* parent = nullptr) : QWidget(parent), m_context(context) {}

    // While a long run goes, nothing on the part may start a database action; the run's own stop
    // button stays usable.
    virtual void setBusy(bool busy) { setEnabled(!busy); }
    // What the user arranged on it (splitters, column widths), kept between starts in the window's
    // own place file, under its objectName.
    virtual void savePlace(QSettings& /*file*/) const {}
    virtual void restorePlace(const QSettings& /*file*/) {}

protected:
    TabContext& context() const { return m_context; }
    // True while a long run goes: handlers that reach the database then do nothing.
    bool busy() const;

private:
    TabContext& m_context;
};

// A page of the main window. It builds its own widgets, grids, headers and widths and holds its
// handlers; from the window it gets only a TabContext.
class Tab : public TabPart
{
    Q_OBJECT

public:
    using TabPart::TabPart;

    // The tab's part of the window's start-up: after creation and when the window is first shown.
    // A start-up step that fails before them skips them, as it skips the rest of that step.
    virtual void created() {}
    virtual void shown() {}
};
