#pragma once

#include <QString>

// Whether a link handed to the program (on its command line, by a later launch, over
// D-Bus) can be carried out, as far as its text tells: a link of the program's scheme or
// a "tel:" link, with something to dial. Reads no settings, so a launch can answer the
// program that passed the link before it hands the link on.
namespace LinkCheck {

// Why link is refused, in one line of words; empty for a link that is carried out, and
// for no link at all.
QString RefusalOf(const QString& link);

} // namespace LinkCheck
