/*
 * Runs one HTTP/1.0 GET at a time. get() builds the request text, opens a socket and starts both
 * timers; onConnected writes the request. onReadyRead gathers bytes into m_reply, finding the
 * header end and holding to the header and body caps. onClosed parses the whole reply once the
 * server closes. Every failure goes through fail(), which does nothing unless m_busy, so only the
 * first ending of a request is reported. m_generation lets a deferred failLater() see that a later
 * get() or abort() has replaced its request.
 */
#include "platform/HttpClient.h"

#include <QTcpSocket>
#include <QUrl>

namespace {

// The constructor copies this into each new client, so changing it later leaves existing clients'
// limits alone.
HttpClient::Limits s_defaultLimits;

// A reply whose header lines run longer than this without their blank end
// line is no reply this client reads.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// Where the headers end (the first byte after the blank line), or -1. Bare LF
// line ends are taken too.
qsizetype headerEndIn(const QByteArray& reply)
{
    const qsizetype crlf = reply.indexOf("\r\n\r\n");
    const qsizetype lf = reply.indexOf("\n\n");
    // Whichever blank line comes first ends the headers. In "A\n\nB\r\n\r\n" the bare LF pair at
    // index 1 wins, giving 3.
    if (crlf >= 0 && (lf < 0 || crlf + 2 <= lf))
        return crlf + 4;
    if (lf >= 0)
        return lf + 2;
    return -1;
}

// Only printable ASCII without spaces passes, because a space, CR, LF or control byte would end
// the request line early or add a header line; an empty value is refused.
bool isRequestSafe(const QByteArray& bytes)
{
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    return !bytes.isEmpty();
}

struct ParsedReply {
    int status = 0;
    HttpClient::Headers headers;
    QByteArray body;
    QString error;  // empty when the reply is whole
    // Only an empty reply changes this to ClosedWithoutReply; every other error keeps
    // UnreadableReply.
    HttpClient::Failure failure = HttpClient::Failure::UnreadableReply;
};

ParsedReply parseReply(const QByteArray& reply, qsizetype headerEnd)
{
    ParsedReply r;
    if (reply.isEmpty()) {
        r.error = QStringLiteral("the connection closed without a reply");
        r.failure = HttpClient::Failure::ClosedWithoutReply;
        return r;
    }
    if (!reply.startsWith("HTTP/") && !reply.startsWith("http/")) {
        r.error = QStringLiteral("the reply is not HTTP");
        return r;
    }
    if (headerEnd < 0) {
        r.error = QStringLiteral("the reply was cut off in its headers");
        return r;
    }
    // Lines are split on LF only; the trimmed() calls below drop the CR of CR LF lines. Index 0 is
    // the status line.
    const QList<QByteArray> lines = reply.left(headerEnd).split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = statusLine.split(' ');
    bool ok = false;
    // "HTTP/1.0 404 Not Found" gives parts[1] "404". A status that is missing, not a number or
    // outside 100 to 999 is refused.
    r.status = parts.size() >= 2 ? parts.at(1).toInt(&ok) : 0;
    if (!ok || r.status < 100 || r.status > 999) {
        r.error = QStringLiteral("the reply has no status");
        return r;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a name before a colon, the blank end line among them, are skipped rather
        // than refused.
        if (line.isEmpty() || colon <= 0)
            continue;
        r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    r.body = reply.mid(headerEnd);
    // Without Content-Length, the body is whatever arrived before the close; a length that will
    // not parse or is negative is ignored in the same way.
    const QByteArray length = HttpClient::headerValue(r.headers, "Content-Length");
    if (!length.isNull()) {
        bool lengthOk = false;
        const qint64 declared = length.toLongLong(&lengthOk);
        if (lengthOk && declared >= 0) {
            // A body shorter than announced was cut off: a page cut short
            // must not pass for the whole page.
            if (r.body.size() < declared) {
                r.error = QStringLiteral("the reply was cut off");
                return r;
            }
            // Bytes past the declared length are dropped: a length of 5 with the body "helloXY"
            // keeps "hello".
            r.body.truncate(declared);
        }
    }
    return r;
}

}  // namespace

// Both timers are single-shot and each ends the request through fail(), which ignores them once
// the client is no longer busy.
HttpClient::HttpClient(QObject* parent) : QObject(parent), m_limits(s_defaultLimits)
{
    m_connectTimer.setSingleShot(true);
    m_totalTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] {
                fail(Failure::NoTimelyConnection,
                     QStringLiteral("no connection within %1 s").arg(m_limits.connectTimeoutMs / 1000.0));
            });
    connect(&m_totalTimer, &QTimer::timeout, this,
            [this] {
                fail(Failure::NoTimelyReply,
                     QStringLiteral("no whole reply within %1 s").arg(m_limits.totalTimeoutMs / 1000.0));
            });
}

// Lets go of a socket still open without reporting anything, so a destroyed client emits nothing.
HttpClient::~HttpClient() { release(); }

HttpClient::Limits HttpClient::defaultLimits() { return s_defaultLimits; }

void HttpClient::setDefaultLimits(const Limits& limits) { s_defaultLimits = limits; }

QByteArray HttpClient::requestFor(const QUrl& url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return {};
    // An IPv6 literal host contains colons and must be bracketed in the Host line, so ::1 becomes
    // [::1].
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    // Port 80 is the default and is left out of Host; any other port is appended.
    const int port = url.port(80);
    if (port != 80)
        host += ':' + QByteArray::number(port);
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    if (!isRequestSafe(host) || !isRequestSafe(target) || url.host().isEmpty())
        return {};
    return "GET " + target + " HTTP/1.0\r\n"
           "Accept: */*\r\n"
           "Accept-Language: en\r\n"
           "Host: " + host + "\r\n"
           "\r\n";
}

