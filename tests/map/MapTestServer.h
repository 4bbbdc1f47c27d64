/*
 * Accepted sockets are kept in a shared list. Each socket's reads are appended until the blank
 * line that ends the headers arrives. The request is then recorded and either answered at once or,
 * while hold is set, left open, so that heldCount can count it and release can answer it in
 * arrival order.
 */
#pragma once

// A small map service on 127.0.0.1: records each request and answers it with
// responder(request) and a close, or holds it until release().

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

class MapTestServer {
public:
    std::function<QByteArray(const QByteArray&)> responder;
    bool hold = false;
    QList<QByteArray> requests;

    MapTestServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }
    // Port 0 lets the system pick a free port, which host reports.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    int heldCount() const
    {
        int n = 0;
        for (const auto& c : m_conns)
            if (c->socket && c->complete && !c->answered)
                ++n;
        return n;
    }
    void release(int n)
    {
        for (const auto& c : m_conns)
            if (n > 0 && c->socket && c->complete && !c->answered) {
                answer(*c);
                --n;
            }
    }

private:
    struct Conn {
        // The QPointer becomes null once the socket is deleted, so heldCount and release skip that
        // connection.
        QPointer<QTcpSocket> socket;
        QByteArray request;
        bool complete = false;
        bool answered = false;
    };

    void accept()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            auto conn = std::make_shared<Conn>();
            conn->socket = s;
            m_conns.append(conn);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, conn] {
                conn->request += conn->socket->readAll();
                // The complete flag keeps a request from being recorded or answered twice; a body
                // after the headers is not waited for.
                if (conn->complete || !conn->request.contains("\r\n\r\n"))
                    return;
                conn->complete = true;
                requests.append(conn->request);
                if (!hold)
                    answer(*conn);
            });
        }
    }
    void answer(Conn& c)
    {
        c.answered = true;
        // Without a responder the reply is empty, and only the close follows.
        c.socket->write(responder ? responder(c.request) : QByteArray());
        c.socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<std::shared_ptr<Conn>> m_conns;
};
