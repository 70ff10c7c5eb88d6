#!/usr/bin/env python3
"""funzioni_lunghe.py SRC [LIMITE]: lists the functions of SRC longer than LIMITE
lines (60), from the line of the opening brace to the closing one. A handler or
a core function that grows past a screen hides a piece that wants a name of its
own. Exits 1 when there is one."""
import os
import re
import sys


def togli_commenti_e_testi(testo):
    testo = re.sub(r"//[^\n]*", "", testo)
    testo = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), testo, flags=re.S)
    testo = re.sub(r'"(\\.|[^"\\\n])*"', '""', testo)
    return re.sub(r"'(\\.|[^'\\\n])*'", "''", testo)


def funzioni_lunghe(percorso, limite):
    testo = togli_commenti_e_testi(open(percorso, errors="replace").read())
    pila, trovate, riga, ultimo = [], [], 1, 0
    for i, c in enumerate(testo):
        if c == "\n":
            riga += 1
        elif c == "{":
            testa = " ".join(testo[ultimo:i].strip().split("\n")[-3:])
            contenitore = re.search(r'\b(namespace|extern\s+"")\s*\w*\s*$', testa) or (
                all(t == "contenitore" for t, _, _ in pila) and re.search(r"\b(struct|class|enum|union)\b[^()]*$", testa))
            pila.append(("contenitore" if contenitore else "blocco", riga, testa))
            ultimo = i + 1
        elif c == "}":
            if pila:
                tipo, inizio, testa = pila.pop()
                fuori = all(t == "contenitore" for t, _, _ in pila)
                if tipo == "blocco" and fuori and "(" in testa and riga - inizio + 1 > limite:
                    trovate.append((riga - inizio + 1, inizio, testa[-80:]))
            ultimo = i + 1
        elif c == ";":
            ultimo = i + 1
    return trovate


def main(src, limite):
    errori = 0
    for radice, _, nomi in sorted(os.walk(src)):
        for n in sorted(nomi):
            if n.endswith((".cpp", ".h")):
                p = os.path.join(radice, n)
                for righe, inizio, testa in funzioni_lunghe(p, limite):
                    print(f"{p}:{inizio}: {righe} lines (over {limite}): {testa}")
                    errori += 1
    return 1 if errori else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src", int(sys.argv[2]) if len(sys.argv) > 2 else 60))
