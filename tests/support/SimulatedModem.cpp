#include "support/SimulatedModem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

SimulatedModem::SimulatedModem()
{
    clock.start();
    OpenLine();
}

void SimulatedModem::OpenLine()
{
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        qFatal("openpty failed: %s", strerror(errno));
    devicePath = QString::fromLocal8Bit(name);
    // The program opens a link to the device, removed when the line goes away: a closed
    // pseudo-terminal's number is soon reused by another process, so its own path could
    // open someone else's line.
    path = QDir(linkFolder.path()).filePath(QFileInfo(linkFolder.path()).fileName());
    if (!QFile::link(devicePath, path))
        qFatal("cannot link %s", qPrintable(path));
    // Raw from the start: no echo and no line-end translation, before the program opens
    // the port and after it closes it again.
    termios attributes {};
    ::tcgetattr(slave, &attributes);
    ::cfmakeraw(&attributes);
    ::tcsetattr(slave, TCSANOW, &attributes);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The modem keeps the slave end open itself, so the line stays up while the program
    // opens and closes the port.
    notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &SimulatedModem::ReadMaster);
    closeWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (closeWatch < 0
        || ::inotify_add_watch(closeWatch, devicePath.toLocal8Bit().constData(),
                               IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)
               < 0)
        qFatal("cannot watch %s: %s", qPrintable(devicePath), strerror(errno));
    closeNotifier = std::make_unique<QSocketNotifier>(closeWatch, QSocketNotifier::Read);
    connect(closeNotifier.get(), &QSocketNotifier::activated, this, &SimulatedModem::DeviceClosed);
}

SimulatedModem::~SimulatedModem()
{
    CloseLine();
}

void SimulatedModem::Answer(const QByteArray& prefix, const QList<QByteArray>& chunks)
{
    AnswerAfter(prefix, 0, chunks);
}

void SimulatedModem::AnswerAfter(const QByteArray& prefix, int delayMs, const QList<QByteArray>& chunks)
{
    for (Rule& rule : rules) {
        if (rule.prefix.compare(prefix, Qt::CaseInsensitive) == 0) {
            rule.chunks = chunks;
            rule.delayMs = delayMs;
            return;
        }
    }
    rules.append({prefix, chunks, delayMs});
}

void SimulatedModem::LosesLinesDuring(const QByteArray& prefix)
{
    for (Rule& rule : rules) {
        if (rule.prefix.compare(prefix, Qt::CaseInsensitive) == 0)
            rule.losesLines = true;
    }
}

void SimulatedModem::Connect(const QByteArray& answer, int bitsPerSecond)
{
    JoinLine();
    // A close the event loop has not told yet came before this call: its drop of DTR must
    // not hang up the connection that follows it.
    DeviceClosed();
    dataMode = true;
    if (answer.isEmpty())
        return;
    Write(answer.left(1));
    const std::chrono::nanoseconds byteTime(10'000'000'000LL / std::max(bitsPerSecond, 1));
    lineSender = std::thread([fd = master, rest = answer.mid(1), byteTime] {
        // Each byte leaves once the bits before it have had their time on the line.
        const auto start = std::chrono::steady_clock::now();
        for (qsizetype i = 0; i < rest.size(); ++i) {
            std::this_thread::sleep_until(start + (i + 1) * byteTime);
            while (::write(fd, rest.constData() + i, 1) < 0 && errno == EINTR) {
            }
        }
    });
}

void SimulatedModem::JoinLine()
{
    if (lineSender.joinable())
        lineSender.join();
}

void SimulatedModem::DeviceClosed()
{
    char buffer[4096];
    bool closed = false;
    for (;;) {
        const ssize_t n = ::read(closeWatch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        closed = true;
    }
    // The program closed its port, which drops DTR: the modem goes on hook.
    if (closed)
        dataMode = false;
}

void SimulatedModem::OpenProber()
{
    prober = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (prober < 0)
        qFatal("the prober cannot open %s", qPrintable(path));
    proberNotifier = std::make_unique<QSocketNotifier>(prober, QSocketNotifier::Read);
    connect(proberNotifier.get(), &QSocketNotifier::activated, this, [this] {
        if (!proberReads)
            return;
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(prober, buffer, sizeof buffer);
            if (n <= 0)
                break;
            proberReceived.append(buffer, qsizetype(n));
        }
    });
}

void SimulatedModem::Send(const QList<QByteArray>& chunks)
{
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const QByteArray chunk = chunks.at(i);
        QTimer::singleShot(int(i) * kChunkGapMs, this, [this, chunk] { Write(chunk); });
    }
}

