/*
 * Runs the cp949 functions over tables of sample text and bytes, from decoding through strict
 * encoding to the cleaning of search text. Decoding accepts anything and marks damage with U+FFFD,
 * while encoding refuses a text at its first character outside the code page. The refusal is
 * checked along three ways that must agree: firstUnencodable, the exception from encodeStrict, and
 * the message built for the character. Search text combines the parts, stripping invisible
 * characters before it looks for one to refuse.
 */
#include "core/Cp949.h"

#include <QTest>

// The code page 949 edge: what the decoder makes of damaged bytes, which characters the strict
// encoder refuses, and what a typed search text becomes.
class Cp949Test : public QObject
{
    Q_OBJECT

private slots:
    void decodeKeepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii") << QByteArray("ABC-12 x") << QStringLiteral("ABC-12 x");
        QTest::newRow("korean") << QByteArray::fromHex("b0a1b3aab4d9") << QStringLiteral("가나다");
        // The lead byte 8C lies below A1, where the older KS X 1001 pairs begin, so a decoder for
        // that smaller set would fail on it.
        QTest::newRow("extension syllable") << QByteArray::fromHex("8c63b0a1") << QStringLiteral("똠가");
        QTest::newRow("lone lead byte at the end") << QByteArray::fromHex("b0a1b0") << QStringLiteral("가\uFFFD");
        QTest::newRow("lone lead byte only") << QByteArray::fromHex("b0") << QStringLiteral("\uFFFD");
        // 20 cannot be a trail byte, so only B0 is replaced and the blank survives as itself.
        // Swallowing both would lose a good character.
        QTest::newRow("invalid trail byte") << QByteArray::fromHex("b02041") << QStringLiteral("\uFFFD A");
        // Both bytes of A2E8 are in the valid ranges but the pair stands for nothing: it gives one
        // U+FFFD, not two, and the B after it is untouched.
        QTest::newRow("unmapped pair") << QByteArray::fromHex("41a2e842") << QStringLiteral("A\uFFFDB");
    }

    void decodeKeepsEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp949::decode(bytes), text);
        // The std::string overload must give the same text as the QByteArray one.
        QCOMPARE(cp949::decode(bytes.toStdString()), text);
    }

    void strictEncoder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");      // expected when every character fits
        QTest::addColumn<int>("unencodable");       // the first refused code point, or -1
        QTest::newRow("empty") << QString() << QByteArray() << -1;
        QTest::newRow("ascii") << QStringLiteral("Shop 7") << QByteArray("Shop 7") << -1;
        QTest::newRow("korean and ascii") << QStringLiteral("A가나") << QByteArray::fromHex("41b0a1b3aa") << -1;
        QTest::newRow("extension syllable") << QStringLiteral("똠") << QByteArray::fromHex("8c63") << -1;
        // A surrogate pair in UTF-16, reported as the one code point 1F600 and not as its first
        // half.
        QTest::newRow("emoji") << QStringLiteral("한빛😀") << QByteArray() << 0x1F600;
        QTest::newRow("outside the basic plane") << QStringLiteral("𝄞") << QByteArray() << 0x1D11E;
        QTest::newRow("accented latin") << QStringLiteral("café") << QByteArray() << 0xE9;
        QTest::newRow("rare han") << QStringLiteral("丂") << QByteArray() << 0x4E02;
        QTest::newRow("zero-width space") << QStringLiteral("한\u200B빛") << QByteArray() << 0x200B;
        // Built from a QChar because C++ does not allow a surrogate as a universal character name
        // in a literal.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray() << 0xD800;
        // Both é and the emoji are outside the code page; the earlier one is reported.
        QTest::newRow("first of several") << QStringLiteral("가é😀") << QByteArray() << 0xE9;
    }

    void strictEncoder()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(int, unencodable);
        const std::optional<char32_t> first = cp949::firstUnencodable(text);
        // For -1 the text must encode to exactly the given bytes and decode back to itself. The
        // empty text takes this way too and gives no bytes.
        if (unencodable < 0) {
            QVERIFY(!first);
            const std::string encoded = cp949::encodeStrict(text);
            QCOMPARE(QByteArray::fromStdString(encoded), bytes);
            QCOMPARE(cp949::decode(encoded), text);
            return;
        }
        QVERIFY(first);
        QCOMPARE(int(*first), unencodable);
        try {
            cp949::encodeStrict(text);
            QFAIL("encodeStrict accepted a character the code page lacks");
        } catch (const cp949::Unencodable& e) {
            QCOMPARE(int(e.character()), unencodable);
            QCOMPARE(e.message(), cp949::unencodableMessage(char32_t(unencodable)));
            // what() carries the same message as UTF-8, so a handler that knows only
            // std::exception still gets the full text.
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }
    }

    // The encoder is kept between calls: a refused text must leave nothing behind for the next one,
    // also a lead character it held when the text ended.
    void aRefusedTextLeavesTheNextOneAlone()
    {
        // Three ways to stop: after some good letters, at a surrogate pair, and at a lone lead
        // surrogate with nothing after it.
        for (const QString& refused : {QStringLiteral("café"), QStringLiteral("한빛😀"), QString(QChar(0xD800))}) {
            QVERIFY_THROWS_EXCEPTION(cp949::Unencodable, cp949::encodeStrict(refused));
            // Comparing exact bytes would show a leftover from the refused text, such as a stray
            // byte in front of 41.
            QCOMPARE(QByteArray::fromStdString(cp949::encodeStrict(QStringLiteral("A가나"))), QByteArray::fromHex("41b0a1b3aa"));
            QVERIFY(!cp949::firstUnencodable(QStringLiteral("똠방각하")));
        }
    }

    void messageNamesTheCharacter_data()
    {
        QTest::addColumn<uint>("character");
        QTest::addColumn<QString>("named");
        QTest::newRow("emoji") << 0x1F600u << QStringLiteral("'😀'(U+1F600)");
        // The code is padded to four hex digits, E9 giving U+00E9; longer ones such as 1F600 stay
        // as they are.
        QTest::newRow("latin") << 0xE9u << QStringLiteral("'é'(U+00E9)");
        // Nothing to show: the code alone, no empty quotes.
        QTest::newRow("format character") << 0x200Bu << QStringLiteral("U+200B 글자는");
    }

    void messageNamesTheCharacter()
    {
        QFETCH(uint, character);
        QFETCH(QString, named);
        const QString message = cp949::unencodableMessage(char32_t(character));
        QVERIFY2(message.startsWith(named), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("CP949")), qPrintable(message));
    }

    void stripInvisible_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("visible");
        QTest::newRow("plain korean") << QStringLiteral("한빛 상사") << QStringLiteral("한빛 상사");
        QTest::newRow("zero-width space") << QStringLiteral("한\u200B빛") << QStringLiteral("한빛");
        QTest::newRow("joiners") << QStringLiteral("\u200C한\u200D빛\u2060") << QStringLiteral("한빛");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFF한빛") << QStringLiteral("한빛");
        QTest::newRow("direction marks") << QStringLiteral("\u200E한빛\u200F") << QStringLiteral("한빛");
        QTest::newRow("soft hyphen") << QStringLiteral("상\u00AD사") << QStringLiteral("상사");
        // \U takes exactly eight hex digits, so the B is a letter of its own. The tag is a
        // surrogate pair, and both halves must go.
        QTest::newRow("tag outside the basic plane") << QStringLiteral("A\U000E0001B") << QStringLiteral("AB");
        // Also a surrogate pair, but a visible one: pairs must be judged by code point and not
        // dropped as such.
        QTest::newRow("emoji stays") << QStringLiteral("😀") << QStringLiteral("😀");
        QTest::newRow("only invisible") << QStringLiteral("\u200B\uFEFF") << QString();
    }

    void stripInvisible()
    {
        QFETCH(QString, text);
        QFETCH(QString, visible);
        QCOMPARE(cp949::stripInvisible(text), visible);
    }

    void searchText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("codePage949");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("unencodable"); // -1: no such refusal
        QTest::addColumn<bool>("refused");
        QTest::newRow("korean, trimmed") << QStringLiteral(" 한빛 ") << true << QStringLiteral("한빛") << -1 << false;
        QTest::newRow("invisible inside") << QStringLiteral("한\u200B빛") << true << QStringLiteral("한빛") << -1 << false;
        // Plain blanks trim to nothing without a refusal, so the caller sees an empty text and an
        // empty refusal and decides what that means.
        QTest::newRow("blank is the caller's") << QStringLiteral("  ") << true << QString() << -1 << false;
        QTest::newRow("only a zero-width space") << QStringLiteral("\u200B") << true << QString() << -1 << true;
        // Stripping leaves only blanks, and trimming leaves nothing. It is still refused, because
        // something other than blanks was typed.
        QTest::newRow("blanks around invisible") << QStringLiteral(" \uFEFF \u200B ") << true << QString() << -1 << true;
        QTest::newRow("emoji") << QStringLiteral("😀") << true << QStringLiteral("😀") << 0x1F600 << true;
        // The zero-width space is also outside the code page, so looking before stripping would
        // name U+200B instead of é. The stripped text is returned along with the refusal.
        QTest::newRow("accented after stripping") << QStringLiteral("\u200Bcafé") << true << QStringLiteral("café") << 0xE9 << true;
        // SQL Server keeps Unicode: only the invisible characters go.
        QTest::newRow("unicode database takes emoji") << QStringLiteral("\u200B😀") << false << QStringLiteral("😀") << -1 << false;
        // The refusal of purely invisible input does not depend on the code page.
        QTest::newRow("unicode database, only invisible") << QStringLiteral("\u200B") << false << QString() << -1 << true;
    }

    void searchText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, codePage949);
        QFETCH(QString, text);
        QFETCH(int, unencodable);
        QFETCH(bool, refused);
        const cp949::SearchText result = cp949::searchText(typed, codePage949);
        QCOMPARE(result.text, text);
        // An empty refusal means the text may be used. Rows that are refused with -1 check only
        // that some message is there, as no single character is to blame.
        QCOMPARE(!result.refusal.isEmpty(), refused);
        if (unencodable >= 0)
            QCOMPARE(result.refusal, cp949::unencodableMessage(char32_t(unencodable)));
    }
};

QTEST_MAIN(Cp949Test)
#include "Cp949Test.moc"
