#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures of menu items that a panel which shows the tray's menu itself (a StatusNotifier
// host, over D-Bus) finds by name. The tray's D-Bus menu hands over an icon's name where it
// has one and otherwise the picture, encoded as PNG anew at every look, and panels ask for
// the whole menu after every change. So each picture is put, once, among the user's own
// icons of the hicolor theme ($XDG_DATA_HOME/icons/hicolor/16x16/apps/NAME.png, where the
// program's own icon goes too), and its icon is called by that name from then on. Until its
// file is in place, and where it cannot be put there, the icon has no name and the panel
// gets the picture itself; a picture that cannot be put in place is told once on standard
// error. The files are the program's own: where anything but a regular file of the user's
// stands under a picture's name (a link, a folder, another user's file), it is left as it is
// and so is what a link leads to (RegularFile::SaveOwn). Everything here runs on the event
// loop's thread; the files are read and written on the thread for work started aside.
namespace PanelPictures {

// An icon that draws picture (loaded from the PNG file pngFile) as it is and, once that file
// stands among the user's icons as name, answers that name. Nothing is put in place before
// Install is called.
QIcon Icon(const QString& name, const QString& pngFile, const QPixmap& picture);

// Puts the pictures of the icons made so far, and of those made later, among the user's
// icons: each file is written only where it is missing or holds other bytes. Called where
// the tray's menu goes to a panel over D-Bus; nowhere else is a file written.
void Install();

} // namespace PanelPictures
