/*
 * Takes the kernel's figures for the calling process from Linux's /proc; both stay 0 where that
 * file cannot be opened.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <utility>

// Resident and peak resident memory of this process, in MB.
inline std::pair<double, double> MemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The tab and padding become single spaces, so parts[1] is the figure in kB: 204800
            // gives 200 MB.
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                rss = parts[1].toDouble() / 1024;
            if (parts.size() >= 2 && parts[0] == "VmHWM:")
                peak = parts[1].toDouble() / 1024;
        }
    }
    return {rss, peak};
}
