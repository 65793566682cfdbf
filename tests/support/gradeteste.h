#pragma once

#include "table/grade.h"

#include <QList>
#include <QStringList>

// Fills a table from rows written "a|b|c" (row 0 is the title row), as wide
// as its widest row and never shorter than the title plus one row.
void preencher(Grade& g, const QStringList& linhas);
// The same from rows already split into cells.
void preencherCelulas(Grade& g, const QList<QStringList>& linhas);
// The table's rows, row 0 first, each written back as "a|b|c".
QStringList textoLinhas(const Grade& g);
// Column c's data cells, row 1 on.
QStringList celulasColuna(const Grade& g, int c);
// A long table of mixed cells for bulk copies that work in pieces: plain,
// accented, four-byte, long and empty cells, blank rows and short rows;
// with malformados also truncated sequences, a surrogate, a noncharacter
// and a byte order mark, none of which is whole well-formed text.
void preencherVariada(Grade& g, int linhas, int colunas, bool malformados);
