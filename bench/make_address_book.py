#!/usr/bin/env python3
"""Writes a folder of generated vCards for the address-book benchmarks: one .vcf per
contact, 1-3 phones each, a few in every ten without a phone, groups by CATEGORIES, some
companies and one card marked as the user's own. The same count gives the same cards.
With --collections N the cards are spread in order over N collections, subfolders of
FOLDER as vdir tools (khard, vdirsyncer) keep them, instead of lying in FOLDER itself.
With --one-file the cards go into the one file FOLDER names, as a contacts program's
"Export all" writes them; --photo-kb K gives each card a photo of K KB, base64 folded at
75 characters as exports write it (4,600 cards with 48 KB photos make about 300 MB).

    bench/make_address_book.py [--collections N | --one-file] [--photo-kb K] COUNT FOLDER
"""
import argparse
import base64
import os
import random

FIRST = ["Anna", "Bob", "Clara", "David", "Emma", "Felix", "Greta", "Hugo", "Ida", "Jonas",
         "Karla", "Lukas", "Mia", "Noah", "Olga", "Paul", "Rosa", "Simon", "Tina", "Uwe",
         "Vera", "Walter", "Xenia", "Yusuf", "Zoe", "émile", "Øystein", "Łukasz"]
LAST = ["Adams", "Baker", "Clark", "Davis", "Evans", "Fischer", "Garcia", "Hansen", "Ito",
        "Jensen", "Klein", "Lopez", "Meyer", "Nguyen", "Olsen", "Petrov", "Quinn", "Rossi",
        "Schmidt", "Taylor", "Urban", "Vogel", "Weber", "Xu", "Young", "Zimmermann", "de Vries",
        "van Dijk", "smith"]
COMPANIES = ["Acme", "Globex", "Initech", "Umbrella", "Hooli", "Vandelay", "Stark", "Wayne"]
GROUPS = ["Family", "Friends", "Work", "Golf", "Choir", "Neighbours", "Doctors", "Suppliers",
          "School", "Football", "Book Club", "Alumni", "Clients", "Press", "Travel"]
TYPES = ["HOME", "WORK", "CELL", "MAIN", "HOME,FAX", "PAGER"]


def photo_lines(rng, kb):
    """A PHOTO property of kb KB of bytes, folded: 75 characters on the first line, then a
    blank and 74 on each further one."""
    text = "PHOTO;ENCODING=b;TYPE=JPEG:" + base64.b64encode(rng.randbytes(kb * 1024)).decode("ascii")
    lines = [text[:75]]
    lines += [" " + text[at:at + 74] for at in range(75, len(text), 74)]
    return lines


def card(rng, index, photo_kb=0):
    first = rng.choice(FIRST)
    last = rng.choice(LAST) + ("" if index % 7 else str(index % 97))
    lines = ["BEGIN:VCARD", "VERSION:3.0", f"UID:bench-{index:06d}"]
    if index % 25 == 0:
        company = rng.choice(COMPANIES) + f" {index}"
        lines += ["N:;;;;", f"FN:{company}", f"ORG:{company}", "X-ABShowAs:COMPANY"]
    else:
        lines += [f"N:{last};{first};;;", f"FN:{first} {last}"]
        if index % 5 == 0:
            lines.append(f"ORG:{rng.choice(COMPANIES)}")
    if index % 10 != 3:
        for _ in range(rng.randint(1, 3)):
            number = f"+49 {rng.randint(30, 899)} {rng.randint(100000, 9999999)}"
            lines.append(f"TEL;TYPE={rng.choice(TYPES)}:{number}")
    groups = rng.sample(GROUPS, rng.randint(0, 2))
    if groups:
        lines.append("CATEGORIES:" + ",".join(groups))
    if index == 1:
        lines.append("X-TELVANTA-ME:1")
    if photo_kb > 0:
        lines += photo_lines(rng, photo_kb)
    lines.append("END:VCARD")
    return "\r\n".join(lines) + "\r\n"


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    place = parser.add_mutually_exclusive_group()
    place.add_argument("--collections", type=int, default=0)
    place.add_argument("--one-file", action="store_true")
    parser.add_argument("--photo-kb", type=int, default=0)
    parser.add_argument("count", type=int)
    parser.add_argument("folder")
    arguments = parser.parse_args()
    count, folder, collections = arguments.count, arguments.folder, arguments.collections
    rng = random.Random(count)
    if arguments.one_file:
        with open(folder, "w", encoding="utf-8", newline="") as out:
            for index in range(count):
                out.write(card(rng, index, arguments.photo_kb))
        return
    for index in range(count):
        place = folder
        if collections > 0:
            place = os.path.join(folder, f"collection-{index * collections // count:03d}")
        os.makedirs(place, exist_ok=True)
        with open(os.path.join(place, f"contact-{index:06d}.vcf"), "w", encoding="utf-8") as out:
            out.write(card(rng, index, arguments.photo_kb))


if __name__ == "__main__":
    main()
