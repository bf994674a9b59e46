/*
 * Drives a job by queueing next() with zero timers, so that control returns to the event loop
 * between steps, while start(), stop() and next() agree through m_running and m_stopRequested.
 */
#include "core/LongRun.h"

#include <QTimer>

bool LongRun::start(Job job)
{
    if (m_running)
        return false;
    m_job = std::move(job);
    m_done = 0;
    m_stopRequested = false;
    m_running = true;
    emit runningChanged(true);
    // The first step waits for the event loop too, so the caller's screen updates show first.
    QTimer::singleShot(0, this, &LongRun::next);
    return true;
}

void LongRun::stop()
{
    if (m_running)
        m_stopRequested = true;
}

void LongRun::next()
{
    if (!m_running)
        return;
    if (m_stopRequested) {
        finish(true);
        return;
    }
    if (m_done >= m_job.total) {
        finish(false);
        return;
    }
    const bool goOn = m_job.step ? m_job.step(m_done) : false;
    ++m_done;
    emit progressed(m_done, m_job.total);
    if (!goOn) {
        finish(false);
        return;
    }
    QTimer::singleShot(0, this, &LongRun::next);
}

void LongRun::finish(bool stopped)
{
    // State is reset before anyone is told, so a slot or callback that calls start() is accepted
    // and its new job is not overwritten.
    m_running = false;
    const Outcome outcome{m_done, stopped};
    Job job = std::move(m_job);
    m_job = {};
    emit runningChanged(false);
    if (job.finished)
        job.finished(outcome);
}
