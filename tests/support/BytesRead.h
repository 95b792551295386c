#pragma once

#include <QFile>
#include <QList>
#include <QtGlobal>

// The bytes this process has read so far, by the read calls of all its threads (rchar of
// /proc/self/io; listings of folders are not counted); -1 where that cannot be told.
inline qint64 BytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
