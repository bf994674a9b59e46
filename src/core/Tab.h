#pragma once

#include <QWidget>

class QSettings;

class TabContext;

// A page of the main window. It builds its own widgets, grids, headers and widths and holds its
// handlers; from the window it gets only a TabContext.
class Tab : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Joins the tab to its window; called once, before created().
    virtual void attach(TabContext& context) { m_context = &context; }
    // The tab's part of the window's start-up: after creation and when the window is first shown.
    // A start-up step that fails before them skips them, as it skips the rest of that step.
    virtual void created() {}
    virtual void shown() {}
    // While a long run goes, nothing on the tab may start a database action; the run's own stop
    // button stays usable.
    virtual void setBusy(bool busy) { setEnabled(!busy); }
    // What the user arranged on the tab (splitters, column widths), kept between starts in the
    // window's own place file, under the tab's objectName.
    virtual void savePlace(QSettings& /*file*/) const {}
    virtual void restorePlace(const QSettings& /*file*/) {}

protected:
    TabContext* context() const { return m_context; }
    // True while a long run goes: handlers that reach the database then do nothing.
    bool busy() const;

private:
    TabContext* m_context = nullptr;
};
