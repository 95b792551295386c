#pragma once

#include <QString>

namespace Globals {

// The number of the card uniqueId under label as the card's file holds it now, for a dial
// from a row or menu entry that showed shown: the book's folders that inotify does not watch
// are looked at first, and where the book changed since it was read the changed files are
// read at once, ahead of the refresh of the views. shown where nothing changed, where the
// card or its label is gone, or where the card still has shown under label.
QString CardNumberNow(const QString& uniqueId, const QString& label, const QString& shown);

} // namespace Globals
