/*
 * Drives the margin tab without a database behind it, through a fake context that holds the
 * backend kind and the status text. Message boxes are diverted to a list, so a test can tell a
 * status message from a box. The last test passes a settings file from one tab to a second to
 * check that a folded chart stays folded.
 */
#include "FakeTabContext.h"

#include "core/MessageBox.h"
#include "core/ReportModel.h"
#include "margins/MarginChart.h"
#include "margins/MarginTab.h"

#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

// The margin tab alone, given a context of the test's own: what it says without a Firebird
// database, and its split kept in the place file.
class MarginTabTest : public QObject
{
    Q_OBJECT

private:
    QList<MessageBox::Request> m_boxes;

private slots:
    void init()
    {
        // Runs before each test, so the box counts start at zero. The handler answers Ok at once,
        // and no box waits for a click.
        m_boxes.clear();
        MessageBox::setHandler([this](const MessageBox::Request& r) {
            m_boxes << r;
            return QMessageBox::Ok;
        });
    }

    // The handler captures this object, so it is removed after each test, a failed one included.
    void cleanup() { MessageBox::setHandler({}); }

    void onSqlServerItSaysFirebirdOnly()
    {
        FakeTabContext context;
        context.shared().setBackendKind(backend::SqlServer);
        MarginTab tab(context);
        tab.btnMarginFind->click();
        // The wrong backend is reported in the status only, with no box. The search must also
        // leave the button enabled and the table and chart empty.
        QVERIFY2(context.status().contains(QStringLiteral("Firebird")), qPrintable(context.status()));
        QCOMPARE(tab.modelFor(margin::View::Product)->rowTotal(), 0);
        QVERIFY(tab.chMargin->isEmpty());
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(tab.btnMarginFind->isEnabled());
    }

    void withoutADatabaseABoxSaysSo()
    {
        FakeTabContext context;
        context.shared().setBackendKind(backend::Firebird);
        MarginTab tab(context);
        tab.btnMarginFind->click();
        // Exactly one box: a failed search must not report itself twice.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().text.contains(QStringLiteral("DB")), qPrintable(m_boxes.first().text));
        QCOMPARE(tab.modelFor(margin::View::Product)->rowTotal(), 0);
        QVERIFY(tab.chMargin->isEmpty());
        QVERIFY(tab.btnMarginFind->isEnabled());
    }

    void foldedChartIsKeptInThePlaceFile()
    {
        QTemporaryDir dir;
        QSettings file(dir.filePath(QStringLiteral("KivoAdd-window.ini")), QSettings::IniFormat);
        FakeTabContext context;
        {
            // The first tab is destroyed at the end of this block, so the second can learn of the
            // fold only through the settings.
            MarginTab tab(context);
            tab.setObjectName(QStringLiteral("TabSheet6"));
            tab.resize(900, 600);
            tab.show();
            // The splitter's sizes mean something only once the window is laid out. The check that
            // follows shows the chart starts open, so the 0 at the end comes from the restored
            // place.
            QVERIFY(QTest::qWaitForWindowExposed(&tab));
            QVERIFY(tab.spMargin->sizes().at(1) > 0);
            tab.spMargin->setSizes({tab.spMargin->height(), 0});
            tab.savePlace(file);
        }
        MarginTab again(context);
        again.setObjectName(QStringLiteral("TabSheet6"));
        // Restored before the tab is sized and shown, so the fold has to survive the first layout.
        again.restorePlace(file);
        again.resize(900, 600);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.spMargin->sizes().at(1), 0);
        // Rules out a splitter that was never laid out, where the chart's 0 would prove nothing.
        QVERIFY(again.spMargin->sizes().at(0) > 0);
    }
};

QTEST_MAIN(MarginTabTest)
#include "MarginTabTest.moc"