QList<QByteArray> SimulatedModem::CommandLines() const
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype cr = received.indexOf('\r'); cr >= 0; cr = received.indexOf('\r', start)) {
        lines.append(received.mid(start, cr + 1 - start));
        start = cr + 1;
    }
    return lines;
}

void SimulatedModem::ClearReceived()
{
    taken.clear();
    received.clear();
    arrivals.clear();
    answeredUpTo = 0;
}

qint64 SimulatedModem::ArrivalMs(qsizetype offset) const
{
    for (const auto& [end, ms] : arrivals) {
        if (offset < end)
            return ms;
    }
    return -1;
}

void SimulatedModem::Replug()
{
    CloseLine();
    OpenLine();
}

void SimulatedModem::CloseLine()
{
    JoinLine();
    proberNotifier.reset();
    if (prober >= 0)
        ::close(prober);
    prober = -1;
    closeNotifier.reset();
    if (closeWatch >= 0)
        ::close(closeWatch);
    closeWatch = -1;
    notifier.reset();
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
    master = -1;
    slave = -1;
    QFile::remove(path);
}

int SimulatedModem::OpenedElsewhere() const
{
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& entry : descriptors.entryInfoList(QDir::System | QDir::Files)) {
        if (entry.fileName() == QString::number(slave))
            continue;
        if (!target.isEmpty() && entry.symLinkTarget() == target)
            ++count;
    }
    return count;
}

void SimulatedModem::ReadMaster()
{
    // The program may close the port, open it again and write a command all in one turn of
    // the event loop, which then tells of the bytes before the close. A modem sees DTR low
    // for as long as the port is closed, before anything written once it is open again: the
    // close goes first. (Bytes written just before a close in the same turn count as written
    // after it; no dialogue here writes to a modem in data mode and then closes at once.)
    DeviceClosed();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, qsizetype(n));
        arrivals.append({received.size(), clock.elapsed()});
    }
    while (received.mid(answeredUpTo, 1) == "\x1b") {
        ++answeredUpTo;
        AnswerLine("\x1b");
    }
    for (qsizetype cr = received.indexOf('\r', answeredUpTo); cr >= 0;
         cr = received.indexOf('\r', answeredUpTo)) {
        // An ESC in front of a command line is a hang-up, not part of the command.
        QByteArray line = received.mid(answeredUpTo, cr - answeredUpTo);
        while (line.startsWith('\x1b'))
            line.remove(0, 1);
        answeredUpTo = cr + 1;
        AnswerLine(line);
    }
    // The escape sequence stands alone between two quiet times, without a CR.
    if (received.mid(answeredUpTo) == "+++") {
        answeredUpTo = received.size();
        AnswerLine("+++");
    }
    emit BytesReceived();
}

void SimulatedModem::AnswerLine(const QByteArray& line)
{
    const qint64 now = clock.elapsed();
    if (dataMode) {
        if (line != "+++")
            return;
        dataMode = false;
    }
    if (((losesLines && now < busyUntilMs) || now < losingUntilMs) && line != "\x1b") {
        lost.append(line);
        return;
    }
    taken.append(line);
    for (const Rule& rule : rules) {
        if (line.left(rule.prefix.size()).compare(rule.prefix, Qt::CaseInsensitive) == 0) {
            busyUntilMs = std::max(busyUntilMs, now + rule.delayMs);
            if (rule.losesLines)
                losingUntilMs = std::max(losingUntilMs, now + rule.delayMs);
            if (rule.delayMs == 0)
                Send(rule.chunks);
            else
                // A coarse timer may fire up to 5 % early, inside the time the modem is busy.
                QTimer::singleShot(rule.delayMs, Qt::PreciseTimer, this,
                                   [this, chunks = rule.chunks] { Send(chunks); });
            return;
        }
    }
}

void SimulatedModem::Write(const QByteArray& bytes)
{
    if (master < 0)
        return;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(master, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0) {
            qWarning("SimulatedModem: the line took %lld of %lld bytes; send smaller chunks",
                     qlonglong(written), qlonglong(bytes.size()));
            break;
        }
        written += n;
    }
}
