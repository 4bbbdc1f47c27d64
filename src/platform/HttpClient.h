#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

class QTcpSocket;
class QUrl;

// The program's HTTP client: one GET at a time over a plain TCP connection,
// spoken as HTTP/1.0. The request is exactly
//
//   GET <path and query> HTTP/1.0
//   Accept: */*
//   Accept-Language: en
//   Host: <host>[:<port> when not 80]
//
// with CR LF line ends. The reply is read until the server closes the
// connection and then handed over once, whatever its status; redirects are
// not followed.
//
// Every request ends exactly once, on the main thread and never inside get():
// either with Event_PageReceived or with Event_RequestFailed. A connection
// that is not made within the connect time-out, a reply that is not complete
// within the total time-out, a reply larger than the body cap, a connection
// that closes before a whole reply arrived and an address this client cannot
// fetch all end the request as failed. So no request waits for ever.
//
// A new get() closes the request in flight, which is then never reported.
// The handlers may start a new request or deleteLater() the client; they must
// not delete it directly.
class HttpClient : public QObject {
    Q_OBJECT
public:
    // Why a request ended without a reply, for words of the caller's own.
    enum class Failure {
        NotAnAddress,        // not an address this client can fetch
        Unreachable,         // the network refused or lost the connection
        NoTimelyConnection,  // no connection within the connect time-out
        NoTimelyReply,       // no whole reply within the total time-out
        ClosedWithoutReply,  // the server closed without a byte
        UnreadableReply,     // not HTTP, cut off, no status, headers too long
        TooLarge,            // a body over the cap
    };
    Q_ENUM(Failure)

    struct Limits {
        int connectTimeoutMs = 15000;
        int totalTimeoutMs = 60000;
        qint64 maxBodyBytes = 8 * 1024 * 1024;
    };
    // Header lines of a reply, names and values as sent (trimmed), in order.
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // The limits new clients start with; tests shorten them.
    static Limits defaultLimits();
    static void setDefaultLimits(const Limits& limits);
    Limits limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; }

    // Starts the GET of an "http://host[:port]/path?query" address and
    // returns at once.
    void get(const QString& address);
    // Closes the request in flight, if any; it is not reported.
    void abort();
    bool isBusy() const { return m_busy; }
    // The kind of the last request's failure; its reason says it in words.
    Failure failure() const { return m_failure; }

    // The request bytes for an address; empty when the address is not one
    // this client can fetch (not http, no host, characters that would break
    // the request line).
    static QByteArray requestFor(const QUrl& url);

    // Value of the first header of that name (compared without regard to
    // case), or a null array.
    static QByteArray headerValue(const Headers& headers, const QByteArray& name);

signals:
    void pageReceived(const QString& address, int status, const HttpClient::Headers& headers,
                      const QByteArray& body);
    void requestFailed(const QString& address, const QString& reason);

protected:
    // The reply has arrived: the server closed the connection. The default
    // emits pageReceived.
    virtual void Event_PageReceived(const QString& address, int status, const Headers& headers,
                                    const QByteArray& body);
    // The request ended without a reply. The default emits requestFailed.
    virtual void Event_RequestFailed(const QString& address, const QString& reason);

private:
    void onConnected();
    void onReadyRead();
    void onClosed();
    void fail(Failure kind, const QString& reason);
    void failLater(Failure kind, const QString& reason);
    // Stops the timers and lets go of the socket, without a report.
    void release();
    bool headersTooLong() const;

    Limits m_limits;
    QTcpSocket* m_socket = nullptr;
    Failure m_failure = Failure::Unreachable;
    QTimer m_connectTimer;
    QTimer m_totalTimer;
    QString m_address;
    QByteArray m_request;
    QByteArray m_reply;
    qsizetype m_headerEnd = -1;  // index of the body's first byte once the headers are complete
    quint64 m_generation = 0;     // tells a late report of an older request from the current one
    bool m_busy = false;
};
