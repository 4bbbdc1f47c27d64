#include "LookupSupport.h"
#include "TestHttpServer.h"
#include "common/TestRegistry.h"
#include "details/core/PageText.h"
#include "details/core/WebInfo.h"
#include "platform/Database.h"
#include "records/Global_variables.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace gv = Global_variables;

// Cache pages in the character set they are written in: the one the
// Content-Type header names, else the page's <meta> tag, else UTF-8; the
// numeric character references of the fields; NUL bytes. Checked in the row
// the lookup stores.
class PageCharsetTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<ServiceScope> site;

    // A cache page with the given fields, as bytes; meta goes into its head.
    // bodyStart opens its body.
    static QByteArray page(const QByteArray& meta, const QByteArray& name, const QByteArray& shortText,
                           const QByteArray& longText, const QByteArray& hint, const QByteArray& bodyStart = {})
    {
        return "<html>\n<head>" + meta + "<title>GC1F00D</title></head>\n<body>\n" + bodyStart +
               "<h2><span id=\"CacheName\">" + name + "</span></h2>\n"
               "<div><span id=\"ShortDescription\">" + shortText + "</span></div>\n"
               "<div><span id=\"LongDescription\">" + longText + "<b>more</b></span></div>\n"
               "<p>Additional Hints</p>\n<div><span id=\"Hints\" class=\"displayMe\">" + hint + "</span></div>\n"
               "</body>\n</html>\n";
    }
    static QByteArray reply(const QByteArray& contentType, const QByteArray& body)
    {
        return "HTTP/1.0 200 OK\r\nContent-Type: " + contentType + "\r\n\r\n" + body;
    }

