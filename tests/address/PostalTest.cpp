/*
 * Drives the postal code search in three layers: the text helpers that build the request target
 * and keep the key out of messages, the parser that turns a reply body into addresses or an error,
 * and the client that joins both over HTTP. The first two are called directly with fixed input.
 * The client tests set up a LoopbackHttp server, run one search through the shared helper and
 * compare the reply, or its error, with texts built by address_text. Where a slot has a twin
 * ending in _data, Qt Test calls the twin first and then runs the slot once per row.
 */
#include "LoopbackHttp.h"

#include "address/AddressTexts.h"
#include "address/PostalClient.h"
#include "address/PostalReply.h"
#include "address/PostalRequest.h"
#include "core/Cp949.h"
#include "core/HttpRedirect.h"

#include <QSignalSpy>
#include <QTest>

using namespace postal;

namespace {

// Holds a slash, a plus and equals signs, which a query must escape, so a key that goes out or
// into a message unescaped can be told from an encoded one. The masking rows and the redirect
// targets spell out its encoded forms by hand and must change with it.
const QString kKey = QStringLiteral("ab/cd+ef==");
const QByteArray kPath = "/postal/retrieveNewAdressService/retrieveNewAdressService/getNewAddressList";

// 100,000 elements inside one another, about 0.7 MB: a reader that recurses per element runs out of
// stack long before the end (Windows gives the main thread 1 MB).
QByteArray nestedBomb(int depth = 100000)
{
    // The three outer elements count as levels too, so nestedBomb(n) is n + 3 deep; the rows at
    // the bound in deepReplies depend on that. The inner elements hold no text, so an accepted
    // reply has an empty zip code.
    return "<r><newAddressList><zipNo>" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth)
        + "</zipNo></newAddressList></r>";
}

// The sample reply that parser and client tests share: one header and two addresses, the first
// with a fourth field that has no place in the result. The XML declaration takes exactly 38 bytes,
// and tests that swap it use mid(38), so changing its length breaks them.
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
        // Client and spy are local, so each search starts with no state from an earlier one. The
        // spy must be connected before search() is called, or an early end could be missed.
        Client client;
        QSignalSpy spy(&client, &Client::finished);
        // QVERIFY leaves the enclosing function with a plain return, which a function returning
        // SearchReply can't do. Inside a void lambda it records the failure and leaves just the
        // lambda, so the code below still runs.
        [&] { QVERIFY(client.search({QStringLiteral("127.0.0.1"), http.port(), timeout, kKey}, word, kind)); }();
        // The timeout is in seconds and the wait in milliseconds. The five extra seconds let the
        // client's own time-out come first: a timeout of 1 waits up to 6000 ms.
        [&] { QVERIFY(spy.wait((timeout + 5) * 1000)); }();
        // Without a signal, at(0) would be out of range, so callers get a reply whose error is "no
        // end" instead.
        return spy.isEmpty() ? SearchReply{{}, QStringLiteral("no end")} : spy.at(0).at(0).value<SearchReply>();
    }

