#pragma once

// A small HTTP server on 127.0.0.1 for the lookup tests: counts each
// connection, records each request and answers it as told (a reply and a
// close, silence, a reply held back until released, or a close before any
// request).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Reply,   // answer with responder(request) and close
        Silent,  // read the request, never answer, never close
        Hold,    // keep the connection until release() answers it
        Refuse,  // close each connection at once, before its request
    };

    Mode mode = Mode::Reply;
    // The bytes sent back for a request (the whole request as received).
    std::function<QByteArray(const QByteArray& request)> responder = [](const QByteArray&) {
        return QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html></html>");
    };
    // false: the reply is written but the connection stays open.
    bool closeAfterReply = true;
    QList<QByteArray> requests;
    int connections = 0;

    TestHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::accept);
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

    // Connections held back whose request is complete.
    int heldCount() const
    {
        int n = 0;
        for (const auto& h : m_held)
            if (h.socket && h.complete)
                ++n;
        return n;
    }

    // Answers up to n held connections, oldest first.
    void release(int n)
    {
        for (auto& h : m_held) {
            if (n <= 0)
                break;
            if (!h.socket || !h.complete || h.answered)
                continue;
            answer(h.socket, h.request);
            h.answered = true;
            --n;
        }
    }

    // Answers the held connections whose request holds part.
    void releaseWhere(const QByteArray& part)
    {
        for (auto& h : m_held) {
            if (h.socket && h.complete && !h.answered && h.request.contains(part)) {
                answer(h.socket, h.request);
                h.answered = true;
            }
        }
    }

    // Every connection ever accepted, closed abruptly.
    void dropAll()
    {
        for (auto& h : m_held)
            if (h.socket)
                h.socket->abort();
    }

    // Reply helpers.
    static QByteArray page(const QByteArray& body, int status = 200)
    {
        return "HTTP/1.0 " + QByteArray::number(status) + " Whatever\r\nContent-Type: text/html\r\n\r\n" + body;
    }

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray request;
        bool complete = false;
        bool answered = false;
    };

    void accept()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++connections;
            if (mode == Mode::Refuse) {
                s->abort();
                s->deleteLater();
                continue;
            }
            m_held.append({s, {}, false, false});
            const int index = int(m_held.size()) - 1;
            connect(s, &QTcpSocket::readyRead, this, [this, index] { readFrom(index); });
        }
    }

    void readFrom(int index)
    {
        Held& h = m_held[index];
        if (!h.socket)
            return;
        h.request += h.socket->readAll();
        if (h.complete || !h.request.contains("\r\n\r\n"))
            return;
        h.complete = true;
        requests.append(h.request);
        if (mode == Mode::Reply) {
            answer(h.socket, h.request);
            h.answered = true;
        }
    }

    void answer(QTcpSocket* s, const QByteArray& request)
    {
        s->write(responder(request));
        if (closeAfterReply)
            s->disconnectFromHost();  // after the written bytes have gone
    }

    QTcpServer m_server;
    QList<Held> m_held;
};
