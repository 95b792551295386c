#include "platform/requests/SingleInstance.h"

#include "platform/files/AdvisoryLock.h"
#include "platform/files/PrivateFolder.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A message is one line; a peer that sends more than this without a line end is cut off.
// A link passed on a command line is far shorter (the system takes 128 KiB an argument).
constexpr qsizetype kMaxMessageBytes = 1024 * 1024;
// The exchange of a hand-over, one line each: the launch sends its message; the running
// copy answers kWait while it is still starting up, then kOffer; the launch confirms with
// kGo, and only then does the copy carry the message out. A launch that hears nothing
// within kAnswerTimeoutMs takes the copy as hung (stopped, or stuck in a long task) and
// gives up, closing its end, so a copy that reads the message later drops it.
const QByteArray kWait = QByteArrayLiteral("wait\n");
const QByteArray kOffer = QByteArrayLiteral("ok\n");
const QByteArray kGo = QByteArrayLiteral("go\n");
constexpr int kAnswerTimeoutMs = 2000;
// Well within the launch's patience, so a busy moment of the copy does not make it give up.
constexpr int kWaitIntervalMs = 1000;
// A copy that has just taken the lock listens a moment later; a launch tries again.
constexpr int kConnectRetryMs = 50;
// How many names the lock may take, for lock files that cannot be opened.
constexpr int kLockNames = 3;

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

