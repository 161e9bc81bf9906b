/*
 * Tests Vorlix_XmlRpc in two roles. Its static functions build a request body and read a response
 * text. An instance is a channel to a host and port that executes a method and reports the reply
 * through receivedXmlRpcData or receivedXmlRpcError. Table-driven rows give the exact bytes
 * expected for each request, and the exact value and error text expected for each response,
 * including malformed and oversized documents. channelReadsEveryResponseShape reuses the response
 * table and serves each body from a ScriptedHttpServer, so the codec and the channel must agree
 * row by row. Every channel test calls connect before execute and watches both signals with spies.
 */
#include "net/Vorlix_XmlRpc.h"
#include "support/ScriptedHttpServer.h"
#include "support/SimProcess.h"

#include "app/Vorlix_Startup.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QPoint>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// The XML-RPC codec: request bodies, response shapes, hostile documents, and the codec on a
// real channel.
class tst_xmlrpc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void requestBody_data();
    void requestBody();
    void response_data();
    void response();
    void hostileDocuments_data();
    void hostileDocuments();
    void channelReportsData();
    void channelReadsEveryResponseShape_data();
    void channelReadsEveryResponseShape();
    void channelReportsErrors_data();
    void channelReportsErrors();
};

namespace {

// The declaration every expected request body starts with; each row appends the rest.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Wraps value markup in a full methodResponse with one param. Its prefix up to "?>" is 21
// characters, which the billion-laughs row cuts off with mid(21).
QString wrapValue(const QString &value)
{
    return QStringLiteral("<?xml version=\"1.0\"?><methodResponse><params><param>%1</param></params></methodResponse>")
        .arg(value);
}

} // namespace

void tst_xmlrpc::initTestCase()
{
    // Registers the meta types before any test runs.
    Vorlix_Startup::registerMetaTypes();
}

void tst_xmlrpc::requestBody_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("parameters");
    QTest::addColumn<QByteArray>("body");

    // A call without parameters still writes an empty <params/> element.
    QTest::newRow("command") << QStringLiteral("status") << QVariantList()
                             << kDeclaration + "<methodCall><methodName>status</methodName><params/></methodCall>";
    // &, < and > in the method name come out as entities.
    QTest::newRow("markup characters are escaped")
        << QStringLiteral("kick a&b<c>d") << QVariantList()
        << kDeclaration + "<methodCall><methodName>kick a&amp;b&lt;c&gt;d</methodName><params/></methodCall>";
    // Characters within Latin-1 are expected as single bytes, not as UTF-8 sequences.
    QTest::newRow("latin-1 byte for byte") << QStringLiteral("kick J\u00e9r\u00f4me") << QVariantList()
                                           << kDeclaration + "<methodCall><methodName>kick J\xe9r\xf4me</methodName><params/></methodCall>";
    // Each character outside Latin-1 becomes one '?'. The backslash only stops the two question
    // marks from forming a trigraph in the literal.
    QTest::newRow("outside latin-1 becomes ?") << QStringLiteral("kick \u20ac\u0141") << QVariantList()
                                               << kDeclaration + "<methodCall><methodName>kick ?\?</methodName><params/></methodCall>";
    // A character beyond the Basic Multilingual Plane is two UTF-16 units in a QString, yet the
    // expected body has a single '?' for it.
    QTest::newRow("one ? per character beyond the BMP")
        << QStringLiteral("say \U0001F600 a\U0001D11Eb") << QVariantList()
        << kDeclaration + "<methodCall><methodName>say ? a?b</methodName><params/></methodCall>";

    // The keys go in as b< then a, and QVariantMap orders them by key, so the expected struct
    // lists a first.
    QVariantMap map;
    map.insert(QStringLiteral("b<"), 2);
    map.insert(QStringLiteral("a"), QStringLiteral("x&y"));
    const QDateTime when(QDate(2013, 2, 19), QTime(7, 5, 9));
    // Doubles are expected with six significant digits: 1234567.0 gives 1.23457e+06 and 1e-7 gives
    // 1e-07. Bytes come out as base64, and the date-time with no separators in the date part.
    QTest::newRow("every value type")
        << QStringLiteral("m")
        << QVariantList{true, false, 42, 0.1, 1234567.0, 1e-7, QStringLiteral("s<"), QByteArray("\x01\xff"), when,
                        map, QVariantList{1, QStringLiteral("two")}}
        << kDeclaration + "<methodCall><methodName>m</methodName><params>"
                          "<param><value><boolean>1</boolean></value></param>"
                          "<param><value><boolean>0</boolean></value></param>"
                          "<param><value><int>42</int></value></param>"
                          "<param><value><double>0.1</double></value></param>"
                          "<param><value><double>1.23457e+06</double></value></param>"
                          "<param><value><double>1e-07</double></value></param>"
                          "<param><value><string>s&lt;</string></value></param>"
                          "<param><value><base64>Af8=</base64></value></param>"
                          "<param><value><dateTime.iso8601>20130219T07:05:09</dateTime.iso8601></value></param>"
                          "<param><value><struct><member><name>a</name><value><string>x&amp;y</string></value></member>"
                          "<member><name>b&lt;</name><value><int>2</int></value></member></struct></value></param>"
                          "<param><value><array><data><value><int>1</int></value><value><string>two</string></value>"
                          "</data></array></value></param>"
                          "</params></methodCall>";
    // A QPoint has no XML-RPC tag, so its <param> element is written empty rather than dropped.
    QTest::newRow("a type without a tag is left out") << QStringLiteral("m") << QVariantList{QPoint(1, 2)}
                                                      << kDeclaration + "<methodCall><methodName>m</methodName>"
                                                                        "<params><param></param></params></methodCall>";
}

