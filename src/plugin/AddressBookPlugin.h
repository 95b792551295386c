#pragma once

#include <QByteArray>
#include <QString>

// The address book's plug-in: a desktop entry of ours in the user's applications folder
// that makes this program the desktop's handler of "tel:" links, through which contacts
// programs and browsers hand numbers over to be dialled. It is installed from the entry
// of the same name among the bundle's resources, with the running executable filled in,
// and carries its own version.
namespace AddressBookPlugin {

// The one file that is ever written or deleted, in the applications folder.
inline const QString FileName = QStringLiteral("telvanta-dial.desktop");
inline const QString MimeType = QStringLiteral("x-scheme-handler/tel");
// The application's icon, as the entry's Icon key names it in the user's icon theme; the
// program's own entry names it too.
inline const QString IconName = QStringLiteral("telvanta");
// An installed plug-in below this version is offered for update at start-up.
inline constexpr qint32 RequiredVersion = 231;

// The version an entry carries in the key X-Telvanta-Plugin-Version of its
// [Desktop Entry] group: "2.3.1" gives 231, "2.0.5" 205, "10.0.0" 1000, and a missing
// part counts 0 ("2" gives 200). A missing or empty key, more than three parts, a part
// that is not a number, a major number above 99 or another number above 9 give 0.
qint32 VersionOf(const QByteArray& entry);

// The program as the Exec key of a desktop entry names it: its path, in double quotes
// when it holds a blank or another character the shell would read. Empty for a path
// that the programs reading desktop entries would read differently: one holding a double
// quote, "`", "$", "\", "%" or a control character (C0, DEL or C1).
QString ExecProgram(const QString& program);

} // namespace AddressBookPlugin

namespace Globals {

// Puts the plug-in in place and makes it the handler of "tel:" links; true when both
// worked. An installed copy is replaced in one step, so a failure keeps it. The
// application's icon goes into the user's icon theme first, so that desktop menus and
// "Open with" lists show it beside the entry; without it they show a generic icon, and
// the plug-in works all the same.
bool InstallPlugin();
// -1 when the plug-in is not installed; otherwise asks the address book to quit, takes
// the plug-in off the handlers of "tel:" links and deletes it: 0 when both worked, 1 when
// either failed (the plug-in is then still there).
qint32 UninstallPlugin();
// At start-up: an installed plug-in below the required version is reported and the
// install offer shown modally.
void CheckPlugin();
// Opens the user's address book with the desktop's handler of its files.
void LaunchAB();

} // namespace Globals
