#!/usr/bin/env python3
"""strati.py SRC: checks that every #include "..." in SRC points down the layers.

Each folder of SRC (a subsystem's handlers and its core/ are two folders) has a
rank below. A file may include its own folder and any folder of a lower rank;
an include of a folder of the same or a higher rank is an error, and so is a
folder missing from the table (a new folder gets its place here first).
Prints every error and exits 1 when there is one."""
import os
import re
import sys

# From the ground up. Folders on one line share a rank: none includes another.
STRATI = [
    ["platform/core", "platform"],
    ["protect/core"],
    ["archive/core", "archive"],
    ["app/core"],
    ["composer/core"],
    ["plan/core", "register/core"],
    ["output/core"],
    ["app"],            # widget support shared by every window
    ["output"],         # the documents and their windows
    ["registry"],       # patients, doctors, substances
    ["plan"],           # the plan and pilot pages of the composer
    ["composer"],       # the composer window
    ["register"],       # the register browser, the save, the reopening
    ["protect"],        # the login and protection windows
    ["shell"],          # start-up, the main window, its menu and launcher
    ["."],              # main.cpp
]
RANGO = {cartella: i for i, riga in enumerate(STRATI) for cartella in riga}


def cartella(rel):
    parti = rel.split(os.sep)
    if len(parti) > 2 and parti[1] == "core":
        return parti[0] + "/core"
    return parti[0] if len(parti) > 1 else "."


def main(src):
    file = {}
    for radice, _, nomi in os.walk(src):
        for n in nomi:
            if n.endswith((".cpp", ".h")):
                p = os.path.join(radice, n)
                file[os.path.relpath(p, src)] = p
    errori = []
    for rel, p in sorted(file.items()):
        da = cartella(rel)
        if da not in RANGO:
            errori.append(f"{rel}: the folder {da} has no layer in tools/strati/strati.py")
            continue
        with open(p, errors="replace") as f:
            for numero, riga in enumerate(f, 1):
                m = re.match(r'\s*#\s*include\s+"([^"]+)"', riga)
                if not m or m.group(1) not in file:
                    continue
                a = cartella(m.group(1))
                if a == da:
                    continue
                if a not in RANGO or RANGO[a] >= RANGO[da]:
                    errori.append(f"{rel}:{numero}: includes {m.group(1)} ({a} is not below {da})")
    for e in errori:
        print(e)
    return 1 if errori else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
