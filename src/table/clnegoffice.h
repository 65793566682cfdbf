#pragma once

#include "table/grade.h"

#include <QString>

class Progresso;

// Hands a table to the spreadsheet programs: a real .xlsx workbook, written
// with libxlsxwriter in its constant-memory mode (one row in memory at a
// time), so a million rows cost little beyond the table itself.
//
// Every cell is a string cell: a phone number such as 5511987654321 stays
// exactly that text, and a text starting with "=" is never a formula. Line
// breaks inside a cell become one blank each. The titles (row 1) are bold on
// a light grey fill, every cell of the table has a thin border, and column
// widths follow the texts. A table longer than a worksheet continues on
// further worksheets ("Planilha2", ...) with the titles repeated.
class CLNegOffice {
public:
    // Rows a worksheet holds, the title row included.
    static constexpr int kLinhasPlanilha = 1048576;
    static constexpr int kColunasPlanilha = 16384;
    // Characters a cell holds; longer texts are cut.
    static constexpr int kCaracteresCelula = 32767;

    struct Resultado {
        bool ok = false;
        bool cancelado = false;
        int planilhas = 0;
        int celulasCortadas = 0;
        QString erro;
    };

    // Writes the whole grid to arquivo. Progress "Exportando para o
    // Excel..." is stepped every 100 rows; a cancel writes no file. An old
    // file is replaced only once the new one is complete. linhasPorPlanilha
    // lowers the worksheet size (tests).
    Resultado exportGridToExcel(const Grade& grid, const QString& arquivo, Progresso& progresso,
                                int linhasPorPlanilha = kLinhasPlanilha) const;
};
