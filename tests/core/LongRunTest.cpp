/*
 * Drives a job runner through real event-loop turns and checks its signals, callbacks and state
 * against each other. A test fills a Job with a total, a step lambda and in most cases a finished
 * lambda, hands it to start(), then waits with QTRY_VERIFY, which spins the event loop until the
 * run has ended. The lambdas capture locals by reference, so the wait must come before those
 * locals go out of scope.
 */
#include "core/LongRun.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>
#include <vector>

// The runner steps from the event loop: each step returns to it (a queued call gets in between), a
// stop takes effect before the next step, a failing step ends the run, and one run at a time.
class LongRunTest : public QObject
{
    Q_OBJECT

private slots:
    void stepsWithTheEventLoopBetweenThem()
    {
        LongRun runner;
        QSignalSpy running(&runner, &LongRun::runningChanged);
        QSignalSpy progress(&runner, &LongRun::progressed);
        std::vector<int> steps;
        int queuedSeenAtStep = -1;
        bool queued = false;
        std::optional<LongRun::Outcome> outcome;

        LongRun::Job job;
        job.total = 4;
        job.step = [&](int i) {
            steps.push_back(i);
            // A zero timer fires once control is back in the event loop. A runner that looped
            // straight through would reach step 2 with queued still false and leave
            // queuedSeenAtStep at -1.
            if (i == 1)
                QTimer::singleShot(0, &runner, [&] { queued = true; });
            if (i == 2 && queued)
                queuedSeenAtStep = i;
            return true;
        };
        job.finished = [&](const LongRun::Outcome& o) { outcome = o; };
        QVERIFY(runner.start(job));
        // Nothing runs inside start(): the caller's own updates come first.
        QVERIFY(steps.empty());
        QVERIFY(runner.running());
        QTRY_VERIFY(outcome.has_value());

        QCOMPARE(steps, (std::vector<int>{0, 1, 2, 3}));
        QCOMPARE(queuedSeenAtStep, 2);
        QCOMPARE(outcome->done, 4);
        QVERIFY(!outcome->stopped);
        QVERIFY(!runner.running());
        // One change to true at the start and one to false at the end; a repeated signal for an
        // unchanged state would fail here.
        QCOMPARE(running.size(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        // The first argument counts finished steps, not the step index, so the last of the four
        // signals carries 4 of 4 although the last index was 3.
        QCOMPARE(progress.size(), 4);
        QCOMPARE(progress.last().at(0).toInt(), 4);
        QCOMPARE(progress.last().at(1).toInt(), 4);
    }

    void endings_data()
    {
        QTest::addColumn<int>("stopAfter");  // stop() when this many steps are done; -1: never
        QTest::addColumn<int>("failAt");     // the step that returns false; -1: none
        QTest::addColumn<int>("done");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("stopped after the first step") << 1 << -1 << 1 << true;
        QTest::newRow("stopped before any step") << 0 << -1 << 0 << true;
        // Index 2 is the third step: 0, 1 and 2 have run, so done is 3. The failing step counts as
        // done, and a failure is not reported as a stop.
        QTest::newRow("a failing step ends the run after it") << -1 << 2 << 3 << false;
        QTest::newRow("every step runs") << -1 << -1 << 5 << false;
    }

    void endings()
    {
        QFETCH(int, stopAfter);
        QFETCH(int, failAt);
        QFETCH(int, done);
        QFETCH(bool, stopped);
        LongRun runner;
        int ran = 0;
        std::optional<LongRun::Outcome> outcome;
        LongRun::Job job;
        job.total = 5;
        job.step = [&](int i) {
            ++ran;
            return i != failAt;
        };
        job.finished = [&](const LongRun::Outcome& o) { outcome = o; };
        // Runner and test share a thread, so the lambda runs inside the emit and stop() is called
        // before the next step can begin. With stopAfter at -1 no count matches.
        connect(&runner, &LongRun::progressed, this, [&](int n) {
            if (n == stopAfter)
                runner.stop();
        });
        QVERIFY(runner.start(job));
        // Called before the event loop has had a turn, so no step has run yet; finished must still
        // arrive, with done at 0.
        if (stopAfter == 0)
            runner.stop();
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(outcome->done, done);
        QCOMPARE(ran, done);
        QCOMPARE(outcome->stopped, stopped);
        QVERIFY(!runner.running());
    }

    void oneRunAtATime()
    {
        LongRun runner;
        int firstSteps = 0;
        int secondSteps = 0;
        bool finished = false;
        LongRun::Job first;
        first.total = 3;
        // Counts the call and returns true in one expression, so the step never fails.
        first.step = [&](int) { return ++firstSteps > 0; };
        first.finished = [&](const LongRun::Outcome&) { finished = true; };
        LongRun::Job second;
        second.total = 3;
        second.step = [&](int) { return ++secondSteps > 0; };
        QVERIFY(runner.start(first));
        QVERIFY(!runner.start(second));
        QTRY_VERIFY(finished);
        QCOMPARE(firstSteps, 3);
        QCOMPARE(secondSteps, 0);
        // Once the first has ended another may start.
        QVERIFY(runner.start(second));
        // The second job has no finished callback, so the wait watches running() instead.
        QTRY_VERIFY(!runner.running());
        QCOMPARE(secondSteps, 3);
    }
};

QTEST_MAIN(LongRunTest)
#include "LongRunTest.moc"
