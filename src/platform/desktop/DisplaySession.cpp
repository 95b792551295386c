#include "platform/desktop/DisplaySession.h"

#include <QByteArray>
#include <QList>
#include <QMessageLogger>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace DisplaySession {

namespace {

char PlatformOption[] = "-platform";
char X11Platform[] = "xcb";

// Qt takes an option with one dash or two.
bool IsPlatformOption(const char* argument)
{
    QByteArray option(argument);
    if (option.startsWith("--"))
        option.remove(0, 1);
    return option == PlatformOption;
}

// What Qt said while its platform started, kept to be said again in the same words.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// Never destroyed: a thread of Qt's may still be in the handler when the start is over.
struct Holding {
    std::mutex mutex;
    QByteArray failure;
    QtMessageHandler previous = nullptr;
    QList<HeldMessage> held;
};

Holding& TheHolding()
{
    static auto* holding = new Holding;
    return *holding;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Holding& holding = TheHolding();
    const std::lock_guard lock(holding.mutex);
    if (type == QtFatalMsg) {
        // Qt's only fatal error while it starts is that no platform plug-in could start.
        std::fwrite(holding.failure.constData(), 1, size_t(holding.failure.size()), stderr);
        std::fflush(stderr);
        // Static objects are half made while the application object is being made.
        std::_Exit(1);
    }
    holding.held.append({type, context.file, context.function, context.category, context.line, text});
}

void SayAgain(const HeldMessage& message)
{
    const QMessageLogger logger(message.file.constData(), message.line, message.function.constData(),
                                message.category.constData());
    const QByteArray text = message.text.toLocal8Bit();
    if (message.type == QtDebugMsg)
        logger.debug("%s", text.constData());
    else if (message.type == QtInfoMsg)
        logger.info("%s", text.constData());
    else if (message.type == QtWarningMsg)
        logger.warning("%s", text.constData());
    else
        logger.critical("%s", text.constData());
}

} // namespace

bool IsWayland()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qgetenv("XDG_SESSION_TYPE").compare("wayland", Qt::CaseInsensitive) == 0;
}

bool HasGlobalHotKeys() { return !IsWayland(); }

PlatformArguments::PlatformArguments(int argc, char** argv) : count(argc), values(argv, argv + argc)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (IsPlatformOption(argv[i]))
            userPlatform = QString::fromLocal8Bit(argv[i + 1]);
    }
    // Qt reads an empty QT_QPA_PLATFORM as none. Xwayland, where it runs, names its display
    // in DISPLAY; asked for xcb without one, Qt could start no platform at all.
    if (argc > 0 && IsWayland() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        values.insert(values.begin() + 1, {PlatformOption, X11Platform});
        count += 2;
    }
    // The C convention, which Qt keeps when it takes its own options out.
    values.push_back(nullptr);
}

QString NoPlatformMessage(const QString& userPlatform)
{
    const QString cannot = QStringLiteral("Telvanta cannot start: ");
    if (!userPlatform.isEmpty())
        return cannot + QStringLiteral("the platform \"%1\" given with -platform could not be started.").arg(userPlatform);
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return cannot + QStringLiteral("the platform \"%1\" chosen in QT_QPA_PLATFORM could not be started.").arg(chosen);
    const QString x11 = qEnvironmentVariable("DISPLAY");
    if (!x11.isEmpty())
        return cannot + QStringLiteral("the X display \"%1\" could not be reached.").arg(x11);
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty())
        return cannot
               + QStringLiteral("there is no X display (DISPLAY is not set, no Xwayland) and Qt could "
                                "not start on the Wayland display \"%1\" (that takes Qt's Wayland "
                                "plug-in, package qt6-wayland).")
                     .arg(wayland);
    return cannot + QStringLiteral("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set).");
}

PlatformStart::PlatformStart(const PlatformArguments& arguments)
{
    Holding& holding = TheHolding();
    const std::lock_guard lock(holding.mutex);
    holding.failure = NoPlatformMessage(arguments.UserPlatform()).toLocal8Bit() + '\n';
    holding.previous = qInstallMessageHandler(HoldOrFail);
}

PlatformStart::~PlatformStart()
{
    Holding& holding = TheHolding();
    QList<HeldMessage> held;
    {
        const std::lock_guard lock(holding.mutex);
        qInstallMessageHandler(holding.previous);
        held.swap(holding.held);
    }
    for (const HeldMessage& message : std::as_const(held))
        SayAgain(message);
}

} // namespace DisplaySession
