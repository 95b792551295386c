#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <unistd.h>

// The CPU time a process's main thread (its event loop) has used, in ms; its resolution is the
// kernel's clock tick (10 ms), so a cost is read over many rounds.
inline double MainThreadCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    // After the name: state is field 3, utime 14 and stime 15.
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}