void tst_xmlrpc::requestBody()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, parameters);
    QFETCH(QByteArray, body);
    // The bytes are compared exactly, so any change in spacing, order or escaping fails.
    QCOMPARE(Vorlix_XmlRpc::toXmlRpcRequest(method, parameters), body);
}

void tst_xmlrpc::response_data()
{
    // Each row gives a full response text, the value expected and the exact error text. An empty
    // error means success.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");

    // A row with an invalid value checks only that the result is invalid, not its contents.
    const QVariant invalid;
    QTest::newRow("string") << wrapValue(QStringLiteral("<value><string>Server Status:\nname: x</string></value>"))
                            << QVariant(QStringLiteral("Server Status:\nname: x")) << QString();
    // Untyped text inside <value> reads as a string.
    QTest::newRow("text without type") << wrapValue(QStringLiteral("<value>authorized</value>"))
                                       << QVariant(QStringLiteral("authorized")) << QString();
    QTest::newRow("empty string") << wrapValue(QStringLiteral("<value><string></string></value>"))
                                  << QVariant(QString()) << QString();
    QTest::newRow("escaped text") << wrapValue(QStringLiteral("<value><string>a&amp;b&lt;c&gt;</string></value>"))
                                  << QVariant(QStringLiteral("a&b<c>")) << QString();
    QTest::newRow("int") << wrapValue(QStringLiteral("<value><int>-12</int></value>")) << QVariant(-12) << QString();
    QTest::newRow("i4") << wrapValue(QStringLiteral("<value><i4>7</i4></value>")) << QVariant(7) << QString();
    QTest::newRow("bad int") << wrapValue(QStringLiteral("<value><int>12a</int></value>")) << invalid
                             << QStringLiteral("Can't convert int text '12a' to number");
    QTest::newRow("boolean 1") << wrapValue(QStringLiteral("<value><boolean>1</boolean></value>")) << QVariant(true)
                               << QString();
    // Only the text 1 reads as true; this row expects the word true to read as false.
    QTest::newRow("boolean true is false") << wrapValue(QStringLiteral("<value><boolean>true</boolean></value>"))
                                           << QVariant(false) << QString();
    QTest::newRow("double") << wrapValue(QStringLiteral("<value><double>0.5</double></value>")) << QVariant(0.5)
                            << QString();
    // A double that doesn't parse is reported with the codec's "int text" wording. Infinity and
    // NaN get the same message.
    QTest::newRow("bad double") << wrapValue(QStringLiteral("<value><double>half</double></value>")) << invalid
                                << QStringLiteral("Can't convert int text 'half' to number");
    QTest::newRow("infinite double") << wrapValue(QStringLiteral("<value><double>inf</double></value>")) << invalid
                                     << QStringLiteral("Can't convert int text 'inf' to number");
    QTest::newRow("NaN double") << wrapValue(QStringLiteral("<value><double>nan</double></value>")) << invalid
                                << QStringLiteral("Can't convert int text 'nan' to number");
    QTest::newRow("date-time") << wrapValue(QStringLiteral("<value><dateTime.iso8601>20130219T07:05:09</dateTime.iso8601></value>"))
                               << QVariant(QDateTime(QDate(2013, 2, 19), QTime(7, 5, 9))) << QString();
    QTest::newRow("base64") << wrapValue(QStringLiteral("<value><base64>Af8=</base64></value>"))
                            << QVariant(QByteArray("\x01\xff")) << QString();
    QTest::newRow("array") << wrapValue(QStringLiteral("<value><array><data><value><int>1</int></value><value>b</value></data></array></value>"))
                           << QVariant(QVariantList{1, QStringLiteral("b")}) << QString();
    QVariantMap map;
    map.insert(QStringLiteral("k"), 1);
    map.insert(QStringLiteral("j"), QStringLiteral("v"));
    // When a struct repeats a member name, the later value replaces the earlier, so k ends as 1.
    QTest::newRow("struct, later member wins")
        << wrapValue(QStringLiteral("<value><struct><member><name>k</name><value><int>0</int></value></member>"
                                    "<member><name>j</name><value>v</value></member>"
                                    "<member><name>k</name><value><int>1</int></value></member></struct></value>"))
        << QVariant(map) << QString();
    // These three rows expect an error together with a valid empty container, and response()
    // compares both.
    QTest::newRow("array without data") << wrapValue(QStringLiteral("<value><array><value/></array></value>"))
                                        << QVariant(QVariantList()) << QStringLiteral("no data tag in array, tag value");
    QTest::newRow("struct with a stranger") << wrapValue(QStringLiteral("<value><struct><item/></struct></value>"))
                                            << QVariant(QVariantMap()) << QStringLiteral("no member tag in struct, tag item");
    QTest::newRow("member without name")
        << wrapValue(QStringLiteral("<value><struct><member><value>1</value></member></struct></value>"))
        << QVariant(QVariantMap()) << QStringLiteral("no name tag in member struct, tag value");
    QTest::newRow("unknown type") << wrapValue(QStringLiteral("<value><nil/></value>")) << invalid
                                  << QStringLiteral("unknown type: 'nil'");
    // The first child of param must be value.
    QTest::newRow("param holds no value") << wrapValue(QStringLiteral("<string>x</string>")) << invalid
                                          << QStringLiteral("first param tag is not value");
    // The fault's string becomes the error text with its newline and spaces kept, and the value is
    // invalid.
    QTest::newRow("fault") << QStringLiteral("<methodResponse><fault><value><string>no such\n  command</string></value></fault></methodResponse>")
                           << invalid << QStringLiteral("no such\n  command");
    // A long reply is read in pieces: markup and entities across the pieces' borders.
    QString longText;
    // Each line holds one &, one < and one >, so the escaped text carries three entities per line
    // across 12,000 lines.
    for (int i = 0; i < 12000; ++i)
        longText += QStringLiteral("|Banned_%1 & <%2>|\n").arg(i).arg(i * 7);
    QString longEscaped = longText;
    // & is escaped first, so the ampersands of the &lt; and &gt; written after it are not escaped
    // again.
    longEscaped.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
    QTest::newRow("long string") << wrapValue(QStringLiteral("<value><string>%1</string></value>").arg(longEscaped))
                                 << QVariant(longText) << QString();
    QTest::newRow("blanks around the string")
        << wrapValue(QStringLiteral("\n <value>\n  <string> a b </string>\n</value>\n")) << QVariant(QStringLiteral(" a b "))
        << QString();
    QTest::newRow("latin-1 text") << wrapValue(QStringLiteral("<value><string>caf\u00e9</string></value>"))
                                  << QVariant(QStringLiteral("caf\u00e9")) << QString();
    // Only the first param is read; the second one's value is ignored.
    QTest::newRow("two params, the first counts")
        << wrapValue(QStringLiteral("<value><string>one</string></value></param><param><value>two</value>"))
        << QVariant(QStringLiteral("one")) << QString();
    // Loose text beside a typed element is joined with the element's text in document order, here
    // and in the later "a b c" row.
    QTest::newRow("text beside the string") << wrapValue(QStringLiteral("<value>x<string>y</string></value>"))
                                            << QVariant(QStringLiteral("xy")) << QString();
    // The missing closing tag is reported with the parser's message even though the value came
    // before it.
    QTest::newRow("not well-formed after the value")
        << QStringLiteral("<methodResponse><params><param><value><string>x</string></value></param></params>")
        << invalid << QStringLiteral("Premature end of document.");
    QTest::newRow("empty methodResponse") << QStringLiteral("<methodResponse/>") << invalid
                                          << QStringLiteral("Element 'params' is absent in response");
    QTest::newRow("other document") << QStringLiteral("<html><body>hi</body></html>") << invalid
                                    << QStringLiteral("Element 'methodResponse' is absent in response");
    QTest::newRow("text beside the type") << wrapValue(QStringLiteral("<value>a<string>b</string>c</value>"))
                                          << QVariant(QStringLiteral("abc")) << QString();
    QTest::newRow("white space around the type")
        << wrapValue(QStringLiteral("<value>\n  <string> x </string>\n</value>")) << QVariant(QStringLiteral(" x "))
        << QString();
    // CDATA content is taken literally and comments are dropped.
    QTest::newRow("CDATA and comments") << wrapValue(QStringLiteral("<value><string><![CDATA[<a&b>]]><!-- c -->d</string></value>"))
                                        << QVariant(QStringLiteral("<a&b>d")) << QString();
    // The hexadecimal character reference is resolved to the character U+20AC next to the Latin-1
    // characters.
    QTest::newRow("latin-1 bytes and a character reference")
        << wrapValue(QStringLiteral("<value><string>J\u00e9r\u00f4me &#x20AC;</string></value>"))
        << QVariant(QStringLiteral("J\u00e9r\u00f4me \u20ac")) << QString();
    // Below the attribute limit, attributes with either quote style and an = inside a value are
    // skipped over.
    QTest::newRow("a few attributes are read past")
        << wrapValue(QStringLiteral("<value a=\"1\" b='2' c=\"=\"><string>x</string></value>"))
        << QVariant(QStringLiteral("x")) << QString();
}

