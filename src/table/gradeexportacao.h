#pragma once

#include "table/grade.h"

#include <QList>
#include <QString>

class QAbstractItemModel;

// How the export window fills and shapes its own copy of a table. The
// source is only read: an export never changes the list it came from.

// Index of the first column whose title, trimmed and lower-cased, equals
// nomeColuna treated the same way; -1 when none.
int temColuna(const Grade& grid, const QString& nomeColuna);
// Adds a column at the right end unless cell (0, 0) is blank (an untitled
// single first column is reused), titles the last column, returns its index.
int inserirColuna(Grade& grid, const QString& nomeColuna);
// Writes valor under the column titled nomeColuna (created when missing);
// writing into the last row first adds a row.
void inserirValor(Grade& grid, const QString& nomeColuna, const QString& valor, int linha);
// Every cell emptied, two rows left; the column count stays.
void limparGrid(Grade& grid);

// The source table whole, or only its selection block with the titles of
// its columns.
void copiarGrade(const Grade& origem, bool selecionados, Grade& destino);
// The rows of a model through the given columns (the order a grid shows
// them): titles from the header, dates in the short pt-BR form. Rows a
// database model has not fetched yet are fetched first.
void copiarModelo(QAbstractItemModel& modelo, const QList<int>& colunas, Grade& destino);

// Fills the grid from separated text: titles from colunas (separated by
// separador or one per line), one row per line of dados, split at
// separador (letter case ignored); parts beyond the titles are dropped.
void loadDados(Grade& grid, const QString& dados, const QString& separador, const QString& colunas);
// "Abrir texto...": the first line holds the titles, the first data line
// decides the separator (a tab, otherwise ";"). The grid is cleared first;
// false with the reason in *erro when nothing could be loaded.
bool abrirTexto(Grade& grid, const QString& arquivo, QString* erro);

// Column widths fitted to the texts (60 to 410 pixels), then trailing blank
// rows removed, at most one per column and never the last data row.
void ajustarLarguras(Grade& grid);
