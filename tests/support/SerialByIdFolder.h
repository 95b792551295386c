#pragma once

#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder that stands in for the system's /dev/serial/by-id while it lives
// ($TELVANTA_SERIAL_BY_ID): stable names linked to devices, as the system makes them for
// USB serial adapters and moves them when a device comes back under another kernel name.
class SerialByIdFolder {
public:
    SerialByIdFolder() { environment.Set("TELVANTA_SERIAL_BY_ID", folder.path().toLocal8Bit()); }

    // The path of the stable name.
    QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    // Links the stable name to device, in place of the device it led to before; returns
    // its path.
    QString Link(const QString& name, const QString& device)
    {
        const QString path = Path(name);
        QFile::remove(path);
        if (!QFile::link(device, path))
            qFatal("cannot link %s", qPrintable(path));
        return path;
    }

private:
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/telvanta-by-id-XXXXXX")};
    ScopedEnvironment environment;
};
