#pragma once

#include <QString>

class Grade;

// Appends a workbook's rows to the table, as abrirCSVTurbo does a text
// file's (same contract, same progress and cancel): the first row of the
// sheet is the titles — of an empty table, or, appended to a list with
// other titles, an ordinary row; appended under the same titles it is left
// out. A workbook with several non-empty sheets asks which one (or "Todas",
// one after the other under the first sheet's titles, which all must
// share). A file that cannot be read changes nothing and says why.
bool abrirPlanilhaNaGrade(Grade& grid, const QString& arquivo);
