#include "platform/system/ProgramQuery.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <memory>
#include <utility>

namespace ProgramQuery {

namespace {

// How long the end of the application waits for a killed program to be gone; the kernel
// ends one at once unless it is stuck in a device.
constexpr int ReapTimeoutMs = 1000;

// The parent of every query's process until that process has been freed; made with the
// first query.
QObject*& Queries()
{
    static QObject* queries = nullptr;
    return queries;
}

// Runs when the application object is destroyed, after its event loop, where a query still
// running would otherwise never be answered, freed or reaped: its program is killed and
// reaped, without an answer, and its process freed. One that the system cannot end at
// once is let go of, since freeing it would wait for it.
void EndQueries()
{
    QObject* queries = std::exchange(Queries(), nullptr);
    for (QProcess* process : queries->findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        QObject::disconnect(process, nullptr, nullptr, nullptr);
        if (process->state() == QProcess::NotRunning)
            continue;
        process->kill();
        if (!process->waitForFinished(ReapTimeoutMs))
            process->setParent(nullptr);
    }
    delete queries;
}

QObject& QueryParent()
{
    if (!Queries()) {
        Queries() = new QObject;
        qAddPostRoutine(EndQueries);
    }
    return *Queries();
}

} // namespace

void Ask(const QString& program, const QStringList& arguments, int timeoutMs,
         QObject* context, Answer answer)
{
    // The process frees itself when it ends; one that outlives its time is killed and
    // freed once the kill has taken, or with the application.
    auto* process = new QProcess(&QueryParent());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(environment);
    process->setStandardErrorFile(QProcess::nullDevice());
    auto* deadline = new QTimer(process);
    deadline->setSingleShot(true);

    // Whichever comes first, the end, a failed start or the deadline, answers; the
    // answer is posted, so it never runs inside Ask.
    auto answered = std::make_shared<bool>(false);
    const auto reply = [answered, context = QPointer<QObject>(context), answer = std::move(answer)](
                           std::optional<QByteArray> output) {
        if (std::exchange(*answered, true))
            return;
        if (context)
            QMetaObject::invokeMethod(
                context, [answer, output] { answer(output); }, Qt::QueuedConnection);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, deadline, reply](int exitCode, QProcess::ExitStatus status) {
                         deadline->stop();
                         reply(status == QProcess::NormalExit && exitCode == 0
                                   ? std::optional(process->readAllStandardOutput())
                                   : std::nullopt);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, deadline, reply](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         deadline->stop();
                         reply(std::nullopt);
                         process->deleteLater();
                     });
    QObject::connect(deadline, &QTimer::timeout, process, [process, reply] {
        reply(std::nullopt);
        process->kill();
    });
    deadline->start(timeoutMs);
    process->start(program, arguments, QIODevice::ReadOnly);
}

} // namespace ProgramQuery