void tst_xmlrpc::response()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, error);

    // The error must match exactly. The value is compared only when the row's value is valid;
    // otherwise only its invalidity is checked.
    QString actualError;
    const QVariant actual = Vorlix_XmlRpc::fromXmlRpcResponse(text, actualError);
    QCOMPARE(actualError, error);
    QCOMPARE(actual.isValid(), value.isValid());
    if (value.isValid())
        QCOMPARE(actual, value);
}

void tst_xmlrpc::channelReadsEveryResponseShape_data()
{
    // Reuses the response rows, so every response shape also goes through the channel.
    response_data();
}

void tst_xmlrpc::channelReadsEveryResponseShape()
{
    // What the channel hands up for a response body is what the codec reads in it, whichever
    // way the channel reads it.
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, error);

    // Bodies go out as Latin-1 bytes with their exact Content-Length, so the rows with accented
    // characters expect the channel to hand them up from single bytes.
    const QByteArray body = text.toLatin1();
    ScriptedHttpServer server;
    server.addReply("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
                    + "\r\n\r\n" + body);
    // The channel is pointed at the scripted server's port, and connect comes before execute.
    Vorlix_XmlRpc channel(QStringLiteral("127.0.0.1"), server.port());
    QSignalSpy data(&channel, &Vorlix_XmlRpc::receivedXmlRpcData);
    QSignalSpy errors(&channel, &Vorlix_XmlRpc::receivedXmlRpcError);
    channel.connect();
    channel.execute(QStringLiteral("status"));
    // Exactly one signal of either kind is expected for the one call.
    QTRY_COMPARE_WITH_TIMEOUT(data.count() + errors.count(), 1, 20000);
    // Only successful string values arrive as data; every other row must arrive as one error.
    if (error.isEmpty() && value.typeId() == QMetaType::QString) {
        QCOMPARE(errors.count(), 0);
        QCOMPARE(data.at(0).at(0).toString(), value.toString());
    } else {
        // Console output is text: any other value answers nothing that was asked.
        QCOMPARE(data.count(), 0);
        // simplified() collapses the fault row's newline and indent to single spaces, so that row
        // expects "XML/RPC: no such command".
        QString expected = error.simplified();
        // With no codec error, a non-string value is reported by its type name, so the int row
        // expects "Reply is not text but int". An invalid value with no error would expect
        // "Invalid response".
        if (expected.isEmpty())
            expected = value.isValid() ? QStringLiteral("Reply is not text but %1").arg(QString::fromLatin1(value.typeName()))
                                       : QStringLiteral("Invalid response");
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("XML/RPC: %1").arg(expected));
    }
}

