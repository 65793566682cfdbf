#!/usr/bin/env python3
"""Reads an .xlsx back with openpyxl, an implementation independent of the
writer, and prints what the tests check as JSON: per worksheet its name and
column widths, and per cell its value, type, bold, solid fill and borders."""
import json
import sys

try:
    import openpyxl
    from openpyxl.utils.escape import unescape
except ImportError:
    sys.stderr.write("openpyxl ausente: instale o pacote python3-openpyxl (scripts/setup.sh)\n")
    sys.exit(3)


def borda(c):
    lados = (c.border.left, c.border.right, c.border.top, c.border.bottom)
    return all(l is not None and l.style == "thin" for l in lados)


def valor(c):
    # openpyxl leaves inline strings as stored; Excel reads "_xHHHH_" in them
    # as the UTF-16 unit HHHH, and so does this reader.
    if isinstance(c.value, str):
        return unescape(c.value)
    return c.value


def main():
    livro = openpyxl.load_workbook(sys.argv[1])
    planilhas = []
    for ws in livro.worksheets:
        linhas = []
        for linha in ws.iter_rows():
            linhas.append([{
                "v": valor(c),
                "tipo": type(c.value).__name__,
                "negrito": bool(c.font.b),
                "fundo": c.fill.fgColor.rgb if c.fill.fill_type == "solid" else None,
                "borda": borda(c),
            } for c in linha])
        larguras = {k: d.width for k, d in ws.column_dimensions.items()}
        planilhas.append({"nome": ws.title, "linhas": linhas, "larguras": larguras})
    print(json.dumps(planilhas, ensure_ascii=False))


main()
