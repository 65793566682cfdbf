#pragma once

#include "table/grade.h"

class Progresso;

// Column utilities of the tools side panel that work on the table alone.

// Creates (or finds) the column titled after the chosen one plus " (cópia)"
// and copies the chosen column's cells into it from row 1 down; an untitled
// column is named "Coluna N" first. The copy's index, or -1. A long table
// steps progresso (which runs events) every few thousand rows.
int duplicarColuna(Grade& grid, int indice, Progresso& progresso);
int duplicarColuna(Grade& grid, int indice);

enum class ResultadoTroca { Concluido, SelecaoInvalida, Interrompido };
// Swaps the selected cells of two neighbouring columns, row by row.
ResultadoTroca trocarPosicao(Grade& grid, Progresso& progresso);
