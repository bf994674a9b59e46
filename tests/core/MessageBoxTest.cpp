#include "app/QtTranslation.h"
#include "core/MessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The real boxes, not the test hook: what a user meets when pressing Enter, and Qt's own dialogs in
// Korean.
class MessageBoxTest : public QObject
{
    Q_OBJECT

    // Runs `look` on the box once it is up, then closes it with Escape; returns what the box answered.
    static QMessageBox::StandardButton whileShown(const std::function<QMessageBox::StandardButton()>& open,
                                                  const std::function<void(QMessageBox&)>& look)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box) {
                seen = true;
                look(*box);
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        const QMessageBox::StandardButton answer = open();
        if (!seen)
            qWarning("no box came up");
        return answer;
    }

private slots:
    void initTestCase() { MessageBox::setHandler({}); }

    // Enter on a question presses "아니오"; Escape answers it too.
    void questionDefaultsToNo()
    {
        QString defaultText;
        const auto answer = whileShown(
            [] { return MessageBox::question(nullptr, QStringLiteral("재고조정"), QStringLiteral("바꿉니다. 계속할까요?")); },
            [&](QMessageBox& box) {
                if (box.defaultButton())
                    defaultText = box.defaultButton()->text();
            });
        QCOMPARE(defaultText, QStringLiteral("아니오"));
        QCOMPARE(answer, QMessageBox::No);

        const auto enter = [] {
            QTimer::singleShot(0, [] {
                if (QWidget* box = QApplication::activeModalWidget())
                    QTest::keyClick(box, Qt::Key_Return);
            });
            return MessageBox::question(nullptr, QStringLiteral("x"), QStringLiteral("지웁니다. 계속할까요?"));
        };
        QCOMPARE(enter(), QMessageBox::No);
    }

    // A question that asks for another default gets it; one not among the buttons is dropped.
    void explicitDefaultIsKept()
    {
        QString defaultText;
        whileShown([] { return MessageBox::question(nullptr, QStringLiteral("x"), QStringLiteral("업데이트할까요?"),
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes); },
                   [&](QMessageBox& box) { defaultText = box.defaultButton() ? box.defaultButton()->text() : QString(); });
        QCOMPARE(defaultText, QStringLiteral("예"));

        QList<MessageBox::Request> seen;
        MessageBox::setHandler([&](const MessageBox::Request& r) {
            seen << r;
            return QMessageBox::Ok;
        });
        MessageBox::question(nullptr, QStringLiteral("x"), QStringLiteral("y"), QMessageBox::Ok | QMessageBox::Cancel);
        MessageBox::question(nullptr, QStringLiteral("x"), QStringLiteral("y"));
        MessageBox::setHandler({});
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].defaultButton, QMessageBox::NoButton);
        QCOMPARE(seen[1].defaultButton, QMessageBox::No);
    }

    // An error box says a common refusal in Korean above the server's words.
    void errorBoxTellsTheRefusalInKorean()
    {
        const QString server = QStringLiteral("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nBAS_NOTHING\nAt line 1, column 15");
        QString text;
        whileShown([&] { ShowError(nullptr, server); return QMessageBox::Ok; },
                   [&](QMessageBox& box) { text = box.text(); });
        QCOMPARE(text, QStringLiteral("테이블 BAS_NOTHING이(가) 데이터베이스에 없습니다.\n\n") + server);
    }

    // Qt's own dialogs speak Korean once its catalogue is installed (its words: Windows' native
    // dialog says "찾는 위치", Qt's catalogue "다음에서 찾기").
    void qtDialogsInKorean()
    {
        const QString loaded = qt_translation::InstallKorean(*qApp);
        QVERIFY2(!loaded.isEmpty(), qPrintable(qt_translation::Folders().join(QLatin1Char(','))));
        QVERIFY(loaded.endsWith(QStringLiteral("qtbase_ko.qm")));

        QFileDialog dialog(nullptr, QStringLiteral("열기"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        QStringList labels;
        for (const QLabel* l : dialog.findChildren<QLabel*>())
            labels << l->text();
        QStringList buttons;
        for (const QPushButton* b : dialog.findChildren<QPushButton*>())
            buttons << b->text();
        const QString all = labels.join(QLatin1Char('|')) + QLatin1Char('#') + buttons.join(QLatin1Char('|'));
        QVERIFY2(labels.contains(QStringLiteral("다음에서 찾기:")), qPrintable(all));
        QVERIFY2(labels.contains(QStringLiteral("파일 이름(&N):")), qPrintable(all));
        QVERIFY2(buttons.contains(QStringLiteral("열기(&O)")), qPrintable(all));
        QVERIFY2(buttons.contains(QStringLiteral("취소")), qPrintable(all));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList saveButtons;
        for (const QPushButton* b : dialog.findChildren<QPushButton*>())
            saveButtons << b->text();
        QVERIFY2(saveButtons.contains(QStringLiteral("저장(&S)")),
                 qPrintable(saveButtons.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
