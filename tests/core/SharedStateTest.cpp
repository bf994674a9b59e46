#include "core/DbError.h"
#include "core/SharedState.h"

#include <QTest>

// A member's ledger asked for through the shared state: the listener builds it, and what the build
// throws reaches the one who asked, not the signal machinery.
class SharedStateTest : public QObject
{
    Q_OBJECT

private slots:
    void theListenerGetsTheMemberAndTheHeaderChoice()
    {
        SharedState shared;
        QStringList asked;
        connect(&shared, &SharedState::memberLedgerWanted, this, [&](const QString& code, bool withHeader, std::exception_ptr*) {
            asked << code + (withHeader ? QStringLiteral("+header") : QString());
        });
        shared.showMemberLedger(QStringLiteral("B001"), true);
        shared.showMemberLedger(QStringLiteral("B002"), false);
        QCOMPARE(asked, (QStringList{"B001+header", "B002"}));
    }

    void aFailingBuildIsThrownToTheAsker()
    {
        SharedState shared;
        connect(&shared, &SharedState::memberLedgerWanted, this, [](const QString&, bool, std::exception_ptr* failure) {
            try {
                throw DbError(QStringLiteral("connection lost"), DbFailure::ConnectionLost);
            } catch (...) {
                *failure = std::current_exception();
            }
        });
        try {
            shared.showMemberLedger(QStringLiteral("B001"), true);
            QFAIL("the failure did not reach the asker");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("connection lost"));
            QVERIFY(e.connectionGone());
        }
        // Without a failure nothing is thrown.
        SharedState quiet;
        connect(&quiet, &SharedState::memberLedgerWanted, this, [](const QString&, bool, std::exception_ptr*) {});
        quiet.showMemberLedger(QStringLiteral("B001"), true);
    }
};

QTEST_GUILESS_MAIN(SharedStateTest)
#include "SharedStateTest.moc"
