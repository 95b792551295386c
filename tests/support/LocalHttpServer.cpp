/*
 * Serves canned HTTP responses over loopback. Read waits for a complete request head, records it,
 * then passes the socket to Answer or parks it in held while silent is set. Answer frames the body
 * as delivery says and closes the connection, except for the endless body, which SendEndless
 * carries on as bytesWritten reports progress. Status, body and delivery are read when the answer
 * goes out, so a change made meanwhile applies to held requests too.
 */
#include "support/LocalHttpServer.h"

#include <QHostAddress>

LocalHttpServer::LocalHttpServer()
{
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    });
}

QString LocalHttpServer::Url() const
{
    return QStringLiteral("http://127.0.0.1:%1/versioncheck/versioncheck.txt").arg(server.serverPort());
}

QString LocalHttpServer::ClosedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close(), after which serverPort() returns 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/versioncheck/versioncheck.txt").arg(port);
}

void LocalHttpServer::Read(QTcpSocket* socket)
{
    // Peeking leaves a partial head in the socket for the next readyRead to look at again with the
    // rest.
    if (!socket->canReadLine() || !socket->peek(64 * 1024).contains("\r\n\r\n"))
        return;
    const QByteArray head = socket->readAll();
    requests.append(head.left(head.indexOf("\r\n\r\n")));
    if (silent)
        held.append(socket);
    else
        Answer(socket);
}

void LocalHttpServer::Answer(QTcpSocket* socket)
{
    switch (delivery) {
    case Delivery::Whole:
        socket->write(Head("Content-Length: " + QByteArray::number(body.size())) + body);
        bodyBytesSent += body.size();
        break;
    case Delivery::CutShort:
        // A body of 10 bytes is announced as 20, so the client sees the connection end with half
        // still due.
        socket->write(Head("Content-Length: " + QByteArray::number(2 * body.size())) + body);
        bodyBytesSent += body.size();
        break;
    case Delivery::ChunkedCutShort:
        socket->write(Head("Transfer-Encoding: chunked"));
        WriteChunk(socket, body);
        break;
    case Delivery::Endless:
        socket->write(Head("Transfer-Encoding: chunked"));
        // The next chunk goes once the last one has reached the system, so the server's own
        // buffer stays small and the client sets the pace.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { SendEndless(socket); });
        SendEndless(socket);
        return;
    }
    // Bytes still waiting are written before the socket closes.
    socket->disconnectFromHost();
}

QByteArray LocalHttpServer::Head(const QByteArray& framing) const
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n"
           "Content-Type: text/plain\r\n" + framing + "\r\n"
           "Connection: close\r\n\r\n";
}

void LocalHttpServer::WriteChunk(QTcpSocket* socket, const QByteArray& data)
{
    // Chunk sizes are hexadecimal: 26 bytes are announced as 1a.
    socket->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
    bodyBytesSent += data.size();
}

void LocalHttpServer::SendEndless(QTcpSocket* socket)
{
    // bytesWritten can come with part of a chunk still buffered; waiting for zero keeps chunks
    // from piling up.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
        return;
    // Tested between chunks, so the total can pass the limit by less than one body.
    if (bodyBytesSent >= EndlessLimit) {
        socket->disconnectFromHost();
        return;
    }
    WriteChunk(socket, body);
}

void LocalHttpServer::AnswerHeld()
{
    // A request still on its way when the test lets go (a loaded machine) is answered too.
    silent = false;
    // The QPointer is null for a socket deleted while it was held.
    for (const QPointer<QTcpSocket>& socket : std::as_const(held))
        if (socket)
            Answer(socket);
    held.clear();
}