// The effective user of the process at the other end of a connected local socket: seen from
// the listening end, the one that connected; seen from the connecting end, the one that
// listens (the system notes each when it connects or starts listening).
std::optional<uid_t> PeerUser(const QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0
        || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

bool PeerIsThisUser(const QLocalSocket& socket)
{
    return PeerUser(socket) == ::geteuid();
}

QString UserName(std::optional<uid_t> user)
{
    return user ? QString::number(*user) : QStringLiteral("unknown");
}

void Tell(const QString& text)
{
    std::fprintf(stderr, "Telvanta: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

} // namespace

// One later launch's connection, from its message to the end of the exchange.
class SingleInstance::Incoming : public QObject {
public:
    Incoming(SingleInstance& instance, QLocalSocket* socket)
        : QObject(&instance), m_instance(instance), m_socket(socket)
    {
        socket->setParent(this);
        m_waiting.setInterval(kWaitIntervalMs);
        connect(&m_waiting, &QTimer::timeout, this, [this] { Answer(kWait); });
        connect(socket, &QLocalSocket::readyRead, this, &Incoming::Read);
        connect(socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
        Read();
    }

    // The copy now takes messages: one held is offered to its launch.
    void Offer()
    {
        if (m_state != State::Held)
            return;
        m_waiting.stop();
        m_state = State::Offered;
        Answer(kOffer);
    }

private:
    enum class State { Reading, Held, Offered };

    void Read()
    {
        while (m_socket->canReadLine()) {
            const QByteArray line = m_socket->readLine(kMaxMessageBytes + 1);
            if (!line.endsWith('\n'))
                return Drop();
            if (m_state == State::Reading) {
                m_message = Unescaped(QString::fromUtf8(line.chopped(1)));
                m_state = State::Held;
                if (m_instance.m_taking) {
                    Offer();
                } else {
                    Answer(kWait);
                    m_waiting.start();
                }
            } else if (m_state == State::Offered && line == kGo) {
                m_state = State::Reading;
                CarryOut(std::exchange(m_message, QString()));
            } else {
                return Drop();
            }
        }
        if (m_socket->bytesAvailable() > kMaxMessageBytes)
            Drop();
    }

    // After this read is over: what the message does may run event loops of its own, in
    // which this connection may end.
    void CarryOut(const QString& message)
    {
        QMetaObject::invokeMethod(
            &m_instance, [instance = &m_instance, message] { emit instance->MessageReceived(message); },
            Qt::QueuedConnection);
    }

    void Answer(const QByteArray& line)
    {
        m_socket->write(line);
        m_socket->flush();
    }

    void Drop()
    {
        m_waiting.stop();
        m_socket->abort();
        deleteLater();
    }

    SingleInstance& m_instance;
    QLocalSocket* m_socket;
    QTimer m_waiting;
    State m_state = State::Reading;
    QString m_message;
};

SingleInstance::SingleInstance(const QString& bundleIdentifier, const QString& directory, QObject* parent)
    : QObject(parent)
    , m_directory(directory)
    , m_baseName(bundleIdentifier.toLower())
    , m_socketName(SocketName(0))
{
}

QString SingleInstance::LockName(int step) const
{
    return step == 0 ? m_baseName + QStringLiteral(".lock")
                     : m_baseName + QStringLiteral("-%1.lock").arg(step + 1);
}

QString SingleInstance::SocketName(int step) const
{
    return step == 0 ? m_baseName + QStringLiteral(".socket")
                     : m_baseName + QStringLiteral("-%1.socket").arg(step + 1);
}

SingleInstance::~SingleInstance()
{
    // The socket file goes (through the folder's descriptor, still open) before the lock.
    delete m_server;
}

QString SingleInstance::DefaultDirectory()
{
    // Made when missing, as Qt makes it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (PrivateFolder::Open(runtime))
        return runtime;
    // Named after the user, so each user's copies find each other; one that someone else
    // made first is refused at the start (PrivateFolder), never used.
    QString temporary = QDir::tempPath();
    // Qt gives none for a $TMPDIR that is not there; the start then names it.
    if (temporary.isEmpty())
        temporary = qEnvironmentVariable("TMPDIR");
    return temporary + QStringLiteral("/telvanta-%1").arg(::geteuid());
}

bool SingleInstance::FolderIsPrivate()
{
    if (m_folder)
        return true;
    QString problem;
    m_folder = PrivateFolder::Open(m_directory, &problem);
    if (m_folder)
        return true;
    RunAlone(QStringLiteral("the folder %1 cannot keep the single-instance lock (%2)")
                 .arg(m_directory, problem));
    return false;
}

QString SingleInstance::ShownPath(const QString& name) const
{
    return QDir(m_directory).filePath(name);
}

std::optional<uid_t> SingleInstance::SocketFileOfAnotherUser() const
{
    // Only the owner tells: a file of this user's that is no socket is what a copy that
    // died left, which the copy taking over is about to remove.
    struct stat status {};
    if (::fstatat(m_folder->Descriptor(), QFile::encodeName(m_socketName).constData(), &status,
                  AT_SYMLINK_NOFOLLOW) != 0
        || status.st_uid == ::geteuid())
        return std::nullopt;
    return status.st_uid;
}

void SingleInstance::RunAlone(const QString& reason)
{
    m_runsAlone = true;
    Tell(reason + QStringLiteral(": this copy runs on its own, and neither hands links over nor takes them"));
}

bool SingleInstance::IsAnotherCopyRunning()
{
    if (m_lock && m_lock->IsLocked())
        return false;
    if (m_runsAlone || !FolderIsPrivate())
        return false;
    QStringList problems;
    for (int step = 0; step < kLockNames; ++step) {
        auto lock = std::make_unique<AdvisoryLock>(m_folder->Descriptor(), LockName(step));
        switch (lock->TryLock()) {
        case AdvisoryLock::Outcome::Taken:
            m_lock = std::move(lock);
            m_socketName = SocketName(step);
            Listen();
            return false;
        case AdvisoryLock::Outcome::Held:
            m_socketName = SocketName(step);
            return true;
        case AdvisoryLock::Outcome::Failed:
            break;
        }
        problems.append(QStringLiteral("%1: %2").arg(ShownPath(LockName(step)), lock->Problem()));
        if (step + 1 < kLockNames)
            Tell(QStringLiteral("the single-instance lock %1 cannot be opened (%2); %3 is tried instead")
                     .arg(ShownPath(LockName(step)), lock->Problem(), LockName(step + 1)));
    }
    m_lockProblem = problems.join(QStringLiteral("; "));
    RunAlone(QStringLiteral("no single-instance lock can be made (%1)").arg(m_lockProblem));
    return false;
}

void SingleInstance::Listen()
{
    // We hold the lock, so a socket file left here belongs to a copy that died.
    ::unlinkat(m_folder->Descriptor(), QFile::encodeName(m_socketName).constData(), 0);
    auto* server = new QLocalServer(this);
    // Bound through the folder's descriptor, so the address is short whatever the folder's
    // path and cannot be led elsewhere. No socket options: the private folder keeps everyone
    // else out already, and with them Qt would make a folder of its own beside the socket,
    // by name.
    if (!server->listen(m_folder->Entry(m_socketName))) {
        Tell(QStringLiteral("no socket can be made at %1 (%2): this copy runs, but takes no links "
                            "from later launches; a later launch with a link carries it out itself")
                 .arg(ShownPath(m_socketName), server->errorString()));
        delete server;
        return;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

void SingleInstance::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (PeerIsThisUser(*socket)) {
            new Incoming(*this, socket);
            continue;
        }
        // Closed before anything it sent is read.
        Tell(QStringLiteral("refused a hand-over from a process of user %1, not this user")
                 .arg(UserName(PeerUser(*socket))));
        socket->abort();
        socket->deleteLater();
    }
}

void SingleInstance::TakeMessages()
{
    m_taking = true;
    for (QObject* child : children()) {
        if (auto* incoming = dynamic_cast<Incoming*>(child))
            incoming->Offer();
    }
}

SingleInstance::Delivery SingleInstance::SendMessage(const QString& message)
{
    if (m_runsAlone || !FolderIsPrivate())
        return Delivery::NotOurs;
    const QByteArray line = Escaped(message).toUtf8() + '\n';
    if (line.size() > kMaxMessageBytes)
        return Delivery::NotTaken;
    // The exchange runs in a loop of its own, so a running copy in this same process (a
    // test) answers as well as one in another.
    QLocalSocket socket;
    QEventLoop exchange;
    QTimer patience;
    patience.setSingleShot(true);
    patience.setInterval(kAnswerTimeoutMs);
    bool connected = false;
    bool confirmed = false;
    bool delivered = false;
    std::optional<QString> notOurs;
    const auto connectToOurs = [&] {
        if (const std::optional<uid_t> owner = SocketFileOfAnotherUser()) {
            notOurs = QStringLiteral("%1 belongs to user %2, not this user")
                          .arg(ShownPath(m_socketName))
                          .arg(*owner);
            exchange.quit();
            return;
        }
        socket.connectToServer(m_folder->Entry(m_socketName));
    };
    const auto confirmationWritten = [&] {
        if (confirmed && socket.bytesToWrite() == 0) {
            delivered = true;
            exchange.quit();
        }
    };
    connect(&patience, &QTimer::timeout, &exchange, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::connected, &exchange, [&] {
        if (!PeerIsThisUser(socket)) {
            notOurs = QStringLiteral("a process of user %1, not this user, listens at %2")
                          .arg(UserName(PeerUser(socket)), ShownPath(m_socketName));
            exchange.quit();
            return;
        }
        connected = true;
        socket.write(line);
    });
    connect(&socket, &QLocalSocket::readyRead, &exchange, [&] {
        // Nothing goes to an end that is not this user's, not even a confirmation.
        if (!connected)
            return;
        while (!confirmed && socket.canReadLine()) {
            const QByteArray answer = socket.readLine();
            if (answer == kWait) {
                patience.start();
                continue;
            }
            if (answer != kOffer) {
                exchange.quit();
                return;
            }
            // Confirmed only while this launch still waits: once it has given up, the
            // copy hears nothing more and drops the message.
            confirmed = true;
            socket.write(kGo);
            socket.flush();
            confirmationWritten();
        }
    });
    connect(&socket, &QLocalSocket::bytesWritten, &exchange, confirmationWritten);
    connect(&socket, &QLocalSocket::errorOccurred, &exchange, [&](QLocalSocket::LocalSocketError error) {
        const bool notListening = error == QLocalSocket::ServerNotFoundError
            || error == QLocalSocket::ConnectionRefusedError;
        if (!connected && notListening && patience.isActive()) {
            QTimer::singleShot(kConnectRetryMs, &exchange, connectToOurs);
            return;
        }
        exchange.quit();
    });
    patience.start();
    QTimer::singleShot(0, &exchange, connectToOurs);
    exchange.exec(QEventLoop::ExcludeUserInputEvents);
    socket.abort();
    if (notOurs) {
        RunAlone(*notOurs);
        return Delivery::NotOurs;
    }
    if (delivered)
        return Delivery::Taken;
    if (!connected) {
        RunAlone(QStringLiteral("no copy listens at %1").arg(ShownPath(m_socketName)));
        return Delivery::NoListener;
    }
    return Delivery::NotTaken;
}
