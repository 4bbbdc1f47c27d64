/*
 * Drives HttpClient against a TestHttpServer on the loopback address, or against a raw socket, and
 * checks the exact HTTP/1.0 request it writes. Each get must end in exactly one pageReceived or
 * one requestFailed, or in no report at all after abort. Each broken case must leave a given
 * Failure in failure(). pageReceived carries the address as given, the status, the headers and the
 * body, in that order. Limits are set process-wide through setDefaultLimits as connect time and
 * reply time in milliseconds, then a byte cap, so init saves them and cleanup restores them around
 * a fresh listening server.
 */
#include "TestHttpServer.h"
#include "common/TestRegistry.h"
#include "platform/HttpClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The HTTP/1.0 client: the request it sends, one report per request, and
// every way a request can end without a page.
class HttpClientTest : public QObject {
    Q_OBJECT
    TestHttpServer* server = nullptr;
    // These are the limits as found before the test. cleanup restores them because
    // setDefaultLimits changes them for every client made later.
    HttpClient::Limits saved;

    // host() yields the address together with the port, so the URL reaches this test's server.
    QString address(const QString& pathAndQuery) const
    {
        return QStringLiteral("http://") + server->host() + pathAndQuery;
    }

private slots:
    // A new server per test means its requests, connections and responder start fresh.
    void init()
    {
        saved = HttpClient::defaultLimits();
        server = new TestHttpServer;
        QVERIFY(server->listen());
    }
    // cleanup runs after every test function, including failed ones, so the limits never leak into
    // the next test.
    void cleanup()
    {
        HttpClient::setDefaultLimits(saved);
        delete server;
        server = nullptr;
    }

    // Exactly three headers follow the request line. Host names the port because it is not 80, and
    // the blank line ends the request with no body.
    void sendsExactlyTheRequestLineAndHeaders()
    {
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        client.get(address(QStringLiteral("/seek/cache_details.aspx?wp=GC1F00D")));
        QTRY_COMPARE(pages.size(), 1);
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(server->requests.first(),
                 QByteArray("GET /seek/cache_details.aspx?wp=GC1F00D HTTP/1.0\r\n"
                            "Accept: */*\r\n"
                            "Accept-Language: en\r\n"
                            "Host: 127.0.0.1:")
                     + QByteArray::number(server->port()) + "\r\n\r\n");
    }

