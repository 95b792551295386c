#!/usr/bin/python3
"""The country dial-rules table.

  make-country-dial-rules.py tsv     rewrites resources/src/CountryDialRules.tsv from the
                                     telephone-numbering metadata of python3-phonenumbers and
                                     the country names of iso-codes (Debian packages)
  make-country-dial-rules.py binary  writes resources/bundle/CountryDialRules from that TSV

The TSV is the readable source: one country a line, display name, country code,
international prefix and national prefix, separated by TABs, sorted by name. The binary is
a big-endian 16-bit row count followed, for each row, by the four values as UTF-8 strings
with one length byte each. Both are committed; run this by hand after editing the TSV.
Users' settings store rows of this table by position, so new countries are best added
without reordering the rows that were shipped before.
"""

import json
import pathlib
import re
import struct
import sys
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent
TSV = HERE.parent / "src" / "CountryDialRules.tsv"
BINARY = HERE.parent / "bundle" / "CountryDialRules"
ISO_3166 = pathlib.Path("/usr/share/iso-codes/json/iso_3166-1.json")

# Regions that the numbering metadata knows and ISO 3166-1 does not name.
EXTRA_NAMES = {"AC": "Ascension Island", "TA": "Tristan da Cunha", "XK": "Kosovo"}

# Where the metadata gives only a pattern of carrier prefixes, the shortest and lowest
# one that it accepts is taken, but for these, where another is the one in common use.
PREFIX_CHOICES = {"BR": "0021", "SG": "001"}

HEADER = (
    "# Country dial rules: display name, country code, international prefix, national prefix.\n"
    "# Source of resources/bundle/CountryDialRules (resources/tools/make-country-dial-rules.py).\n"
)


def international_prefix(region, metadata):
    if region in PREFIX_CHOICES:
        return PREFIX_CHOICES[region]
    preferred = metadata.preferred_international_prefix
    if preferred:
        # "~" marks a wait for the second dial tone; the digits are dialled all the same.
        return preferred.replace("~", "")
    pattern = metadata.international_prefix or ""
    if re.fullmatch(r"[0-9]+", pattern):
        return pattern
    for length in range(2, 6):
        for number in range(10 ** length):
            candidate = str(number).zfill(length)
            if re.fullmatch(pattern, candidate):
                return candidate
    raise SystemExit(f"{region}: no international prefix in {pattern!r}")


def country_names():
    entries = json.loads(ISO_3166.read_text(encoding="utf-8"))["3166-1"]
    names = {e["alpha_2"]: e.get("common_name", e["name"]) for e in entries}
    names.update(EXTRA_NAMES)
    return names


def sort_key(name):
    plain = unicodedata.normalize("NFKD", name)
    return "".join(c for c in plain if not unicodedata.combining(c)).casefold()


def write_tsv():
    import phonenumbers
    from phonenumbers import PhoneMetadata

    names = country_names()
    rows = []
    for region in sorted(phonenumbers.SUPPORTED_REGIONS):
        metadata = PhoneMetadata.metadata_for_region(region)
        rows.append((names[region], str(metadata.country_code),
                     international_prefix(region, metadata), metadata.national_prefix or ""))
    rows.sort(key=lambda row: (sort_key(row[0]), row[0]))
    with TSV.open("w", encoding="utf-8", newline="\n") as out:
        out.write(HEADER)
        for row in rows:
            out.write("\t".join(row) + "\n")
    print(f"{TSV}: {len(rows)} countries")


def read_tsv():
    rows = []
    for number, line in enumerate(TSV.read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 4:
            raise SystemExit(f"{TSV}:{number}: four fields expected")
        rows.append(fields)
    return rows


def write_binary():
    rows = read_tsv()
    data = bytearray(struct.pack(">H", len(rows)))
    for row in rows:
        for value in row:
            encoded = value.encode("utf-8")
            if len(encoded) > 255:
                raise SystemExit(f"{value!r}: longer than 255 bytes")
            data += bytes([len(encoded)]) + encoded
    BINARY.write_bytes(bytes(data))
    print(f"{BINARY}: {len(rows)} countries")


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "tsv":
        write_tsv()
    elif command == "binary":
        write_binary()
    else:
        raise SystemExit(__doc__)
