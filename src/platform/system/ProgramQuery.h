#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

// Asks another program (xdg-mime, pactl) without waiting for it: the program runs with an
// argument list, never a shell, in the C locale so that its output reads the same
// everywhere, and the answer comes later from the event loop. A program that hangs is
// killed once its time is up, so a hung sound server or desktop database never holds the
// program up.
namespace ProgramQuery {

using Answer = std::function<void(std::optional<QByteArray>)>;

// Starts `program`; `answer` gets its standard output when it ends with status 0, and
// nullopt when it cannot be started, fails, is killed or runs longer than `timeoutMs`.
// The answer is called once, from the event loop (never inside Ask), and not at all
// when `context` has been destroyed by then.
void Ask(const QString& program, const QStringList& arguments, int timeoutMs,
         QObject* context, Answer answer);

} // namespace ProgramQuery