    void requestForAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("request");
        const QByteArray tail = "Accept: */*\r\nAccept-Language: en\r\n";
        // Port 80 is left out of Host.
        QTest::newRow("port 80 is not named") << "http://example.org/a?b=c"
                                              << "GET /a?b=c HTTP/1.0\r\n" + tail + "Host: example.org\r\n\r\n";
        // An empty path is sent as "/".
        QTest::newRow("no path") << "http://example.org" << "GET / HTTP/1.0\r\n" + tail + "Host: example.org\r\n\r\n";
        QTest::newRow("blank in the query is escaped")
            << "http://example.org/x?wp=GC 1" << "GET /x?wp=GC%201 HTTP/1.0\r\n" + tail + "Host: example.org\r\n\r\n";
        // The escaped CR LF stays escaped, so the query cannot end the request line, while the
        // blank still becomes %20.
        QTest::newRow("line break cannot start a header")
            << "http://example.org/x?wp=GC1%0D%0AX-Evil: 1"
            << "GET /x?wp=GC1%0D%0AX-Evil:%201 HTTP/1.0\r\n" + tail + "Host: example.org\r\n\r\n";
        // An empty expected request marks an address that requestFor refuses: another scheme, no
        // host, or not a network address.
        QTest::newRow("https is not spoken") << "https://example.org/" << QByteArray();
        QTest::newRow("no host") << "http:///path" << QByteArray();
        QTest::newRow("not an address") << "javascript:alert(1)" << QByteArray();
    }
    void requestForAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, request);
        QCOMPARE(HttpClient::requestFor(QUrl(address)), request);
    }

    void deliversTheReplyOnceWhateverItsStatus_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200") << TestHttpServer::page("<p>hi</p>") << 200 << QByteArray("<p>hi</p>");
        QTest::newRow("404 with a body") << TestHttpServer::page("gone", 404) << 404 << QByteArray("gone");
        QTest::newRow("redirect is not followed")
            << QByteArray("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\n\r\nmoved") << 302
            << QByteArray("moved");
        QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 200 OK\nX: y\n\nbody") << 200 << QByteArray("body");
        QTest::newRow("bytes past Content-Length are dropped")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbodyEXTRA") << 200 << QByteArray("body");
        QTest::newRow("empty body") << QByteArray("HTTP/1.0 204 No Content\r\n\r\n") << 204 << QByteArray();
    }
    void deliversTheReplyOnceWhateverItsStatus()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Every request gets the same canned reply.
        server->responder = [reply](const QByteArray&) { return reply; };
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        const QString where = address(QStringLiteral("/p"));
        client.get(where);
        // The client reports busy as soon as get returns, before any byte has come back.
        QVERIFY(client.isBusy());
        QTRY_COMPARE(pages.size(), 1);
        // Waiting 50 ms after the first page gives a second report time to show up before the
        // count is checked again.
        QTest::qWait(50);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(failures.size(), 0);
        // A single connection, together with the 302 row, shows that Location is not followed.
        QCOMPARE(server->connections, 1);
        // Argument 0 is the address string as passed to get, 1 is the status and 3 is the body;
        // argument 2 holds the headers.
        QCOMPARE(pages.first().at(0).toString(), where);
        QCOMPARE(pages.first().at(1).toInt(), status);
        QCOMPARE(pages.first().at(3).toByteArray(), body);
        // Once the report is out, the client is free for a new get.
        QVERIFY(!client.isBusy());
    }

    void headersAreHandedOver()
    {
        server->responder = [](const QByteArray&) {
            // X-Two's value carries blanks on both sides.
            return QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nX-Two:  spaced \r\n\r\nx");
        };
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        client.get(address(QStringLiteral("/")));
        QTRY_COMPARE(pages.size(), 1);
        const auto headers = pages.first().at(2).value<HttpClient::Headers>();
        // Header names match regardless of case, and the value loses the blanks around it; a
        // missing header gives a null array.
        QCOMPARE(HttpClient::headerValue(headers, "content-type"), QByteArray("text/html; charset=utf-8"));
        QCOMPARE(HttpClient::headerValue(headers, "X-Two"), QByteArray("spaced"));
        QVERIFY(HttpClient::headerValue(headers, "Location").isNull());
    }

    // Replies that are not a whole HTTP reply end the request as failed.
    void brokenRepliesFail_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<HttpClient::Failure>("failure");
        const auto unreadable = HttpClient::Failure::UnreadableReply;
        // An empty reply is told apart from every other broken reply. The rest share
        // UnreadableReply: a first line that is not a status line, headers cut short, 11 body
        // bytes against a Content-Length of 100, and a status line without a number.
        QTest::newRow("closed without a byte") << QByteArray() << HttpClient::Failure::ClosedWithoutReply;
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << unreadable;
        QTest::newRow("cut off in the headers") << QByteArray("HTTP/1.0 200 OK\r\nContent-Ty") << unreadable;
        QTest::newRow("body shorter than announced")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly a part") << unreadable;
        QTest::newRow("no status code") << QByteArray("HTTP/1.0 OK\r\n\r\nbody") << unreadable;
    }
    void brokenRepliesFail()
    {
        QFETCH(QByteArray, reply);
        QFETCH(HttpClient::Failure, failure);
        server->responder = [reply](const QByteArray&) { return reply; };
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        client.get(address(QStringLiteral("/")));
        QTRY_COMPARE(failures.size(), 1);
        QTest::qWait(50);
        QCOMPARE(pages.size(), 0);
        QCOMPARE(failures.size(), 1);
        QVERIFY(!client.isBusy());
        // failure() keeps the cause after requestFailed has been emitted.
        QCOMPARE(client.failure(), failure);
    }

    void aServerThatNeverAnswersTimesOut()
    {
        // The reply limit is 300 ms against a 2 s connect limit, so only the reply limit can end a
        // request to a server that accepts the connection and then stays silent.
        HttpClient::setDefaultLimits({2000, 300, 8 * 1024 * 1024});
        server->mode = TestHttpServer::Mode::Silent;
        HttpClient client;
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        QElapsedTimer clock;
        clock.start();
        client.get(address(QStringLiteral("/")));
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 3000);
        // The check allows 50 ms below the 300 ms limit.
        QVERIFY(clock.elapsed() >= 250);
        // Argument 1 of requestFailed is a message; here it mentions the reply.
        QVERIFY(failures.first().at(1).toString().contains(QLatin1String("reply")));
        QCOMPARE(client.failure(), HttpClient::Failure::NoTimelyReply);
        // The request was sent once and not repeated after the time-out.
        QCOMPARE(server->requests.size(), 1);
    }

    void aReplyThatNeverEndsTimesOut()
    {
        HttpClient::setDefaultLimits({2000, 300, 8 * 1024 * 1024});
        // The server keeps the connection open after its reply, so the client never sees the reply
        // end and the 300 ms reply limit ends the request with no page.
        server->closeAfterReply = false;
        server->responder = [](const QByteArray&) { return TestHttpServer::page("<html><span id=\"CacheName\">"); };
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        client.get(address(QStringLiteral("/")));
        // Waiting for the request first shows the connection was made before the failure came.
        QTRY_COMPARE(server->requests.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 3000);
        QCOMPARE(pages.size(), 0);
    }

    // A listener whose queue is full drops further connection attempts
    // unanswered: the connect time-out ends the request.
    void aConnectionThatIsNeverMadeTimesOut()
    {
        // The socket listens with a backlog of 0 on a port the system picks, because sin_port is
        // left 0; getsockname then reads that port back.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        QVERIFY(::listen(fd, 0) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0);
        const quint16 port = ntohs(a.sin_port);
        QTcpSocket filler;  // takes the one place in the queue
        filler.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(filler.waitForConnected(1000));

        // The connect limit is 300 ms against a 5 s reply limit, so a failure within 2.5 s can
        // only come from the connect limit.
        HttpClient::setDefaultLimits({300, 5000, 8 * 1024 * 1024});
        HttpClient client;
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        QElapsedTimer clock;
        clock.start();
        client.get(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 3000);
        QVERIFY(clock.elapsed() < 2500);
        // The message speaks of no connection.
        QVERIFY(failures.first().at(1).toString().contains(QLatin1String("no connection")));
        QCOMPARE(client.failure(), HttpClient::Failure::NoTimelyConnection);
        ::close(fd);
    }

    void aRefusedConnectionFails()
    {
        // This port belonged to a server that is then deleted, so connecting to it is refused. A
        // new server is made so cleanup still has one to delete.
        const quint16 port = server->port();
        delete server;  // nothing listens there now
        server = new TestHttpServer;
        QVERIFY(server->listen());
        HttpClient client;
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        client.get(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 5000);
        // A refused connection counts as Unreachable, not as a time-out.
        QCOMPARE(client.failure(), HttpClient::Failure::Unreachable);
    }

    void aReplyBeyondTheCapFails()
    {
        // The cap is 64 KiB, and the 1 MiB body is far past it.
        HttpClient::setDefaultLimits({15000, 60000, 64 * 1024});
        server->responder = [](const QByteArray&) { return TestHttpServer::page(QByteArray(1024 * 1024, 'x')); };
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        client.get(address(QStringLiteral("/")));
        QTRY_COMPARE(failures.size(), 1);
        QVERIFY(failures.first().at(1).toString().contains(QLatin1String("larger")));
        // The failure is TooLarge, and no page follows it even 50 ms later.
        QCOMPARE(client.failure(), HttpClient::Failure::TooLarge);
        QTest::qWait(50);
        QCOMPARE(pages.size(), 0);
    }

    void aReplyAtTheCapArrives()
    {
        HttpClient::setDefaultLimits({15000, 60000, 64 * 1024});
        // A body of exactly the cap arrives whole, even though the status line and headers make
        // the reply itself longer than 64 KiB.
        server->responder = [](const QByteArray&) { return TestHttpServer::page(QByteArray(64 * 1024, 'x')); };
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        client.get(address(QStringLiteral("/")));
        QTRY_COMPARE(pages.size(), 1);
        QCOMPARE(pages.first().at(3).toByteArray().size(), 64 * 1024);
    }

    void aNewRequestClosesThePreviousOne()
    {
        // Hold mode keeps each request unanswered until release. The responder answers with the
        // request line up to " HTTP/", so the body names which request it answers.
        server->mode = TestHttpServer::Mode::Hold;
        server->responder = [](const QByteArray& request) {
            return TestHttpServer::page(request.left(request.indexOf(" HTTP/")));
        };
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        client.get(address(QStringLiteral("/first")));
        QTRY_COMPARE(server->heldCount(), 1);
        // The second get is made while the first is still held, and both connections reach the
        // server.
        client.get(address(QStringLiteral("/second")));
        QTRY_COMPARE(server->heldCount(), 2);
        // Releasing both lets the first reply arrive too, yet only the second is reported and the
        // first ends without a failure.
        server->release(2);
        QTRY_COMPARE(pages.size(), 1);
        QTest::qWait(100);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(failures.size(), 0);
        QCOMPARE(pages.first().at(3).toByteArray(), QByteArray("GET /second"));
    }

    void unusableAddressesFailLaterNotInsideGet()
    {
        HttpClient client;
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        // With a scheme other than http, get returns without a report and the client stays busy.
        client.get(QStringLiteral("ftp://example.org/file"));
        QCOMPARE(failures.size(), 0);
        QVERIFY(client.isBusy());
        // The NotAnAddress failure comes later, while events are processed, and then the client is
        // free.
        QTRY_COMPARE(failures.size(), 1);
        QVERIFY(!client.isBusy());
        QCOMPARE(client.failure(), HttpClient::Failure::NotAnAddress);
    }

    void abortReportsNothing()
    {
        server->mode = TestHttpServer::Mode::Hold;
        HttpClient client;
        QSignalSpy pages(&client, &HttpClient::pageReceived);
        QSignalSpy failures(&client, &HttpClient::requestFailed);
        client.get(address(QStringLiteral("/")));
        QTRY_COMPARE(server->heldCount(), 1);
        // After abort, neither the reply released afterwards nor anything else produces a report.
        client.abort();
        server->release(1);
        QTest::qWait(100);
        QCOMPARE(pages.size() + failures.size(), 0);
    }
};

TV_TEST(HttpClientTest)
#include "tst_httpclient.moc"