void tst_xmlrpc::hostileDocuments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: the parser's own message

    // Every row with a DOCTYPE expects this same message, whatever the DOCTYPE holds.
    const QString noDtd = QStringLiteral("Document type definitions are not accepted");
    QString laughs = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">");
    laughs += QStringLiteral("<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">");
    // Levels 2 through 9 each reference the level below ten times, on top of lol1's ten references
    // to lol. mid(21) then drops wrapValue's own declaration, so the DOCTYPE follows the one
    // written above.
    for (int i = 2; i <= 9; ++i) {
        laughs += QStringLiteral("<!ENTITY lol%1 \"").arg(i);
        for (int j = 0; j < 10; ++j)
            laughs += QStringLiteral("&lol%1;").arg(i - 1);
        laughs += QStringLiteral("\">");
    }
    laughs += QStringLiteral("]>") + wrapValue(QStringLiteral("<value><string>&lol9;</string></value>")).mid(21);
    QTest::newRow("billion laughs") << laughs << noDtd;
    QTest::newRow("external entity")
        << QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<methodResponse><params><param><value><string>&x;</string></value></param></params></methodResponse>")
        << noDtd;
    QString deep = QStringLiteral("<methodResponse><params><param>");
    // 200,000 nested value/array/data levels with no closing tags; the expected error is about
    // depth, not about the missing ends.
    for (int i = 0; i < 200000; ++i)
        deep += QStringLiteral("<value><array><data>");
    QTest::newRow("deep nesting") << deep << QStringLiteral("Document nested too deeply");
    // Each attribute used to cost time in proportion to those before it: 30,000 took 25 s.
    QString attributes = QStringLiteral("<methodResponse><params><param><value");
    // 30,000 attributes on one value element against a limit of 8, so it must be refused by count.
    for (int i = 0; i < 30000; ++i)
        attributes += QStringLiteral(" a%1=\"\"").arg(i);
    attributes += QStringLiteral("><string>x</string></value></param></params></methodResponse>");
    QTest::newRow("attribute bomb") << attributes << QStringLiteral("An element carries more than 8 attributes");
    // 1.9 million empty values (15 MB) used to take 683 MB as a document tree.
    QString values = QStringLiteral("<methodResponse><params><param><value><array><data>");
    // 1.9 million empty values, far past the 10000-element limit named in the expected message.
    values += QStringLiteral("<value/>").repeated(1900000);
    values += QStringLiteral("</data></array></value></param></params></methodResponse>");
    QTest::newRow("node bomb") << values << QStringLiteral("Document holds more than 10000 elements");
    // The unquoted attribute values are not well-formed XML, yet the nine of them must still
    // produce the attribute-count message.
    QTest::newRow("unquoted attributes are counted too")
        << wrapValue(QStringLiteral("<value x=1 y=2 z=3 a=4 b=5 c=6 d=7 e=8 f=9>x</value>"))
        << QStringLiteral("An element carries more than 8 attributes");
    // A comment holding a tag, placed before the DOCTYPE, must not hide the DOCTYPE.
    QTest::newRow("DTD after a comment") << QStringLiteral("<!-- <x> --><!DOCTYPE r []><methodResponse/>") << noDtd;
    // 20,000 nine-attribute tags inside one comment. The only expected error is the missing
    // params, so nothing in the comment may count as attributes or elements.
    QTest::newRow("markup inside a comment is not counted")
        << QStringLiteral("<!-- ") + QStringLiteral("<v a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9>").repeated(20000)
               + QStringLiteral(" --><methodResponse/>")
        << QStringLiteral("Element 'params' is absent in response");
    // For these four rows, any non-empty parser message is accepted.
    QTest::newRow("not xml") << QStringLiteral("this is not XML <<<") << QString();
    // chopped(3) cuts the end off the closing methodResponse tag, leaving the document unclosed.
    QTest::newRow("unclosed") << wrapValue(QStringLiteral("<value><string>x</string></value>")).chopped(3) << QString();
    // XML does not allow a NUL character in text.
    QTest::newRow("NUL byte") << wrapValue(QStringLiteral("<value><string>a") + QChar(0) + QStringLiteral("b</string></value>"))
                              << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_xmlrpc::hostileDocuments()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString error;
    const QVariant value = Vorlix_XmlRpc::fromXmlRpcResponse(text, error);
    // Every hostile row must return an invalid value. Rows with an empty expected text just need
    // some error.
    QVERIFY(!value.isValid());
    if (expected.isEmpty())
        QVERIFY(!error.isEmpty());
    else
        QCOMPARE(error, expected);
}

