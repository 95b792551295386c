#pragma once

#include "setup/SetupChoices.h"

#include <QString>

// The summary on the assistant's last page: one text built from the choices, in four
// sections (dialling, de-prefixing, status menu, update check). Lines end in CR; a bullet
// line starts with "• ", a sub-line with a TAB and two blanks; the text ends with the
// full stop of its last line.
namespace SetupResume {

// portName: the chosen serial port's name as the system lists it now.
QString Resume(const SetupChoices& choices, const QString& portName);

} // namespace SetupResume
