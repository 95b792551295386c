#pragma once

#include <QString>
#include <QStringList>

// A location's local area codes as the user types them: one field, codes between blanks.
namespace AreaCodes {

// The codes of text in the order typed. Runs of blanks and blanks at either end make no
// empty codes: an empty code would count every number as local.
QStringList FromText(const QString& text);

// The field's text of a list: the codes with one blank between each two, none at the ends.
QString Text(const QStringList& codes);

} // namespace AreaCodes