void tst_xmlrpc::channelReportsData()
{
    SimProcess sim;
    QVERIFY2(sim.isRunning(), qPrintable(sim.errorOutput()));
    Vorlix_XmlRpc channel(sim.host(), sim.port());
    QSignalSpy data(&channel, &Vorlix_XmlRpc::receivedXmlRpcData);
    QSignalSpy errors(&channel, &Vorlix_XmlRpc::receivedXmlRpcError);
    channel.connect();
    // Two calls are queued before any reply arrives, and the checks take the replies in the order
    // they were sent.
    channel.execute(QStringLiteral("challenge"));
    channel.execute(QStringLiteral("status"));

    QTRY_COMPARE_WITH_TIMEOUT(data.count(), 2, 20000);
    // The challenge reply must be digits with an optional fractional part, e.g. 12 or 12.5.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)?$")).match(data.at(0).at(0).toString()).hasMatch());
    QCOMPARE(data.at(1).at(0).toString(), QStringLiteral("Illegal Command")); // not logged in
    QCOMPARE(errors.count(), 0);
    QCOMPARE(sim.stop(), 0);
}

void tst_xmlrpc::channelReportsErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("prefix");
    // count is how many errors one call must produce: 1 for the XML rows, 2 for the HTTP rows.
    QTest::addColumn<int>("count");

    QTest::newRow("garbage") << QStringList{QStringLiteral("--garbage")} << QStringLiteral("XML/RPC: ") << 1;
    QTest::newRow("garbage, chunked") << QStringList{QStringLiteral("--garbage"), QStringLiteral("--chunked")}
                                      << QStringLiteral("XML/RPC: ") << 1;
    QTest::newRow("oversized") << QStringList{QStringLiteral("--oversized")}
                               << QStringLiteral("HTTP: Response too large") << 2;
    QTest::newRow("refused") << QStringList() << QStringLiteral("HTTP: Connection refused") << 2;
}

