#pragma once

#include <QString>

// The text of a mimeapps.list (freedesktop.org "Association between MIME types and
// applications"): its [Default Applications] group names, per MIME type, the desktop
// entries to open it with, the first one preferred. Every other group and line is kept
// as it stands.
namespace MimeAppsList {

// The text with entry first among mimeType's defaults; the group is added when missing.
QString WithDefault(const QString& text, const QString& mimeType, const QString& entry);

// The text without entry among mimeType's defaults; a line left empty is dropped.
QString WithoutDefault(const QString& text, const QString& mimeType, const QString& entry);

} // namespace MimeAppsList