private slots:
    void init()
    {
        QVERIFY(openLibraryAndSite(dir, server, site));
    }
    void cleanup()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        site.reset();
        server.reset();
        gv::theDatabase.reset();
        dir.reset();
    }

    // Where the name of a page's charset is found, and where not.
    void charsetNames_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("meta");
        QTest::newRow("header") << QByteArray("text/html; charset=ISO-8859-1") << QByteArray() << QByteArray("iso-8859-1")
                                << QByteArray();
        QTest::newRow("header, quoted, blanks") << QByteArray("text/html ;  Charset = \"Windows-1252\"")
                                                << QByteArray() << QByteArray("windows-1252") << QByteArray();
        QTest::newRow("header, other parameter first") << QByteArray("text/html; q=1; charset=utf-8") << QByteArray()
                                                       << QByteArray("utf-8") << QByteArray();
        QTest::newRow("header without charset") << QByteArray("text/html; charsetx") << QByteArray() << QByteArray()
                                                << QByteArray();
        QTest::newRow("meta charset, single quotes") << QByteArray() << QByteArray("<head><meta charset='latin1'/>")
                                                     << QByteArray() << QByteArray("latin1");
        QTest::newRow("http-equiv") << QByteArray()
                                    << QByteArray("<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html;charset=KOI8-R\">")
                                    << QByteArray() << QByteArray("koi8-r");
        QTest::newRow("first naming meta") << QByteArray()
                                           << QByteArray("<meta name=\"x\"><meta charset=\"cp1252\"><meta charset=\"utf-8\">")
                                           << QByteArray() << QByteArray("cp1252");
        QTest::newRow("not a meta tag") << QByteArray() << QByteArray("<metadata charset=\"latin1\">") << QByteArray()
                                        << QByteArray();
        // Browsers look for the tag in the first 1,024 bytes, wherever it stands.
        QTest::newRow("in the body, in the first bytes")
            << QByteArray() << QByteArray("<head></head><body><meta charset=\"latin1\">") << QByteArray()
            << QByteArray("latin1");
        QTest::newRow("in the body, beyond the first bytes")
            << QByteArray() << "<head></head><body>" + QByteArray(1010, ' ') + "<meta charset=\"latin1\">"
            << QByteArray() << QByteArray();
        QTest::newRow("in a long head") << QByteArray() << "<head>" + QByteArray(2000, ' ') + "<meta charset=\"cp1252\">"
                                        << QByteArray() << QByteArray("cp1252");
    }
    void charsetNames()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, meta);
        QCOMPARE(PageText::charsetOfContentType(contentType), header);
        QCOMPARE(PageText::charsetOfMeta(page), meta);
    }

    void fieldsAreStoredAsThePageMeantThem_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<QString>("hint");

        // ISO-8859-1 by the header: é ü ß as single bytes; 0x92 is the
        // apostrophe there, as browsers read such pages.
        QTest::newRow("Latin-1 by header")
            << reply("text/html; charset=ISO-8859-1",
                     page("", "Caf\xE9 an der M\xFChle", "Stra\xDF" "e zum Br\xFC" "ckle ",
                          "Don\x92t miss the view ", "Haqre qre Oe\xFC" "pxr"))
            << QString::fromUtf8("Café an der Mühle") << QString::fromUtf8("Straße zum Brückle ")
            << QString::fromUtf8("Don’t miss the view ") << QString::fromUtf8("under der br\u00fccke");
        QTest::newRow("Latin-1 by quoted header")
            << reply("text/html;charset=\"latin1\"", page("", "Ol\xE9", "", "", ""))
            << QString::fromUtf8("Olé") << "" << "" << "";
        // windows-1252 by the http-equiv meta tag: curly quotes, the euro
        // sign and a dash in 0x80-0x9F.
        QTest::newRow("windows-1252 by meta")
            << reply("text/html",
                     page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
                          "\x93" "Caf\xE9" "\x94 \x96 Mill", "Costs \x80" "2 ", "", "\x91gerr\x92"))
            << QString::fromUtf8("“Café” – Mill") << QString::fromUtf8("Costs €2 ") << ""
            << QString::fromUtf8("‘tree’");
        // Every spelling of ISO-8859-1 that a converter takes is read as
        // windows-1252, as the files are: no sign of 0x80-0x9F becomes an
        // invisible control code.
        for (const char* label : {"ISO8859_1", "ISO_8859_1", "latin-1", "l1", "ms-ansi", "us-ascii"})
            QTest::addRow("%s by header", label)
                << reply("text/html; charset=" + QByteArray(label),
                         page("", "\x93" "Caf\xE9\x94 \x96 \x80" "5 \x85", "Stra\xDF" "e \x84" "A\x93 ", "", "\x91gerr\x92"))
                << QString::fromUtf8("“Café” – €5 …") << QString::fromUtf8("Straße „A“ ") << ""
                << QString::fromUtf8("‘tree’");
        QTest::newRow("latin-1 by meta")
            << reply("text/html", page("<meta charset=\"latin-1\">", "\x93Sch\xF6n\x94 \x99", "", "", ""))
            << QString::fromUtf8("“Schön” ™") << "" << "" << "";
        QTest::newRow("Latin-1 by meta charset")
            << reply("text/html", page("<META CHARSET=iso-8859-1>", "Sch\xF6n", "", "", ""))
            << QString::fromUtf8("Schön") << "" << "" << "";
        // The header decides over the page's own tag.
        QTest::newRow("header before meta")
            << reply("text/html; charset=utf-8",
                     page("<meta charset=\"windows-1252\">", "Caf\xC3\xA9", "", "", ""))
            << QString::fromUtf8("Café") << "" << "" << "";
        QTest::newRow("no charset: UTF-8")
            << reply("text/html", page("", "Caf\xC3\xA9 \xE2\x80\x9C" "A\xE2\x80\x9D", "", "", ""))
            << QString::fromUtf8("Café “A”") << "" << "" << "";
        // Without a name, bytes that are not UTF-8 are windows-1252, as
        // browsers read them; UTF-8 stays UTF-8.
        QTest::newRow("no charset, windows-1252 bytes")
            << reply("text/html", page("", "Caf\xE9 \x93Loc\x94", "Stra\xDF" "e ", "Don\x92t ", "Oe\xFC" "pxr"))
            << QString::fromUtf8("Café “Loc”") << QString::fromUtf8("Straße ") << QString::fromUtf8("Don’t ")
            << QString::fromUtf8("br\u00fccke");
        // A meta tag just inside the body still names the charset; one far
        // into the body does not.
        QTest::newRow("meta after body, in the first bytes")
            << reply("text/html", page("", "Sch\xC3\xB6n", "", "", "", "<meta charset=\"windows-1252\">"))
            << QString::fromUtf8("Sch\u00c3\u00b6n") << "" << "" << "";
        QTest::newRow("meta after body, beyond the first bytes")
            << reply("text/html",
                     page("", "Sch\xC3\xB6n", "", "", "", QByteArray(1100, ' ') + "<meta charset=\"windows-1252\">"))
            << QString::fromUtf8("Schön") << "" << "" << "";
        QTest::newRow("no charset, windows-1252 meta after body")
            << reply("text/html", page("", "Caf\xE9", "", "", "", "<meta charset=\"windows-1252\">"))
            << QString::fromUtf8("Café") << "" << "" << "";
        // Bytes that do not fit the page's own label are read as unlabelled
        // ones: nothing stored becomes U+FFFD.
        QTest::newRow("UTF-8 label, windows-1252 bytes")
            << reply("text/html; charset=utf-8", page("", "Caf\xE9", "Stra\xDF" "e ", "", ""))
            << QString::fromUtf8("Café") << QString::fromUtf8("Straße ") << "" << "";
        QTest::newRow("UTF-8 meta, windows-1252 bytes")
            << reply("text/html", page("<meta charset=\"utf-8\">", "Caf\xE9", "", "", ""))
            << QString::fromUtf8("Café") << "" << "" << "";
        // A UTF-8 byte order mark is a label too: bytes behind it that are
        // not UTF-8 are read as if it were not there.
        QTest::newRow("UTF-8 mark, windows-1252 bytes")
            << reply("text/html", "\xEF\xBB\xBF" + page("", "Caf\xE9 \x93Loc\x94", "Stra\xDF" "e ", "Don\x92t ", "Oe\xFC" "pxr"))
            << QString::fromUtf8("Café “Loc”") << QString::fromUtf8("Straße ") << QString::fromUtf8("Don’t ")
            << QString::fromUtf8("br\u00fccke");
        QTest::newRow("UTF-8 mark, Latin-1 header and bytes")
            << reply("text/html; charset=ISO-8859-1", "\xEF\xBB\xBF" + page("", "Caf\xE9", "Stra\xDF" "e ", "", ""))
            << QString::fromUtf8("Café") << QString::fromUtf8("Straße ") << "" << "";
        QTest::newRow("UTF-8 mark, UTF-8 label, windows-1252 bytes")
            << reply("text/html; charset=utf-8", "\xEF\xBB\xBF" + page("<meta charset=\"utf-8\">", "Caf\xE9", "", "", ""))
            << QString::fromUtf8("Café") << "" << "" << "";
        // The mark decides over a header label that its UTF-8 bytes also fit.
        QTest::newRow("UTF-8 mark, UTF-8 bytes, Latin-1 header")
            << reply("text/html; charset=ISO-8859-1", "\xEF\xBB\xBF" + page("", "Caf\xC3\xA9", "", "", ""))
            << QString::fromUtf8("Café") << "" << "" << "";
        QTest::newRow("unknown charset: UTF-8")
            << reply("text/html; charset=x-no-such-charset", page("", "Caf\xC3\xA9", "", "", ""))
            << QString::fromUtf8("Café") << "" << "" << "";
        // NUL bytes are no text: none is stored.
        QTest::newRow("NUL bytes")
            << reply("text/html", page("", QByteArray("Fern\0 Glade", 11), QByteArray("a\0b ", 4),
                                       QByteArray("\0\0c ", 4), QByteArray("q\0r", 3)))
            << "Fern Glade" << "ab " << "c " << "de";
        // Numeric character references, decimal and hexadecimal, and one
        // escaped once more, as the file readers decode them.
        QTest::newRow("numeric references")
            << reply("text/html", page("", "Caf&#233; &#xE9;&#XFC; &amp;#233;", "&#8220;A&#8221; &#0; ",
                                       "&#x1F600; ", "&#233;"))
            << QString::fromUtf8("Café éü é") << QString::fromUtf8("“A” &#0; ")
            << QString::fromUtf8("\U0001F600 ") << QString::fromUtf8("é");
    }
    // The stored cache after a lookup whose reply is response.
    GeocacheRef lookUp(const QByteArray& response)
    {
        server->responder = [response](const QByteArray&) { return response; };
        if (!insertCache(undetailedCache()))
            return nullptr;
        const GeocacheRef cache = listedCaches().value(0);
        if (!cache)
            return nullptr;
        cache->thewebInfo = WebInfo::create(cache);
        if (!QTest::qWaitFor([&] { return cache->infoLoaded && !cache->thewebInfo; }))
            return nullptr;
        const GeocacheRef stored = storedCache(QStringLiteral("GC1F00D"));
        if (stored)
            stored->loadDetails();
        return stored;
    }

    void fieldsAreStoredAsThePageMeantThem()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, name);
        QFETCH(QString, shortText);
        QFETCH(QString, longText);
        QFETCH(QString, hint);
        const GeocacheRef stored = lookUp(response);
        QVERIFY(stored);
        QCOMPARE(stored->name, name);
        QCOMPARE(stored->shortdescription, shortText);
        QCOMPARE(stored->longdescription, longText);
        QCOMPARE(stored->hint, hint);
        for (const QString& field : {stored->name, stored->shortdescription, stored->longdescription, stored->hint})
            QVERIFY(!field.contains(QChar(0)) && !field.contains(QChar::ReplacementCharacter));
    }

    // Numeric references in a page's fields, read as HTML reads them.
    void referencesAreReadAsHtml_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("146: windows-1252's quote") << QByteArray("Don&#146;t") << QString::fromUtf8("Don’t");
        QTest::newRow("hex 92") << QByteArray("Don&#x92;t") << QString::fromUtf8("Don’t");
        QTest::newRow("128 and 151") << QByteArray("&#128;5 &#151; ok") << QString::fromUtf8("€5 — ok");
        QTest::newRow("129: none there") << QByteArray("a&#129;b") << QString::fromUtf8("ab");
        QTest::newRow("without semicolon") << QByteArray("Caf&#233 au lait&#x21") << QString::fromUtf8("Café au lait!");
        // A reference ends after its digits: a ";" later in the text stays.
        QTest::newRow("semicolon later") << QByteArray("Br&#252cke is 5 km; then left")
                                         << QString::fromUtf8("Brücke is 5 km; then left");
        QTest::newRow("hex, semicolon later") << QByteArray("Caf&#xE9 au lait; &#x2019s;")
                                              << QString::fromUtf8("Café au lait; ’s;");
        QTest::newRow("escaped once more") << QByteArray("Don&amp;#146;t") << QString::fromUtf8("Don’t");
        QTest::newRow("160 and beyond as they are") << QByteArray("&#160;&#8217;") << QString::fromUtf8(" ’");
        // A reference that names no character is kept as written: no
        // U+FFFD takes its place in the stored field.
        QTest::newRow("no character")
            << QByteArray("a&#0;b&#1114112;c&#xD800;d&#;e&#x;f&#")
            << QString::fromUtf8("a&#0;b&#1114112;c&#xD800;d&#;e&#x;f&#");
    }
    void referencesAreReadAsHtml()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, stored);
        const GeocacheRef cache = lookUp(reply("text/html; charset=utf-8", page("", field, field + " ", "", "")));
        QVERIFY(cache);
        QCOMPARE(cache->name, stored);
        QCOMPARE(cache->shortdescription, stored + " ");
    }
};

TV_TEST(PageCharsetTest)
#include "tst_pagecharset.moc"
