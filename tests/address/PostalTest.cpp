/*
 * Checks a postal address client at two levels. Some tests call the encoding, masking and parsing
 * functions directly on fixed text; the others start a search against a loopback HTTP server and
 * read the SearchReply that the client's finished signal delivers. Both levels share one service
 * key and one sample reply, so a change to either shifts expected values in several tests.
 */
#include "LoopbackHttp.h"

#include "address/PostalClient.h"
#include "address/PostalReply.h"
#include "address/PostalRequest.h"

#include <QSignalSpy>
#include <QTest>

using namespace postal;

namespace {

// Slash, plus and equals signs all change under form encoding, so the raw and the encoded key
// differ and each form has to be looked for separately.
const QString kKey = QStringLiteral("ab/cd+ef==");
const QByteArray kPath = "/postal/retrieveNewAdressService/retrieveNewAdressService/getNewAddressList";

// Header first, then two addresses, the first with an extra element that no test reads back.
// replyNotXml cuts these UTF-8 bytes at a fixed place, so their length matters there.
QByteArray twoAddresses()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NewAddressListResponse>"
               "<cmmMsgHeader><successYN>Y</successYN><totalCount>2</totalCount></cmmMsgHeader>"
               "<newAddressList><zipNo>48094</zipNo><lnmAdres>부산광역시 해운대구 해운대로 1 (우동)</lnmAdres>"
               "<rnAdres>부산광역시 해운대구 우동 123-4</rnAdres><extra>x</extra></newAddressList>"
               "<newAddressList><zipNo>48095</zipNo><lnmAdres>부산광역시 해운대구 해운대로 3</lnmAdres>"
               "<rnAdres>부산광역시 해운대구 우동 125</rnAdres></newAddressList>"
               "</NewAddressListResponse>")
        .toUtf8();
}

} // namespace

