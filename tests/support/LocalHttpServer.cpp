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
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/versioncheck/versioncheck.txt").arg(port);
}

void LocalHttpServer::Read(QTcpSocket* socket)
{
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
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\n"
                  "Content-Type: text/plain\r\n"
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
                  "Connection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void LocalHttpServer::AnswerHeld()
{
    for (const QPointer<QTcpSocket>& socket : std::as_const(held))
        if (socket)
            Answer(socket);
    held.clear();
}
