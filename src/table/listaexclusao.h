#pragma once

#include "table/grade.h"

#include <QStringList>

class Progresso;

struct ResultadoExclusao {
    int arquivos = 0;   // files chosen, skipped ones included
    int eliminados = 0; // rows removed over all files
    QStringList ignorados; // names of the files left out (not .txt or .csv, unreadable)
};

// Removes from the table every row whose trimmed cell of the column occurs
// in one of the exclusion files, file after file. A single-column file
// matches whole lines ignoring case (looked up in a hash set); a file whose
// first line in sorted order holds a tab, ";" or "," is searched as one
// text, case-sensitive (warned about as slower). After each file the table
// is rebuilt from the kept rows: cells trimmed and without double quotes,
// rows sorted by their cells ignoring case, equal rows once, blank columns
// removed. Cannot be cancelled. One call that changes the table.
ResultadoExclusao exclusaoAvancada(Grade& grid, int coluna, const QStringList& arquivos, Progresso& progresso);
