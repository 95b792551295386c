#!/usr/bin/python3
"""Writes resources/bundle/GSMCharSet: the characters an SMS can carry, as big-endian
16-bit Unicode code points, from the GSM 7-bit default alphabet and its extension table
(3GPP TS 23.038). Run by hand; the file it writes is committed."""

import pathlib
import struct

# The default alphabet in septet order, 0x00 to 0x7F. None marks 0x1B, the escape to the
# extension table, which is no character of its own.
DEFAULT_ALPHABET = [
    "@", "\u00a3", "$", "\u00a5", "\u00e8", "\u00e9", "\u00f9", "\u00ec",
    "\u00f2", "\u00c7", "\n", "\u00d8", "\u00f8", "\r", "\u00c5", "\u00e5",
    "\u0394", "_", "\u03a6", "\u0393", "\u039b", "\u03a9", "\u03a0", "\u03a8",
    "\u03a3", "\u0398", "\u039e", None, "\u00c6", "\u00e6", "\u00df", "\u00c9",
    " ", "!", '"', "#", "\u00a4", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "\u00a1", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "\u00c4", "\u00d6", "\u00d1", "\u00dc", "\u00a7",
    "\u00bf", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "\u00e4", "\u00f6", "\u00f1", "\u00fc", "\u00e0",
]

# Septet 0x09 is drawn as a capital C with cedilla, but phones send the small letter with
# it as well: both may be typed.
ALSO_TYPED = ["\u00e7"]

# The extension table: each of these takes two septets in a message.
EXTENSION = ["\f", "^", "{", "}", "\\", "[", "~", "]", "|", "\u20ac"]


def main():
    assert len(DEFAULT_ALPHABET) == 128
    characters = [c for c in DEFAULT_ALPHABET if c is not None] + ALSO_TYPED + EXTENSION
    assert len(set(characters)) == len(characters)
    data = b"".join(struct.pack(">H", ord(c)) for c in characters)
    target = pathlib.Path(__file__).resolve().parent.parent / "bundle" / "GSMCharSet"
    target.write_bytes(data)
    print(f"{target}: {len(characters)} characters")


if __name__ == "__main__":
    main()
