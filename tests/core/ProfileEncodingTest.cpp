// Profile files in the encodings Windows keeps (UTF-16 LE/BE and UTF-8, each marked by its byte
// order mark, or code page 949 without one): read, written back in their own encoding, merged, and
// never rewritten or deleted when their bytes break the encoding they claim.
#include "core/Cp949.h"
#include "core/Global.h"
#include "core/ProfileFile.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// These names serve as row labels and as the switch in encodeAs. A new entry needs its own branch
// there, since a name encodeAs does not know comes out as UTF-16BE.
const QStringList kEncodings{QStringLiteral("CP949"), QStringLiteral("UTF-8"), QStringLiteral("UTF-16LE"),
                             QStringLiteral("UTF-16BE")};

// The file as a Windows editor saves it, made here without the code under test.
QByteArray encodeAs(const QString& encoding, const QString& text)
{
    if (encoding == QLatin1String("CP949"))
        return QByteArray::fromStdString(cp949::encode(text));
    // toUtf8 writes no byte order mark, so the three mark bytes are put in front by hand.
    if (encoding == QLatin1String("UTF-8"))
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const bool le = encoding == QLatin1String("UTF-16LE");
    // Without the WriteBom flag the encoder gives only the text, so the mark added below is the
    // single one. "[" comes out as FF FE 5B 00 in little-endian form and as FE FF 00 5B in
    // big-endian form.
    QStringEncoder encoder(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
    return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF", 2) + QByteArray(encoder.encode(text));
}

// Line-end styles of the fixture: the line end, and whether the last line has one.
struct Style
{
    const char* name;
    const char* eol;
    bool finalEol;
};
const Style kStyles[] = {{"CRLF", "\r\n", true}, {"LF", "\n", true}, {"CRLF, last line without", "\r\n", false}};

// A section right after the byte order mark, Korean names and values, a comment, a blank line.
const QStringList kFixture{QStringLiteral("[Network]"), QStringLiteral("Port=1"),   QStringLiteral("Host=x"),
                           QString(),                   QStringLiteral("[상점]"),   QStringLiteral("; 메모"),
                           QStringLiteral("이름=똠방각하")};

// join puts the line end between lines, so the style alone decides about the last one. The seven
// lines of kFixture get seven line ends with finalEol and six without.
QString joined(const QStringList& lines, const Style& style)
{
    const QString eol = QLatin1String(style.eol);
    return lines.join(eol) + (style.finalEol ? eol : QString());
}

// A QVERIFY that fails here returns from this helper, not from the test that called it. The test
// is marked as failed but runs on. The file is closed, and so flushed, when f goes out of scope,
// before the code under test reads it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file. The
// comparisons here expect non-empty bytes, so a lost file still shows up as a failure.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test function and data row works in its own temporary folder, which init makes the program
// folder. Names such as Kivo.dat, given to the settings functions without a path, therefore land
// there.
class ProfileEncodingTest : public QObject
{
    Q_OBJECT

private:
    // Assigning a new folder in init destroys the previous object, which removes that folder with
    // its files, so nothing passes from one row to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString& name) const { return m_dir->filePath(name); }

    // Damaged files: each claims an encoding its bytes break at the end, after readable lines.
    static void addBrokenRows()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");  // named in the error
        const QString text = joined(kFixture, kStyles[0]);
        const QByteArray le = encodeAs(QStringLiteral("UTF-16LE"), text);
        const QByteArray be = encodeAs(QStringLiteral("UTF-16BE"), text);
        const QByteArray u8 = encodeAs(QStringLiteral("UTF-8"), text);
        // Well-formed UTF-16 has an even number of bytes, so one more byte leaves half a code unit
        // at the end.
        QTest::newRow("UTF-16 LE, odd byte count") << le + "x" << "UTF-16 LE";
        // The unit D800 is followed by an ordinary "x" instead of a low surrogate. The count of 4
        // is needed because the literal starts with a zero byte. Read as a C string it would be
        // empty, and the row would test an intact file.
        QTest::newRow("UTF-16 LE, lone high surrogate") << le + QByteArray("\x00\xD8" "x\x00", 4) << "UTF-16 LE";
        // DC00 followed by D800 has both halves of a pair, but in the wrong order, so counting
        // halves is not enough to find the damage.
        QTest::newRow("UTF-16 LE, low surrogate first") << le + QByteArray("\x00\xDC\x00\xD8", 4) << "UTF-16 LE";
        QTest::newRow("UTF-16 BE, lone low surrogate") << be + QByteArray("\xDC\x00\x00x", 4) << "UTF-16 BE";
        // The byte count stays even and D83D is a proper first half. The error shows only when the
        // end of the input is checked for a pair still open.
        QTest::newRow("UTF-16 BE, high surrogate at the end") << be + QByteArray("\xD8\x3D", 2) << "UTF-16 BE";
        // C3 announces a two-byte sequence, but 28 is a plain "(" and not a continuation byte.
        QTest::newRow("UTF-8, invalid byte") << u8 + "\xC3\x28" << "UTF-8";
        // ED A0 80 has the shape of a three-byte sequence, yet it decodes to U+D800, which UTF-8
        // does not allow.
        QTest::newRow("UTF-8, encoded surrogate") << u8 + "\xED\xA0\x80" << "UTF-8";
        // EA opens a three-byte sequence and the file ends after the second byte.
        QTest::newRow("UTF-8, cut-off sequence at the end") << u8 + "\xEA\xB0" << "UTF-8";
        // C0 AF would decode to "/", which has to be written as the single byte 2F.
        QTest::newRow("UTF-8, overlong form") << u8 + "\xC0\xAF" << "UTF-8";
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // This must come before the test calls a settings function, because those functions look
        // up their file names below the program folder.
        SetProgramDir(m_dir->path());
    }
    // The program folder is a setting of the whole process. An empty one goes back to the default,
    // so it does not keep pointing at a temporary folder that is about to go.
    void cleanup() { SetProgramDir(QString()); }

    void readsEachEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Four encodings with four questions give sixteen rows.
        for (const QString& enc : kEncodings) {
            const QByteArray e = enc.toUtf8();
            // The header is the first text after the mark. If the mark were left in the line,
            // "[Network]" would not be recognised and the answer would be "Null". The other letter
            // case checks that names match regardless of case.
            QTest::newRow(e + ", first section after the mark") << enc << "network" << "PORT" << "1";
            // The first syllable of the value is outside the 2350 syllables of KS X 1001 and
            // exists only in the extended range of code page 949, so a plain EUC-KR conversion
            // would lose it.
            QTest::newRow(e + ", Korean names and value") << enc << "상점" << "이름" << "똠방각하";
            // "Null" is the text ReadIniValue gives for a key it does not find.
            QTest::newRow(e + ", comment is no key") << enc << "상점" << "; 메모" << "Null";
            QTest::newRow(e + ", missing key") << enc << "Network" << "Timeout" << "Null";
        }
    }

    void readsEachEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeBytes(file("Environment.ini"), encodeAs(encoding, joined(kFixture, kStyles[0])));
        QCOMPARE(ReadIniValue(QStringLiteral("Environment.ini"), section, key), expected);
    }

    void writeKeepsEncodingAndOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        struct Op
        {
            const char* name;
            QString section;
            QString key;
            QString value;
            qsizetype at;  // line index the new line goes to; -1: replaces Port=1
        };
        // The indexes count lines of kFixture. Index 3 is the blank line, so the new key lands
        // right after Host=x and the gap stays below it. Index 7 is the size of the list, which
        // means after the last line.
        const Op ops[] = {
            {"replace a key", QStringLiteral("NETWORK"), QStringLiteral("port"), QStringLiteral("58085"), -1},
            {"add a key before a blank line", QStringLiteral("Network"), QStringLiteral("Timeout"), QStringLiteral("30"), 3},
            {"add a Korean key at the end", QStringLiteral("상점"), QStringLiteral("전화"), QStringLiteral("02-123 똠"), 7},
            {"add a section", QStringLiteral("Update"), QStringLiteral("Work"), QStringLiteral("True"), 7},
        };
        // Four encodings, three line-end styles and four operations make 48 rows.
        for (const QString& enc : kEncodings) {
            for (const Style& style : kStyles) {
                for (const Op& op : ops) {
                    QStringList lines = kFixture;
                    // The style after the write can differ from the one before. With "CRLF, last
                    // line without", the operations at index 7 expect a final line end, while the
                    // one at index 3 and the replacement still expect none.
                    Style afterStyle = style;
                    if (op.at < 0) {
                        // The whole line is rebuilt from the call, so "Port=1" is expected to
                        // become "port=58085", with the caller's spelling of the key.
                        lines[1] = op.key + QLatin1Char('=') + op.value;
                    } else {
                        lines.insert(op.at, op.key + QLatin1Char('=') + op.value);
                        // The key line already stands at index 7. Inserting the header at the same
                        // index moves it to 8, which puts [Update] above its key.
                        if (op.section == QLatin1String("Update"))
                            lines.insert(op.at, QStringLiteral("[Update]"));
                        // A line added at the end ends the one before it too.
                        afterStyle.finalEol = style.finalEol || op.at == kFixture.size();
                    }
                    QTest::addRow("%s, %s, %s", qPrintable(enc), style.name, op.name)
                        << encodeAs(enc, joined(kFixture, style)) << op.section << op.key << op.value
                        << encodeAs(enc, joined(lines, afterStyle));
                }
            }
        }
    }

    void writeKeepsEncodingAndOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        writeBytes(file("Kivo.dat"), before);
        QString error;
        QVERIFY2(ProfileFile(file("Kivo.dat")).write(section, key, value, &error), qPrintable(error));
        // Comparing raw bytes covers the mark, the line ends and the untouched lines together,
        // which reading single values back would not show.
        QCOMPARE(readBytes(file("Kivo.dat")), after);
        QCOMPARE(ReadIniValue(QStringLiteral("Kivo"), section, key), value);
    }

    void brokenFileIsNeverRewritten_data() { addBrokenRows(); }

    // Three writes are tried on the damaged file: to an existing key, to a new section, and by the
    // end of a TGlobal. After them the bytes must be the same as before, while reading still works
    // for the lines ahead of the damage.
    void brokenFileIsNeverRewritten()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        writeBytes(file("NetDBServer.ini"), bytes);
        const ProfileFile profile(file("NetDBServer.ini"));
        QString error;
        QVERIFY(!profile.write(QStringLiteral("Network"), QStringLiteral("Port"), QStringLiteral("58085"), &error));
        QVERIFY2(error.contains(encoding) && error.contains(QLatin1String("NetDBServer.ini")), qPrintable(error));
        // The error argument can be left out, and the refusal must not depend on it.
        QVERIFY(!profile.write(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("1")));
        { TGlobal g; }  // writes the port when it ends
        QCOMPARE(readBytes(file("NetDBServer.ini")), bytes);
        // The readable lines still read.
        QCOMPARE(profile.read(QStringLiteral("Network"), QStringLiteral("Host"), QString()), QStringLiteral("x"));
    }

    void globalEndKeepsUtf16NetDbServer()
    {
        const QString before = QStringLiteral("; 우리 것\r\n[Network]\r\nPort=1\r\nHost=x\r\n");
        writeBytes(file("NetDBServer.ini"), encodeAs(QStringLiteral("UTF-16LE"), before));
        { TGlobal g; }
        // QString::replace changes the string it is called on, so a copy of the constant text is
        // taken first. Only the port may differ; the Korean comment at the top must come back
        // unchanged.
        QCOMPARE(readBytes(file("NetDBServer.ini")),
                 encodeAs(QStringLiteral("UTF-16LE"), QString(before).replace(QLatin1String("Port=1"), QLatin1String("Port=58085"))));
    }

    // Every encoding of the pending file meets every encoding of the options file, sixteen rows in
    // all. The result is expected in the encoding of Kivo.dat, whatever Kivo.da0 used.
    void mergeAcrossEncodings_data()
    {
        QTest::addColumn<QByteArray>("pending");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QByteArray>("merged");
        const QString pending = QStringLiteral("[Network]\r\nPort=2\r\n\r\n[상점]\r\n전화=02-123\r\n");
        QStringList merged = kFixture;
        // Port exists in both files and is replaced where it stands. The Korean key is new to its
        // section, which is the last one, so it goes to the end of the file.
        merged[1] = QStringLiteral("Port=2");
        merged << QStringLiteral("전화=02-123");
        for (const QString& pendingEnc : kEncodings) {
            for (const QString& optionsEnc : kEncodings) {
                QTest::addRow("Kivo.da0 %s into Kivo.dat %s", qPrintable(pendingEnc), qPrintable(optionsEnc))
                    << encodeAs(pendingEnc, pending) << encodeAs(optionsEnc, joined(kFixture, kStyles[0]))
                    << encodeAs(optionsEnc, joined(merged, kStyles[0]));
            }
        }
    }

    void mergeAcrossEncodings()
    {
        QFETCH(QByteArray, pending);
        QFETCH(QByteArray, options);
        QFETCH(QByteArray, merged);
        writeBytes(file("Kivo.da0"), pending);
        writeBytes(file("Kivo.dat"), options);
        MergePendingOptions();
        QCOMPARE(readBytes(file("Kivo.dat")), merged);
        // The pending file must be gone once its values are in Kivo.dat.
        QVERIFY(!QFile::exists(file("Kivo.da0")));
    }

    void mergeKeepsPendingFileOnFailure_data()
    {
        QTest::addColumn<QByteArray>("pending");
        QTest::addColumn<QByteArray>("options");  // empty: a folder stands where Kivo.dat should be
        QTest::addColumn<QString>("reason");      // in the message
        const QByteArray good = encodeAs(QStringLiteral("UTF-16LE"), QStringLiteral("[Network]\r\nPort=2\r\n"));
        const QByteArray options = encodeAs(QStringLiteral("UTF-16BE"), joined(kFixture, kStyles[0]));
        QTest::newRow("Kivo.da0 UTF-16 with an odd byte count")
            << good + "x" << options << "UTF-16 LE";
        // FF occurs nowhere in valid UTF-8.
        QTest::newRow("Kivo.da0 UTF-8 with an invalid byte")
            << encodeAs(QStringLiteral("UTF-8"), QStringLiteral("[Network]\r\nPort=2\r\n")) + "\xFF" << options
            << "UTF-8";
        QTest::newRow("Kivo.dat UTF-16 with a lone surrogate")
            << good << options + QByteArray("\xD8\x00", 2) << "UTF-16 BE";
        // An empty array makes the test create a folder with this name, which cannot be opened as
        // a file. No encoding is involved, so the message has to name the file instead.
        QTest::newRow("Kivo.dat cannot be read") << good << QByteArray() << "Kivo.dat";
    }

    void mergeKeepsPendingFileOnFailure()
    {
        QFETCH(QByteArray, pending);
        QFETCH(QByteArray, options);
        QFETCH(QString, reason);
        writeBytes(file("Kivo.da0"), pending);
        if (options.isEmpty())
            QVERIFY(QDir().mkpath(file("Kivo.dat")));
        else
            writeBytes(file("Kivo.dat"), options);
        QString message;
        // If nothing is thrown, message stays empty and the check below fails, so a merge that
        // wrongly succeeds is caught too.
        try {
            MergePendingOptions();
        } catch (const std::runtime_error& e) {
            message = QString::fromUtf8(e.what());
        }
        QVERIFY2(message.contains(QLatin1String("Kivo.da0")) && message.contains(reason), qPrintable(message));
        // A failed merge must leave both files as they were. Deleting Kivo.da0 here would lose the
        // pending values.
        QCOMPARE(readBytes(file("Kivo.da0")), pending);
        if (!options.isEmpty())
            QCOMPARE(readBytes(file("Kivo.dat")), options);
    }

    // Any bytes at all parse, and an unchanged document gives exactly those bytes back.
    void unchangedDocumentGivesItsBytesBack_data()
    {
        // This call also declares the two columns, so it has to come before the rows added here.
        addBrokenRows();
        // B0 is a lead byte whose second byte is missing. Without a mark the file claims no
        // encoding, so the empty second column expects no error, yet the byte must survive.
        QTest::newRow("code page 949 with a cut-off lead byte") << QByteArray("[A]\r\nB=\xB0") << "";
        QTest::newRow("UTF-16 LE, only the mark") << QByteArray("\xFF\xFE") << "";
        // Only the first EF BB BF is the mark. The next three bytes are the character U+FEFF in
        // the text and must not be dropped with it.
        QTest::newRow("UTF-8, a second mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[A]\nB=1") << "";
        // Mixed line ends show whether the document keeps the end of each line as found. Writing
        // one common line end would change these bytes.
        QTest::newRow("UTF-16 BE, lone CR and CR CR LF")
            << encodeAs(QStringLiteral("UTF-16BE"), QStringLiteral("[A]\rB=1\r\r\nC=2")) << "";
    }

    void unchangedDocumentGivesItsBytesBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        const ProfileDocument doc = ProfileDocument::parse(bytes);
        // An empty encoding column means that no error is expected. For the broken rows there must
        // be one, and the bytes are still required back in full.
        QCOMPARE(doc.error().isEmpty(), encoding.isEmpty());
        QCOMPARE(doc.toBytes(), bytes);
    }
};

// The main function made here creates a QCoreApplication, so the test runs without a display. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(ProfileEncodingTest)
#include "ProfileEncodingTest.moc"
