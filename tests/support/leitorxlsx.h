#pragma once

#include <QJsonArray>
#include <QString>

// Reads a workbook back through tests/support/ler_xlsx.py (openpyxl from
// Debian's python3-openpyxl): one object per worksheet with "nome",
// "larguras" (column letter -> width) and "linhas" (rows of cells, each with
// "v", "tipo", "negrito", "fundo", "borda"). Empty with *erro set when the
// reader could not run or the file is not a workbook.
QJsonArray lerXlsx(const QString& arquivo, QString* erro);
