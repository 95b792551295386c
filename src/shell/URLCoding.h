#pragma once

#include <QString>

// Percent coding of the program's links. Text travels as its UTF-8 bytes; a byte from "+"
// to "?" (0x2B-0x3F) or an ASCII letter stays as it is, every other byte is written "%"
// and two upper-case hexadecimal digits. So "=", "?", "/", ":" and "+" stay plain, while a
// blank, "&", "%" and every byte of a non-ASCII character are escaped.
namespace Globals {

QString URLencode(const QString& s);

// The inverse of URLencode: each "%" and two hexadecimal digits becomes that byte, every
// other character (a plus sign among them) stays; the bytes are then read as UTF-8.
// A "%" without two hexadecimal digits after it is kept as it stands.
QString URLdecode(const QString& s);

} // namespace Globals
