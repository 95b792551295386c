#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a mimeapps.list (freedesktop.org "Association between MIME types and
// applications"): its [Default Applications] group names, per MIME type, the desktop
// entries to open it with, the first one preferred. The file is shared with the user and
// other programs, so it is read as bytes, never decoded: every line that is not a default
// line of the given MIME type is kept byte for byte, whatever its encoding.
//
// The lines are read as xdg-mime reads them, since that is what answers "which program
// opens tel: links" where no desktop environment does: a group starts at a line whose
// first column is "[" and the defaults group at a line that begins with
// "[Default Applications]"; a default line of a MIME type begins with "<type>=" in the
// first column, and of several such lines the first one counts.
namespace MimeAppsList {

// The text with entry first on every default line of mimeType that names a handler. When
// the line that counts names none (it is empty, or there is none), a line naming entry
// alone is put before it, or at the end of the defaults group, which is added at the end
// of the text when missing. Taking entry off again with WithoutDefault gives back the
// default lines as they were: a text that had the defaults group and did not name entry
// comes back byte for byte, down to a missing line end at its end.
QByteArray WithDefault(const QByteArray& text, const QString& mimeType, const QString& entry);

// The text with entry taken off every default line of mimeType; a line left naming no
// handler by this is dropped, and a line that named none before stays.
QByteArray WithoutDefault(const QByteArray& text, const QString& mimeType, const QString& entry);

} // namespace MimeAppsList
