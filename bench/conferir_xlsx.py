#!/usr/bin/env python3
"""Checks a workbook written by `quorvin-bench xlsx` against its input.

The input is split as conferir_tabela.py splits it (independently of
Quorvin); the workbook is read with openpyxl (Debian's python3-openpyxl).
Every cell must be a string cell holding the input's text, worksheet after
worksheet, each worksheet starting with the titles.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from conferir_tabela import aparar, decodificar, linhas  # noqa: E402

import openpyxl  # noqa: E402


def main(entrada, saida):
    fonte = linhas(aparar(decodificar(open(entrada, "rb").read())))
    delim = "\t" if "\t" in fonte[0] else (";" if ";" in fonte[0] else ",")
    esperadas = [aparar(l).replace('"', "").replace(delim + " ", delim).split(delim) for l in fonte]
    titulos, dados = esperadas[0], esperadas[1:]

    livro = openpyxl.load_workbook(saida, read_only=True)
    problemas, obtidas, nao_texto = [], [], 0
    for ws in livro.worksheets:
        primeira = True
        for linha in ws.iter_rows(values_only=True):
            valores = ["" if v is None else v for v in linha]
            nao_texto += sum(1 for v in valores if not isinstance(v, str))
            valores = [str(v) for v in valores]
            if primeira:
                if valores[: len(titulos)] != titulos:
                    problemas.append(f"{ws.title}: títulos {valores!r}")
                primeira = False
                continue
            obtidas.append(valores)
    if nao_texto:
        problemas.append(f"{nao_texto} células que não são texto")
    if len(obtidas) != len(dados):
        problemas.append(f"{len(obtidas)} linhas de dados na planilha, {len(dados)} na entrada")
    diferentes = 0
    for k, (e, o) in enumerate(zip(dados, obtidas)):
        o = o + [""] * (len(e) - len(o))
        if o[: len(e)] != e:
            diferentes += 1
            if diferentes <= 3:
                problemas.append(f"linha {k + 1}: {o!r} != {e!r}")
    estado = "ok" if not problemas else "FALHOU"
    print(f"{os.path.basename(saida)}: {estado}: {len(livro.worksheets)} planilha(s), "
          f"{len(obtidas)} linhas de dados conferidas, {diferentes} diferentes")
    for p in problemas:
        print("   ", p)
    return 0 if not problemas else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