private slots:
    // The rows fix the exact output: lower-case hex, a blank as a plus, and UTF-8 bytes escaped
    // one by one, so one Hangul syllable becomes three groups. The set of kept characters differs
    // from QUrl::toPercentEncoding, which leaves ~ alone and escapes $ and !.
    void formEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("blank") << QStringLiteral("우동 123") << QByteArray("%ec%9a%b0%eb%8f%99+123");
        QTest::newRow("hangul, three groups per syllable") << QStringLiteral("도로") << QByteArray("%eb%8f%84%eb%a1%9c");
        // A plus has to become %2b here, since a bare plus stands for a blank in form encoding and
        // the key would arrive changed.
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

    // Pins the parameter order and the word sent for each kind: road for Road, dong for District.
    // Key and search word both go through form encoding, so the blank before the 1 becomes a plus.
    void searchTarget()
    {
        QCOMPARE(SearchTarget(kKey, QStringLiteral("해운대로 1"), SearchKind::Road),
                 kPath + "?ServiceKey=ab%2fcd%2bef%3d%3d&srchwrd=%ed%95%b4%ec%9a%b4%eb%8c%80%eb%a1%9c+1&searchSe=road");
        QCOMPARE(SearchTarget(QStringLiteral("k"), QStringLiteral("x"), SearchKind::District), kPath + "?ServiceKey=k&srchwrd=x&searchSe=dong");
    }

    // Each row is a shape in which the key can turn up in a message: raw, escaped once or twice,
    // with mixed hex case, or altered by a decoder or a JSON writer.
    void maskKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("as typed") << QStringLiteral("key ab/cd+ef== refused");
        QTest::newRow("encoded, lower case") << QStringLiteral("sent ab%2fcd%2bef%3d%3d");
        QTest::newRow("encoded, upper case") << QStringLiteral("sent ab%2Fcd%2Bef%3D%3D");
        // The value here isn't kKey, so comparing with the known key can't find it; it has to be
        // masked because it follows ServiceKey=.
        QTest::newRow("in a URL") << QStringLiteral("Error transferring http://h/p?ServiceKey=zz%2Fqq&srchwrd=a - server replied");
        QTest::newRow("encoded, mixed case") << QStringLiteral("sent ab%2Fcd%2bef%3D%3d");
        QTest::newRow("encoded twice") << QStringLiteral("sent ab%252Fcd%252Bef%253D%253D");
        QTest::newRow("in another parameter") << QStringLiteral("Location: http://x/p?next=ab%2Fcd%2Bef%3D%3D&k=1");
        // %61 is the letter a, so a search for the usual encoded form finds nothing; the escapes
        // have to be understood one by one.
        QTest::newRow("letters escaped too") << QStringLiteral("sent %61b%2fcd%2bef%3d%3d");
        // A form decoder turns the plus of the key into a blank, and that variant has to be masked
        // as well.
        QTest::newRow("form-decoded") << QStringLiteral("word ab/cd ef== seen");
        QTest::newRow("json escaped") << QStringLiteral("{\"k\":\"ab\\/cd+ef==\"}");
    }

    // Two checks work together: the mask must appear, and none of the listed beginnings of a key
    // may remain in either case. The last comparison guards the other side, that text without a
    // key comes back unchanged.
    void maskKey()
    {
        QFETCH(QString, text);
        const QString masked = MaskKey(text, kKey);
        QVERIFY2(masked.contains(QStringLiteral("***")), qPrintable(masked));
        for (const char* trace : {"ab/cd", "ab%2", "zz%2F"})
            QVERIFY2(!masked.contains(QLatin1String(trace), Qt::CaseInsensitive), qPrintable(masked));
        QCOMPARE(MaskKey(QStringLiteral("nothing secret"), kKey), QStringLiteral("nothing secret"));
    }

    // A key holding a character that text converters like to drop (U+FEFF) is masked all the same.
    void keyWithAnInvisibleCharacter()
    {
        const QString key = QStringLiteral("ab") + QChar(0xFEFF) + QStringLiteral("cd");
        // The exact comparison shows that the whole key is replaced by one mask and that its
        // neighbours x and y survive.
        QCOMPARE(MaskKey(QStringLiteral("x") + key + QStringLiteral("y"), key), QStringLiteral("x***y"));
    }

    // Messages never quote an address's query, whatever it holds.
    void safeTextDropsQueries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::newRow("http error") << "Error transferring http://127.0.0.1:8080/postal/x?ServiceKey=k&srchwrd=%EC - server replied: Not Found"
                                    << "Error transferring http://127.0.0.1:8080/postal/x - server replied: Not Found";
        // A query runs up to the next blank, so the full stop after the second address goes with
        // it. Host, port and path stay, which keeps the message useful.
        QTest::newRow("two addresses") << "http://a/p?x=1 then https://b:9/q?y=ab%2fcd%2bef%3d%3d."
                                       << "http://a/p then https://b:9/q";
        QTest::newRow("bare query") << "sent /p?k=v&z=w now" << "sent /p now";
        // A question mark followed by a blank starts no query, so ordinary sentences are left
        // whole.
        QTest::newRow("question without a query") << "what? really" << "what? really";
    }

    void safeTextDropsQueries()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(SafeText(text, kKey), safe);
    }

    // Every child of the root gets an entry in children, in document order, and one that isn't an
    // address is an empty optional. One header and two addresses therefore give size 3, with the
    // first address at index 1.
    void replyWithAddresses()
    {
        const SearchReply reply = ParseSearchReply(twoAddresses());
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.children.size(), size_t(3));
        QVERIFY(!reply.children.at(0).has_value());  // the header
        QCOMPARE(reply.children.at(1)->zipCode, QStringLiteral("48094"));
        // Fields are taken by position, not by element name: the second goes to roadAddress and
        // the third to lotAddress. fieldTextIncludesInnerElements shows the same with an element
        // called x.
        QCOMPARE(reply.children.at(1)->roadAddress, QStringLiteral("부산광역시 해운대구 해운대로 1 (우동)"));
        QCOMPARE(reply.children.at(1)->lotAddress, QStringLiteral("부산광역시 해운대구 우동 123-4"));
        QCOMPARE(reply.children.at(2)->lotAddress, QStringLiteral("부산광역시 해운대구 우동 125"));
    }

    // A reply that reports N and lists nothing is still a valid reply: no error, and the header's
    // empty entry as the one child. Callers have to check has_value() before reading an entry.
    void replyWithoutAddresses()
    {
        const SearchReply reply = ParseSearchReply(
            "<NewAddressListResponse><cmmMsgHeader><successYN>N</successYN></cmmMsgHeader></NewAddressListResponse>");
        QVERIFY(reply.ok());
        QCOMPARE(reply.children.size(), size_t(1));
        QVERIFY(!reply.children.at(0).has_value());
    }

    // Deep nesting is refused by a reader that never recurses; up to the bound it reads as before.
    void deepReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::newRow("100,000 levels in a field") << nestedBomb() << true;
        // The depth is bounded outside address fields too, so a header can't be used to get past
        // it.
        QTest::newRow("100,000 levels in the header")
            << "<r><h>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</h></r>" << true;
        // With three outer elements, MaxDepth - 2 inner ones make MaxDepth + 1 levels, the first
        // depth refused. The next row makes exactly MaxDepth, which is still read.
        QTest::newRow("one level too deep") << nestedBomb(MaxDepth - 2) << true;
        QTest::newRow("at the bound") << nestedBomb(MaxDepth - 3) << false;
    }

    void deepReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        const SearchReply reply = ParseSearchReply(body);
        if (refused) {
            QCOMPARE(reply.error, address_text::replyTooDeep(MaxDepth));
            // A refusal leaves no partial result behind, even though the outer elements had been
            // opened before the bound was reached.
            QVERIFY(reply.children.empty());
        } else {
            QVERIFY2(reply.ok(), qPrintable(reply.error));
            QCOMPARE(reply.children.size(), size_t(1));
            QCOMPARE(reply.children.at(0)->zipCode, QString());
        }
    }

    // A field's text includes that of the elements inside it, as before.
    void fieldTextIncludesInnerElements()
    {
        // The text is joined in document order across the inner element: 4, 80 and 94 give 48094.
        const SearchReply reply = ParseSearchReply("<r><newAddressList><zipNo>4<b>80</b>94</zipNo><x>road</x></newAddressList></r>");
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.children.at(0)->zipCode, QStringLiteral("48094"));
        QCOMPARE(reply.children.at(0)->roadAddress, QStringLiteral("road"));
    }

    // A reply in code page 949, named in the declaration or the header, under any of its names; the
    // extended syllables (똠) come through, which plain EUC-KR tables lack.
    void replyInAnotherEncoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("road");  // empty: a message instead
        // Puts an ASCII declaration, or none, before a body encoded in code page 949. The address
        // sits in the second field, so it is read as roadAddress.
        const auto cp949Body = [](const char* declaration) {
            return QByteArray(declaration)
                + QByteArray::fromStdString(cp949::encode(QStringLiteral(
                    "<r><h/><newAddressList><zipNo>48094</zipNo><rn>부산광역시 해운대구 똠방로 1 (우동)</rn></newAddressList></r>")));
        };
        const QString road = QStringLiteral("부산광역시 해운대구 똠방로 1 (우동)");
        QTest::newRow("declared EUC-KR") << cp949Body("<?xml version=\"1.0\" encoding=\"EUC-KR\"?>") << QByteArray("text/xml") << road;
        QTest::newRow("declared ks_c_5601-1987") << cp949Body("<?xml version='1.0' encoding='ks_c_5601-1987'?>") << QByteArray() << road;
        QTest::newRow("header CP949, no declaration") << cp949Body("") << QByteArray("text/xml; charset=CP949") << road;
        QTest::newRow("header euc-kr in quotes") << cp949Body("<?xml version=\"1.0\"?>") << QByteArray("text/xml;charset=\"euc-kr\"")
                                                 << road;
        // The two sources disagree and the bytes are code page 949, so the text comes out right
        // only if the document's own declaration is used over the header.
        QTest::newRow("header says UTF-8, document says EUC-KR")
            << cp949Body("<?xml version=\"1.0\" encoding=\"EUC-KR\"?>") << QByteArray("text/xml; charset=UTF-8") << road;
        // Takes off the 38-byte declaration and puts the same one back, which gives the bytes of
        // twoAddresses() again.
        QTest::newRow("UTF-8 as declared") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + twoAddresses().mid(38)
                                           << QByteArray("text/xml") << QStringLiteral("부산광역시 해운대구 해운대로 1 (우동)");
        // Without a declaration the header's UTF-8 applies, and bytes that don't fit it must give
        // an error rather than replacement characters in an address.
        QTest::newRow("header says UTF-8, bytes are not") << cp949Body("") << QByteArray("text/xml; charset=UTF-8") << QString();
        QTest::newRow("unknown encoding") << cp949Body("<?xml version=\"1.0\" encoding=\"x-nowhere\"?>") << QByteArray() << QString();
    }

    void replyInAnotherEncoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, road);
        const SearchReply reply = ParseSearchReply(body, contentType);
        if (road.isEmpty()) {
            QVERIFY(!reply.ok());
            QVERIFY2(reply.error.startsWith(QStringLiteral("XML: 응답")), qPrintable(reply.error));
            return;
        }
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        // Checked before at(1), so a short reply fails the test here instead of throwing.
        QVERIFY(reply.children.size() >= 2);
        QCOMPARE(reply.children.at(1)->roadAddress, road);
    }

    // The html row fails because br is never closed. The row cut at 300 bytes ends inside the
    // first address's third field, so an address that was already begun must not make the reply
    // count as good.
    void replyNotXml_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html><body>Service Unavailable<br></body></html>");
        QTest::newRow("text") << QByteArray("SERVICE KEY IS NOT REGISTERED");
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
        // District is passed explicitly because the helper defaults to Road; the request line
        // below must then end in dong. The blank in the search word stays a plus on the wire, as
        // QUrl leaves that character alone.
        const SearchReply reply = search(http, QStringLiteral("도로 1"), SearchKind::District);
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(http.lastRequestLine(),
                 "GET " + kPath + "?ServiceKey=ab%2Fcd%2Bef%3D%3D&srchwrd=%EB%8F%84%EB%A1%9C+1&searchSe=dong HTTP/1.1");
        QCOMPARE(http.lastHeader("Content-Type"), QByteArray("application/json"));
        QCOMPARE(reply.children.size(), size_t(3));
    }

    // The mode is stored as an int and cast back in the test. The last row's body repeats the raw
    // key, so an error that quotes the body has to mask it.
    void failuresCarryNoKey_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << int(LoopbackHttp::Mode::Reply) << 500 << QByteArray("<error/>");
        QTest::newRow("404") << int(LoopbackHttp::Mode::Reply) << 404 << QByteArray("missing");
        QTest::newRow("closed") << int(LoopbackHttp::Mode::Close) << 0 << QByteArray();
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
        // Errors from the client carry this prefix, whether they come from the network, the HTTP
        // status or the parser. The tests below get the same prefix through postalFailed.
        QVERIFY2(reply.error.startsWith(QStringLiteral("우편번호 검색 실패: ")), qPrintable(reply.error));
        QVERIFY2(!reply.error.contains(QStringLiteral("ab/cd")) && !reply.error.contains(QStringLiteral("ab%2"), Qt::CaseInsensitive),
                 qPrintable(reply.error));
        QVERIFY(!http.requests.isEmpty());  // Qt sends a GET once more when the first connection closes
    }

    void silentServerTimesOut()
    {
        LoopbackHttp http;
        http.setMode(LoopbackHttp::Mode::Silent);
        // A timeout of one second keeps the test short, and the helper still waits up to six, so
        // the error compared is the client's own and not "no end".
        const SearchReply reply = search(http, QStringLiteral("우동"), SearchKind::Road, 1);
        QCOMPARE(reply.error, address_text::postalFailed(address_text::postalTimedOut(1)));
    }

    void hugeReplyRefused()
    {
        LoopbackHttp http;
        // The tags add 7 bytes to the MaxReplyBytes + 10 of filler, so the body is 17 bytes over
        // the limit. It is well-formed XML, so size is the one reason to refuse it.
        http.setReply(200, "<r>" + QByteArray(Client::MaxReplyBytes + 10, 'x') + "</r>");
        const SearchReply reply = search(http, QStringLiteral("우동"));
        QCOMPARE(reply.error, address_text::postalFailed(address_text::postalTooLarge(Client::MaxReplyBytes)));
    }

    // The nested-element bomb from a real server ends as a message, not a crash.
    void nestedBombFromTheServer()
    {
        LoopbackHttp http;
        http.setReply(200, nestedBomb());
        // The body of about 0.7 MB has to stay below MaxReplyBytes; otherwise the size limit would
        // answer first and the depth check would not be reached.
        QCOMPARE(search(http, QStringLiteral("우동")).error, address_text::postalFailed(address_text::replyTooDeep(MaxDepth)));
    }

    void eucKrReplyFromTheServer()
    {
        LoopbackHttp http;
        // The content type names no charset, so the declaration alone tells the client how to read
        // the body.
        http.setReply(200, "<?xml version=\"1.0\" encoding=\"EUC-KR\"?>" + QByteArray::fromStdString(cp949::encode(QString::fromUtf8(twoAddresses().mid(38)))),
                      "text/xml");
        const SearchReply reply = search(http, QStringLiteral("우동"));
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.children.size(), size_t(3));
        QCOMPARE(reply.children.at(2)->lotAddress, QStringLiteral("부산광역시 해운대구 우동 125"));
    }

    // A redirect to another server (another port of the same host counts) is not followed: the other
    // server never hears of the key, and the message quotes neither query nor key.
    void redirectToAnotherServerIsNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("301") << 301;
        QTest::newRow("307") << 307;
    }

    void redirectToAnotherServerIsNotFollowed()
    {
        QFETCH(int, status);
        // The second server comes first because its port goes into the redirect target. Its 500
        // reply would give a different error if the client did follow.
        LoopbackHttp other;
        other.setReply(500, "<error/>");
        LoopbackHttp http;
        // The target repeats the key in lower-case and upper-case escapes, so a message quoting
        // the Location would show one of them. The expected error has host and port alone.
        http.setRedirect("http://127.0.0.1:" + QByteArray::number(other.port()) + kPath + "?ServiceKey=ab%2fcd%2bef%3d%3d&next="
                             + QByteArray("ab%2Fcd%2Bef%3D%3D"),
                         -1, status);
        const SearchReply reply = search(http, QStringLiteral("우동"));
        QVERIFY(other.requests.isEmpty());
        QCOMPARE(reply.error, address_text::postalFailed(address_text::postalRedirectedElsewhere(QStringLiteral("127.0.0.1:%1").arg(other.port()))));
    }

    // On the same server a redirect is followed, a bounded number of times; what a failure says
    // carries no query either.
    void redirectOnTheSameServer()
    {
        LoopbackHttp http;
        http.setReply(200, twoAddresses());
        // The target is a path without a host, so it resolves to the same server. The one redirect
        // is followed by the normal reply, which makes two requests in all.
        http.setRedirect(kPath + "?ServiceKey=ab%2fcd%2bef%3d%3d&srchwrd=x&searchSe=road", 1);
        SearchReply reply = search(http, QStringLiteral("우동"));
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        QCOMPARE(reply.children.size(), size_t(3));
        QCOMPARE(http.requests.size(), 2);

        LoopbackHttp loop;
        // This server keeps redirecting to itself, so the search ends only through the client's
        // own limit, and the error must name that limit.
        loop.setRedirect(kPath + "?ServiceKey=ab%2fcd%2bef%3d%3d&again=1");
        reply = search(loop, QStringLiteral("우동"));
        QVERIFY(!reply.ok());
        QVERIFY2(!reply.error.contains(QLatin1Char('?')) && !reply.error.contains(QStringLiteral("ab%2"), Qt::CaseInsensitive)
                     && !reply.error.contains(QStringLiteral("ab/cd")),
                 qPrintable(reply.error));
        QCOMPARE(reply.error, address_text::postalFailed(address_text::postalTooManyRedirects(http_redirect::MaxRedirects)));
        // The first request, the redirects followed, and at most one GET that Qt sends again on a
        // connection the server closed.
        QVERIFY2(loop.requests.size() <= 2 + http_redirect::MaxRedirects, QByteArray::number(loop.requests.size()));
    }

    void noHostConfigured()
    {
        Client client;
        QSignalSpy spy(&client, &Client::finished);
        // search() accepts the request even with an empty host; the error arrives through finished
        // like other failures. wait() counts only signals that come after it starts, so finished
        // must not be emitted from within search().
        QVERIFY(client.search({QString(), 80, 10, kKey}, QStringLiteral("우동"), SearchKind::Road));
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.at(0).at(0).value<SearchReply>().error, address_text::postalFailed(address_text::postalNotConfigured()));
    }
};

// QTEST_MAIN creates the application object that the network code and the spies' event loops need.
// The .moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PostalTest)
#include "PostalTest.moc"
