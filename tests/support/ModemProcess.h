#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

// A Hayes modem in a process of its own (modem_process.py) at the far end of a
// pseudo-terminal: it runs on whatever share of the machine the system gives it, and sees the
// program's close of the port (DTR dropped) only if it looks while the port is closed.
// Python 3 runs it; Valid() is false where it did not start.
class ModemProcess {
public:
    // The modem's guard time around the escape sequence (register S12).
    explicit ModemProcess(int guardMs)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { ReadTold(); });
        process.start(QStringLiteral("python3"),
                      {QStringLiteral(TELVANTA_SOURCE_DIR "/tests/support/modem_process.py"),
                       QString::number(guardMs)});
        if (!QTest::qWaitFor([this] { return !path.isEmpty() || process.state() == QProcess::NotRunning; },
                             10000))
            process.kill();
    }
    ~ModemProcess()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(2000))
            process.kill();
        process.waitForFinished(2000);
    }
    ModemProcess(const ModemProcess&) = delete;
    ModemProcess& operator=(const ModemProcess&) = delete;

    bool Valid() const { return !path.isEmpty(); }
    QString PortPath() const { return path; }
    // The modem answers the dial it carries out as a data line: CONNECT at 9600 bit/s.
    void Connect() { process.write("connect\n"); }
    // In data mode, as far as the modem has told.
    bool Online() const { return online; }
    // The command lines the modem took, without CR.
    const QStringList& Lines() const { return lines; }
    void ClearLines() { lines.clear(); }

private:
    void ReadTold()
    {
        while (process.canReadLine()) {
            const QString told = QString::fromLatin1(process.readLine()).trimmed();
            if (told.startsWith(QLatin1String("port ")))
                path = told.mid(5);
            else if (told.startsWith(QLatin1String("line ")))
                lines.append(told.mid(5));
            else if (told == QLatin1String("online"))
                online = true;
            else if (told == QLatin1String("onhook"))
                online = false;
        }
    }

    QProcess process;
    QString path;
    QStringList lines;
    bool online = false;
};
