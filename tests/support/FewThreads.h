#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of a program started with room for only threads threads of its own, as a
// process limit leaves it (see preload/FewThreads.cpp): every thread it starts after those
// fails as at the limit.
inline void LeaveRoomForThreads(QProcessEnvironment& environment, int threads)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TELVANTA_FEW_THREADS_LIBRARY));
    environment.insert(QStringLiteral("TELVANTA_TEST_THREADS"), QString::number(threads));
    // Under AddressSanitizer the preloaded library comes before its runtime.
    QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    sanitizer += QStringLiteral("%1verify_asan_link_order=0").arg(sanitizer.isEmpty() ? "" : ":");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer);
}
