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
