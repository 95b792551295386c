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
    // How the body goes out.
    enum class Delivery {
        Whole,           // all of it, with its length
        CutShort,        // all of it after a head that promises twice as much, then closed
        ChunkedCutShort, // as one chunk, then closed before the chunk that ends the body
        Endless,         // in chunks, `body` again and again until the client closes
    };

    LocalHttpServer();

    // The address of the version file on this server.
    QString Url() const;
    // An address on 127.0.0.1 where nothing listens.
    static QString ClosedPortUrl();

    int status = 200;
    QByteArray body;
    Delivery delivery = Delivery::Whole;
    bool silent = false;
    // The head of each request received, in order.
    QList<QByteArray> requests;
    // The bytes of body handed to the connections so far.
    qint64 bodyBytesSent = 0;

    // Answers the requests held while silent, and ends the silence.
    void AnswerHeld();

    // An endless body ends here all the same, so that a client that never stops reading
    // cannot take the test machine's memory.
    static constexpr qint64 EndlessLimit = 256LL * 1024 * 1024;

private:
    void Read(QTcpSocket* socket);
    void Answer(QTcpSocket* socket);
    QByteArray Head(const QByteArray& framing) const;
    void WriteChunk(QTcpSocket* socket, const QByteArray& data);
    void SendEndless(QTcpSocket* socket);

    QTcpServer server;
    QList<QPointer<QTcpSocket>> held;
};