class PostalTest : public QObject
{
    Q_OBJECT

private:
    // Runs one search against the server and waits for its end.
    static SearchReply search(LoopbackHttp& http, const QString& word, SearchKind kind = SearchKind::Road, int timeout = 10)
    {
        Client client;
        // The spy must exist before search() starts, or a signal could go by unrecorded. wait()
        // counts only signals emitted after it is called, so the client has to finish from the
        // event loop, not inside search().
        QSignalSpy spy(&client, &Client::finished);
        // QVERIFY returns without a value when it fails, which this function cannot do; the lambda
        // takes that return. The failure is still recorded, but the code below runs on.
        [&] { QVERIFY(client.search({QStringLiteral("127.0.0.1"), http.port(), timeout, kKey}, word, kind)); }();
        // The wait is in milliseconds and five seconds longer than the client's limit: a timeout
        // of 1 waits up to 6000 ms, so the client's own timeout can report first.
        [&] { QVERIFY(spy.wait((timeout + 5) * 1000)); }();
        return spy.isEmpty() ? SearchReply{{}, QStringLiteral("no end")} : spy.at(0).at(0).value<SearchReply>();
    }

private slots:
    void formEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("blank") << QStringLiteral("우동 123") << QByteArray("%ec%9a%b0%eb%8f%99+123");
        QTest::newRow("hangul, three groups per syllable") << QStringLiteral("도로") << QByteArray("%eb%8f%84%eb%a1%9c");
        QTest::newRow("slash and base64 padding") << QStringLiteral("ab/cd+ef==") << QByteArray("ab%2fcd%2bef%3d%3d");
        QTest::newRow("kept characters") << QStringLiteral("aZ09*@._-$!'()") << QByteArray("aZ09*@._-$!'()");
        QTest::newRow("query delimiters and others") << QStringLiteral("a&b?c#~%") << QByteArray("a%26b%3fc%23%7e%25");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void formEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(FormEncode(text), encoded);
    }

    void searchTarget()
    {
        QCOMPARE(SearchTarget(kKey, QStringLiteral("해운대로 1"), SearchKind::Road),
                 kPath + "?ServiceKey=ab%2fcd%2bef%3d%3d&srchwrd=%ed%95%b4%ec%9a%b4%eb%8c%80%eb%a1%9c+1&searchSe=road");
        QCOMPARE(SearchTarget(QStringLiteral("k"), QStringLiteral("x"), SearchKind::District), kPath + "?ServiceKey=k&srchwrd=x&searchSe=dong");
    }

    void maskKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("as typed") << QStringLiteral("key ab/cd+ef== refused");
        QTest::newRow("encoded, lower case") << QStringLiteral("sent ab%2fcd%2bef%3d%3d");
        QTest::newRow("encoded, upper case") << QStringLiteral("sent ab%2Fcd%2Bef%3D%3D");
        // The key in this URL is not kKey, so masking has to recognise the ServiceKey parameter as
        // well as the known key.
        QTest::newRow("in a URL") << QStringLiteral("Error transferring http://h/p?ServiceKey=zz%2Fqq&srchwrd=a - server replied");
    }

    void maskKey()
    {
        QFETCH(QString, text);
        const QString masked = MaskKey(text, kKey);
        QVERIFY2(masked.contains(QStringLiteral("***")), qPrintable(masked));
        for (const char* trace : {"ab/cd", "ab%2", "zz%2F"})
            QVERIFY2(!masked.contains(QLatin1String(trace), Qt::CaseInsensitive), qPrintable(masked));
        QCOMPARE(MaskKey(QStringLiteral("nothing secret"), kKey), QStringLiteral("nothing secret"));
    }

    void replyWithAddresses()
    {
        const SearchReply reply = ParseSearchReply(twoAddresses());
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        // The header takes a place too, as an empty optional, so 1 + 2 entries are expected and
        // the addresses start at index 1.
        QCOMPARE(reply.children.size(), size_t(3));
        QVERIFY(!reply.children.at(0).has_value());  // the header
        QCOMPARE(reply.children.at(1)->zipCode, QStringLiteral("48094"));
        QCOMPARE(reply.children.at(1)->roadAddress, QStringLiteral("부산광역시 해운대구 해운대로 1 (우동)"));
        QCOMPARE(reply.children.at(1)->lotAddress, QStringLiteral("부산광역시 해운대구 우동 123-4"));
        QCOMPARE(reply.children.at(2)->lotAddress, QStringLiteral("부산광역시 해운대구 우동 125"));
    }

    void replyWithoutAddresses()
    {
        const SearchReply reply = ParseSearchReply(
            "<NewAddressListResponse><cmmMsgHeader><successYN>N</successYN></cmmMsgHeader></NewAddressListResponse>");
        // A successYN of N is not a parse error: the reply is well formed, so ok() holds and just
        // the empty header entry remains.
        QVERIFY(reply.ok());
        QCOMPARE(reply.children.size(), size_t(1));
        QVERIFY(!reply.children.at(0).has_value());
    }

    void replyNotXml_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html><body>Service Unavailable<br></body></html>");
        QTest::newRow("text") << QByteArray("SERVICE KEY IS NOT REGISTERED");
        // 300 bytes end inside the first address, leaving its elements open.
        QTest::newRow("cut short") << twoAddresses().left(300);
        QTest::newRow("empty") << QByteArray();
    }

    void replyNotXml()
    {
        QFETCH(QByteArray, body);
        const SearchReply reply = ParseSearchReply(body);
        QVERIFY(!reply.ok());
        QVERIFY(reply.error.startsWith(QStringLiteral("XML")));
    }

    // What goes on the wire. QUrl writes percent escapes with upper-case hex digits (the same bytes to
    // any server), so the request line shows them so.
    void requestOnTheWire()
    {
        LoopbackHttp http;
        http.setReply(200, twoAddresses());
        const SearchReply reply = search(http, QStringLiteral("도로 1"), SearchKind::District);
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(http.lastRequestLine(),
                 "GET " + kPath + "?ServiceKey=ab%2Fcd%2Bef%3D%3D&srchwrd=%EB%8F%84%EB%A1%9C+1&searchSe=dong HTTP/1.1");
        QCOMPARE(http.lastHeader("Content-Type"), QByteArray("application/json"));
        QCOMPARE(reply.children.size(), size_t(3));
    }

    void failuresCarryNoKey_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << int(LoopbackHttp::Mode::Reply) << 500 << QByteArray("<error/>");
        QTest::newRow("404") << int(LoopbackHttp::Mode::Reply) << 404 << QByteArray("missing");
        QTest::newRow("closed") << int(LoopbackHttp::Mode::Close) << 0 << QByteArray();
        // Status 200 is a success for HTTP, so the failure must come from parsing, and here the
        // body itself holds the key.
        QTest::newRow("not xml") << int(LoopbackHttp::Mode::Reply) << 200 << QByteArray("SERVICE KEY IS NOT REGISTERED ab/cd+ef==");
    }

    void failuresCarryNoKey()
    {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LoopbackHttp http;
        http.setMode(LoopbackHttp::Mode(mode));
        http.setReply(status, body);
        const SearchReply reply = search(http, QStringLiteral("우동"));
        QVERIFY(!reply.ok());
        QVERIFY2(reply.error.startsWith(QStringLiteral("우편번호 검색 실패: ")), qPrintable(reply.error));
        QVERIFY2(!reply.error.contains(QStringLiteral("ab/cd")) && !reply.error.contains(QStringLiteral("ab%2"), Qt::CaseInsensitive),
                 qPrintable(reply.error));
        // A recorded request shows that the failure came after the server was reached, not from a
        // search that never started.
        QVERIFY(!http.requests.isEmpty());  // Qt sends a GET once more when the first connection closes
    }

    void silentServerTimesOut()
    {
        LoopbackHttp http;
        http.setMode(LoopbackHttp::Mode::Silent);
        const SearchReply reply = search(http, QStringLiteral("우동"), SearchKind::Road, 1);
        QCOMPARE(reply.error, text::failed(text::timedOut(1)));
    }

    void hugeReplyRefused()
    {
        LoopbackHttp http;
        // The body is well-formed XML of MaxReplyBytes + 17 bytes, ten over the limit plus seven
        // for the tags, so its size is the only ground for refusing it.
        http.setReply(200, "<r>" + QByteArray(Client::MaxReplyBytes + 10, 'x') + "</r>");
        const SearchReply reply = search(http, QStringLiteral("우동"));
        QCOMPARE(reply.error, text::failed(text::tooLarge()));
    }

    void noHostConfigured()
    {
        Client client;
        QSignalSpy spy(&client, &Client::finished);
        // A missing host does not show in the return value: search() still returns true and the
        // error arrives through finished.
        QVERIFY(client.search({QString(), 80, 10, kKey}, QStringLiteral("우동"), SearchKind::Road));
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.at(0).at(0).value<SearchReply>().error, text::failed(text::notConfigured()));
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output has to be included after it.
QTEST_MAIN(PostalTest)
#include "PostalTest.moc"
