#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A web server on 127.0.0.1 for one test: answers every GET with `status` and `body`, or,
// while `silent`, holds the request unanswered until AnswerHeld.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer();

    // The address of the version file on this server.
    QString Url() const;
    // An address on 127.0.0.1 where nothing listens.
    static QString ClosedPortUrl();

    int status = 200;
    QByteArray body;
    bool silent = false;
    // The head of each request received, in order.
    QList<QByteArray> requests;

    // Answers the requests held while silent.
    void AnswerHeld();

private:
    void Read(QTcpSocket* socket);
    void Answer(QTcpSocket* socket);

    QTcpServer server;
    QList<QPointer<QTcpSocket>> held;
};
