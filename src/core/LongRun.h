#pragma once

#include <QObject>

#include <functional>

// Runs long work (the all-partner repair, the product import, the bulk change) one step at a time
// from the event loop: no nested event loop, the window repaints between steps and "중지" is served.
// While a run is going the window lets nothing else start a database action (runningChanged).
class LongRun : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        int done = 0;          // steps completed
        bool stopped = false;  // stop() ended the run early
    };

    struct Job
    {
        int total = 0;                        // number of steps
        std::function<bool(int index)> step;  // runs one step; false ends the run after it (a failure)
        std::function<void(const Outcome&)> finished;
    };

    using QObject::QObject;

    // False (and nothing runs) while another run is going.
    bool start(Job job);
    // Ends the run before its next step.
    void stop();
    bool running() const { return m_running; }

signals:
    void runningChanged(bool running);
    void progressed(int done, int total);

private:
    void next();
    void finish(bool stopped);

    Job m_job;
    int m_done = 0;
    bool m_running = false;
    bool m_stopRequested = false;
};
