#!/usr/bin/env python3
"""Checks a table file written by `quorvin-bench converter` against its input.

The input is read independently here (byte-order mark, else strict UTF-8,
else Windows-1252), split the way Quorvin's loader splits (trimmed lines,
quotes removed, one blank after a delimiter dropped) and compared cell by
cell with the table file (UTF-8 with BOM, CR LF, ';', cells in quotes).
"""
import sys


def decodificar(dados):
    if dados.startswith(b"\xef\xbb\xbf"):
        return dados[3:].decode("utf-8")
    if dados.startswith(b"\xff\xfe"):
        return dados[2:].decode("utf-16-le")
    if dados.startswith(b"\xfe\xff"):
        return dados[2:].decode("utf-16-be")
    try:
        return dados.decode("utf-8")
    except UnicodeDecodeError:
        return dados.decode("cp1252", errors="strict")


def aparar(s):
    i, j = 0, len(s)
    while i < j and ord(s[i]) <= 0x20:
        i += 1
    while j > i and ord(s[j - 1]) <= 0x20:
        j -= 1
    return s[i:j]


def linhas(texto):
    return texto.replace("\r\n", "\n").replace("\r", "\n").split("\n")


def main(entrada, saida):
    texto = aparar(decodificar(open(entrada, "rb").read()))
    fonte = linhas(texto)
    primeira = fonte[0]
    delim = "\t" if "\t" in primeira else (";" if ";" in primeira else ",")
    esperadas = [aparar(l).replace('"', "").replace(delim + " ", delim).split(delim) for l in fonte]

    bruto = open(saida, "rb").read()
    problemas = []
    if not bruto.startswith(b"\xef\xbb\xbf"):
        problemas.append("sem BOM")
    corpo = bruto[3:].decode("utf-8")
    if not corpo.endswith("\r\n") or "\n" in corpo.replace("\r\n", ""):
        problemas.append("fins de linha que não são CR LF")
    obtidas = [[c[1:-1] if c.startswith('"') else c for c in l.split(";")] for l in corpo[:-2].split("\r\n")]

    if len(obtidas) != len(esperadas):
        problemas.append(f"{len(obtidas)} linhas na saída, {len(esperadas)} na entrada")
    diferentes = 0
    acentuadas = 0
    for k, (e, o) in enumerate(zip(esperadas, obtidas)):
        o = o + [""] * (len(e) - len(o))
        if o[: len(e)] != e or any(o[len(e):]):
            diferentes += 1
            if diferentes <= 3:
                problemas.append(f"linha {k}: {o!r} != {e!r}")
        acentuadas += sum(1 for c in e if any(ord(ch) > 0x7F for ch in c))
    estado = "ok" if not problemas else "FALHOU"
    print(f"{entrada.split('/')[-1]}: {estado}: {len(obtidas) - 1} linhas de dados, "
          f"{diferentes} diferentes, {acentuadas} células com acentos conferidas")
    for p in problemas:
        print("   ", p)
    return 0 if not problemas else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
