#pragma once

#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

// What the program writes to standard error while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        file.open();
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        ::dup2(file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { Restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QString Text()
    {
        Restore();
        file.seek(0);
        return QString::fromLocal8Bit(file.readAll());
    }

    // What was written so far, while the capture goes on (to wait for a line).
    QString SoFar()
    {
        std::fflush(stderr);
        file.seek(0);
        return QString::fromLocal8Bit(file.readAll());
    }

private:
    void Restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }

    QTemporaryFile file;
    int saved = -1;
};
