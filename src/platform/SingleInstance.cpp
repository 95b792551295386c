#include "platform/SingleInstance.h"

#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

// A message is one line; a peer that sends more than this without a line end is cut off.
// A link passed on a command line is far shorter (the system takes 128 KiB an argument).
constexpr qsizetype kMaxMessageBytes = 1024 * 1024;
// A running copy answers each message it has read with this line. One that does not within
// the time below is taken as hung (stopped, or stuck in a long task).
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kAnswerTimeoutMs = 2000;

// Line breaks (and the backslash that marks them) travel escaped, so a message of any
// text is one line.
QString Escaped(const QString& message)
{
    QString line;
    line.reserve(message.size());
    for (const QChar c : message) {
        if (c == QLatin1Char('\\'))
            line += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else
            line += c;
    }
    return line;
}

QString Unescaped(const QString& line)
{
    QString message;
    message.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c != QLatin1Char('\\') || i + 1 == line.size()) {
            message += c;
            continue;
        }
        const QChar next = line.at(++i);
        if (next == QLatin1Char('n'))
            message += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            message += QLatin1Char('\r');
        else
            message += next;
    }
    return message;
}

} // namespace

SingleInstance::SingleInstance(const QString& bundleIdentifier, const QString& directory, QObject* parent)
    : QObject(parent)
{
    const QString base = QDir(directory).filePath(bundleIdentifier.toLower());
    m_lockPath = base + QStringLiteral(".lock");
    m_serverName = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::DefaultDirectory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

bool SingleInstance::IsAnotherCopyRunning()
{
    if (m_lock && m_lock->isLocked())
        return false;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Only a dead owner makes a lock stale, however old it is.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        Listen();
        return false;
    }
    return m_lock->error() == QLockFile::LockFailedError;
}

void SingleInstance::Listen()
{
    m_server = new QLocalServer(this);
    // Only this user's processes may hand over links.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a copy that died.
    QLocalServer::removeServer(m_serverName);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
    m_server->listen(m_serverName);
}

void SingleInstance::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        Read(socket);
    }
}

void SingleInstance::Read(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxMessageBytes + 1);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        socket->write(kAnswer);
        emit MessageReceived(Unescaped(QString::fromUtf8(line.chopped(1))));
    }
    if (socket->bytesAvailable() > kMaxMessageBytes)
        socket->abort();
}

bool SingleInstance::SendMessage(const QString& message) const
{
    const QByteArray line = Escaped(message).toUtf8() + '\n';
    if (line.size() > kMaxMessageBytes)
        return false;
    // The exchange runs in a loop of its own, so a running copy in this same process (a
    // test) answers as well as one in another.
    QLocalSocket socket;
    QEventLoop exchange;
    bool answered = false;
    connect(&socket, &QLocalSocket::connected, &socket, [&] { socket.write(line); });
    connect(&socket, &QLocalSocket::readyRead, &exchange, [&] {
        if (socket.canReadLine()) {
            answered = socket.readLine() == kAnswer;
            exchange.quit();
        }
    });
    connect(&socket, &QLocalSocket::errorOccurred, &exchange, &QEventLoop::quit);
    QTimer::singleShot(kAnswerTimeoutMs, &exchange, &QEventLoop::quit);
    socket.connectToServer(m_serverName);
    if (socket.state() != QLocalSocket::UnconnectedState)
        exchange.exec(QEventLoop::ExcludeUserInputEvents);
    socket.abort();
    return answered;
}