QByteArray HttpClient::headerValue(const Headers& headers, const QByteArray& name)
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second.isNull() ? QByteArray("") : h.second;
    return {};
}

void HttpClient::get(const QString& address)
{
    // Ends any request in flight silently; together with the bump below, this makes any pending
    // failLater() of the old request stale.
    abort();
    ++m_generation;
    m_busy = true;
    m_address = address;
    m_reply.clear();
    m_headerEnd = -1;

    const QUrl url(address.trimmed());
    m_request = requestFor(url);
    if (m_request.isEmpty()) {
        // Deferred to the event loop so that the failure handler never runs inside get().
        failLater(Failure::NotAnAddress, QStringLiteral("not an address this client can fetch"));
        return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &HttpClient::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpClient::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpClient::onClosed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A server closing the connection is the normal end of a reply, so that error goes to
        // onClosed and not to fail.
        if (error == QAbstractSocket::RemoteHostClosedError)
            onClosed();
        else if (m_socket)
            fail(Failure::Unreachable, m_socket->errorString());
    });
    // The total timer starts together with the connect timer, so time spent connecting counts
    // against the total as well.
    m_connectTimer.start(m_limits.connectTimeoutMs);
    m_totalTimer.start(m_limits.totalTimeoutMs);
    m_socket->connectToHost(url.host(), quint16(url.port(80)));
}

void HttpClient::abort()
{
    release();
    m_busy = false;
    ++m_generation;
}

void HttpClient::release()
{
    m_connectTimer.stop();
    m_totalTimer.stop();
    if (m_socket) {
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        // Disconnecting first keeps abort() from sending disconnected or errorOccurred into this
        // client's slots. deleteLater is used because this may run inside one of the socket's own
        // signals.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void HttpClient::onConnected()
{
    m_connectTimer.stop();
    if (m_socket)
        m_socket->write(m_request);
}

// True only while no blank line has been found and more than 64 KiB has already arrived.
bool HttpClient::headersTooLong() const { return m_headerEnd < 0 && m_reply.size() > kMaxHeaderBytes; }

void HttpClient::onReadyRead()
{
    if (!m_socket)
        return;
    const qint64 cap = m_limits.maxBodyBytes;
    while (m_socket && m_socket->bytesAvailable() > 0) {
        // Never hold more than the cap allows, however much the server sends.
        const qint64 room = (m_headerEnd < 0 ? kMaxHeaderBytes + cap : m_headerEnd + cap) - m_reply.size() + 1;
        // At least one byte is read so the loop still makes progress, and at most 256 KiB per
        // read.
        const QByteArray chunk = m_socket->read(qMax<qint64>(1, qMin<qint64>(room, 256 * 1024)));
        if (chunk.isEmpty())
            break;
        m_reply.append(chunk);
        // The search runs again over the whole reply after each chunk, because the blank line may
        // straddle two chunks.
        if (m_headerEnd < 0)
            m_headerEnd = headerEndIn(m_reply);
        if (headersTooLong()) {
            fail(Failure::UnreadableReply, QStringLiteral("the reply's headers are too long"));
            return;
        }
        // Only body bytes count against the cap; header bytes are limited separately by
        // kMaxHeaderBytes.
        if (m_headerEnd >= 0 && m_reply.size() - m_headerEnd > cap) {
            fail(Failure::TooLarge, QStringLiteral("the reply is larger than %1 bytes").arg(cap));
            return;
        }
    }
}

void HttpClient::onClosed()
{
    if (!m_socket)
        return;
    // Reading what is still buffered may itself fail the request and clear m_socket.
    onReadyRead();  // what is still buffered belongs to the reply
    if (!m_socket)
        return;      // the read ended the request
    // The request is over before the handlers run, so they may call get() or deleteLater().
    release();
    m_busy = false;
    const ParsedReply r = parseReply(m_reply, m_headerEnd);
    m_reply.clear();
    // A copy is taken because a handler may start a new get(), which overwrites m_address.
    const QString address = m_address;
    if (!r.error.isEmpty()) {
        m_failure = r.failure;
        Event_RequestFailed(address, r.error);
        return;
    }
    Event_PageReceived(address, r.status, r.headers, r.body);
}

void HttpClient::fail(Failure kind, const QString& reason)
{
    // Timers, socket errors and late failLater calls all arrive here; once the request has ended,
    // they are ignored.
    if (!m_busy)
        return;
    m_failure = kind;
    release();
    m_busy = false;
    m_reply.clear();
    Event_RequestFailed(m_address, reason);
}

void HttpClient::failLater(Failure kind, const QString& reason)
{
    const quint64 generation = m_generation;
    // If get() or abort() ran before this queued call, the generation no longer matches and the
    // stale failure is dropped.
    QTimer::singleShot(0, this, [this, generation, kind, reason] {
        if (generation == m_generation)
            fail(kind, reason);
    });
}

void HttpClient::Event_PageReceived(const QString& address, int status, const Headers& headers,
                                    const QByteArray& body)
{
    emit pageReceived(address, status, headers, body);
}

void HttpClient::Event_RequestFailed(const QString& address, const QString& reason)
{
    emit requestFailed(address, reason);
}