void tst_xmlrpc::channelReportsErrors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, prefix);
    QFETCH(int, count);

    std::unique_ptr<SimProcess> sim;
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0;
    // With no options, a listener on a free loopback port only picks a port. It closes when this
    // block ends, so connecting there is refused.
    if (options.isEmpty()) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    } else {
        // Otherwise the simulator runs with the row's options, and the channel talks to its port.
        sim = std::make_unique<SimProcess>(options);
        QVERIFY2(sim->isRunning(), qPrintable(sim->errorOutput()));
        port = sim->port();
    }

    Vorlix_XmlRpc channel(host, port);
    QSignalSpy data(&channel, &Vorlix_XmlRpc::receivedXmlRpcData);
    QSignalSpy errors(&channel, &Vorlix_XmlRpc::receivedXmlRpcError);
    channel.connect();
    channel.execute(QStringLiteral("status"));

    // Waits up to 60 s for the expected count, then requires 100 ms without change, so a late
    // extra error fails the row.
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), count, 60000);
    QVERIFY(TestSupport::nothingHappensWithin(100, [&] { return errors.count() != count; }));
    // Each error must begin with the row's prefix. The HTTP rows give the start of the whole
    // message, not just the channel's tag.
    for (const QList<QVariant> &arguments : errors)
        QVERIFY2(arguments.at(0).toString().startsWith(prefix), qPrintable(arguments.at(0).toString()));
    // No error row may deliver data.
    QCOMPARE(data.count(), 0);
    if (sim)
        QCOMPARE(sim->stop(), 0);
}

// Runs the tests on a QCoreApplication, whose event loop the channel, the servers and the spies
// rely on.
QTEST_GUILESS_MAIN(tst_xmlrpc)
#include "tst_xmlrpc.moc"
