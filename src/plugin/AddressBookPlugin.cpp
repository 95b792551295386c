#include "plugin/AddressBookPlugin.h"

#include "platform/addressbook/AddressBook.h"
#include "platform/windows/Attention.h"
#include "platform/system/Bundle.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/system/Processes.h"
#include "platform/files/RegularFile.h"
#include "plugin/InstallPluginWD.h"
#include "shell/AlertFunctions.h"
#include "shell/ExceptionHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <optional>

namespace {

const QString AddressBookCreator = QStringLiteral("adrb");
const QString VersionKey = QStringLiteral("X-Telvanta-Plugin-Version");
const QString EntryGroup = QStringLiteral("[Desktop Entry]");
const QByteArray ExecPlaceholder = "@TELVANTA_EXEC@";
const QString ApplicationIcon = QStringLiteral("Telvanta.png");
// The characters that make an argument of Exec need quotes.
const QString ExecReserved = QStringLiteral(" \t'><~|&;*?#()");

// The C0 controls, DEL and the C1 controls: a reader may end the line or the argument
// at any of them.
bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// The value of key in the [Desktop Entry] group; empty when it is not there.
QString EntryValue(const QByteArray& entry, const QString& key)
{
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(entry).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            inGroup = trimmed == EntryGroup;
            continue;
        }
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && trimmed.left(equals).trimmed() == key)
            return trimmed.mid(equals + 1).trimmed();
    }
    return {};
}

// A part of a version: only decimal digits, at most max.
std::optional<qint32> VersionPart(const QString& part, qint32 max)
{
    if (part.isEmpty() || part.size() > 2)
        return std::nullopt;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const qint32 value = part.toInt();
    return value <= max ? std::optional<qint32>(value) : std::nullopt;
}

QString PluginFolder() { return DesktopEntries::Current().Folder(); }

bool IsInstalled()
{
    const QString folder = PluginFolder();
    return !folder.isEmpty() && QFile::exists(folder + QLatin1Char('/') + AddressBookPlugin::FileName);
}

// The installed plug-in's version; 0 when it cannot be read.
qint32 InstalledVersion()
{
    RegularFile file(PluginFolder() + QLatin1Char('/') + AddressBookPlugin::FileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return AddressBookPlugin::VersionOf(file.readAll());
}

// The bundle's application icon under the name the entry gives it.
void InstallIcon(DesktopEntries& entries)
{
    RegularFile icon(Bundle::ResourcesPath() + QLatin1Char('/') + ApplicationIcon);
    if (icon.open(QIODevice::ReadOnly))
        entries.WriteIcon(AddressBookPlugin::IconName + QStringLiteral(".png"), icon.readAll());
}

// The address book gets no chance to keep an old plug-in in use: when it runs, it is
// asked to quit, without waiting for it.
void QuitAddressBook()
{
    Processes& processes = Processes::Current();
    if (processes.IsRunning(AddressBookCreator))
        processes.Quit(AddressBookCreator);
}

} // namespace

namespace AddressBookPlugin {

qint32 VersionOf(const QByteArray& entry)
{
    const QString value = EntryValue(entry, VersionKey);
    if (value.isEmpty())
        return 0;
    const QStringList parts = value.split(QLatin1Char('.'));
    if (parts.size() > 3)
        return 0;
    const qint32 weights[] = {100, 10, 1};
    const qint32 limits[] = {99, 9, 9};
    qint32 version = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<qint32> part = VersionPart(parts.at(i), limits[i]);
        if (!part)
            return 0;
        version += *part * weights[i];
    }
    return version;
}

QString ExecProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    bool reserved = false;
    for (const QChar c : program) {
        if (IsControl(c) || c == QLatin1Char('"')
            || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')
            || c == QLatin1Char('%'))
            return {};
        reserved = reserved || ExecReserved.contains(c);
    }
    // Readers that split Exec at blanks (xdg-open without a desktop environment) find a
    // plain path; only a path that must be quoted is.
    return reserved ? QLatin1Char('"') + program + QLatin1Char('"') : program;
}

} // namespace AddressBookPlugin

namespace Globals {

bool InstallPlugin()
{
    return ExceptionHandler::Guarded("Globals.InstallPlugin", [] {
        if (PluginFolder().isEmpty())
            return false;
        RegularFile source(Bundle::ResourcesPath() + QLatin1Char('/') + AddressBookPlugin::FileName);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        QByteArray entry = source.readAll();
        source.close();
        const QString exec = AddressBookPlugin::ExecProgram(QCoreApplication::applicationFilePath());
        if (exec.isEmpty() || !entry.contains(ExecPlaceholder))
            return false;
        entry.replace(ExecPlaceholder, exec.toUtf8());
        DesktopEntries& entries = DesktopEntries::Current();
        InstallIcon(entries);
        if (!entries.Write(AddressBookPlugin::FileName, entry))
            return false;
        if (!entries.SetDefault(AddressBookPlugin::MimeType, AddressBookPlugin::FileName))
            return false;
        QuitAddressBook();
        return true;
    });
}

qint32 UninstallPlugin()
{
    return ExceptionHandler::Guarded("Globals.UninstallPlugin", []() -> qint32 {
        if (!IsInstalled())
            return -1;
        QuitAddressBook();
        // The handler goes first: while the entry stays, a failure here leaves an install
        // that still works and that the next removal finds, never a default naming an
        // entry that is gone.
        DesktopEntries& entries = DesktopEntries::Current();
        if (!entries.RemoveDefault(AddressBookPlugin::MimeType, AddressBookPlugin::FileName))
            return 1;
        return entries.Remove(AddressBookPlugin::FileName) ? 0 : 1;
    });
}

void CheckPlugin()
{
    ExceptionHandler::Guarded("Globals.CheckPlugin", [] {
        if (!IsInstalled() || InstalledVersion() >= AddressBookPlugin::RequiredVersion)
            return;
        ShowStandardConfirm(2,
                            QStringLiteral("The Address Book plugin is outdated and need to be updated."),
                            QStringLiteral("Press \"OK\" to install the latest version."),
                            QStringLiteral("OK"), QString(), QString(), false, 1, 2, false, true);
        Attention::Current().BringToFront();
        InstallPluginWD::ShowModal();
    });
}

void LaunchAB()
{
    ExceptionHandler::Guarded("Globals.LaunchAB", [] {
        DesktopServices::Current().OpenURL(DesktopServices::FileURL(AddressBook::DefaultPath()),
                                           QStringLiteral("the address book"));
    });
}

} // namespace Globals
