#pragma once

#include "table/grade.h"

class Progresso;

// What a merge does when the target cell already holds data.
enum class ModoFusao { NaoCopiar, Sobrescrever, Juntar };

enum class ResultadoFusao {
    Concluido,
    SemColunas,  // source or target not chosen
    Cancelado    // rows merged so far stay merged
};

// Copies or joins the trimmed source cells into the target column, row by
// row from row 1; an empty source cell changes nothing, an empty target
// always receives the source. With apagarOrigem the source column is
// deleted at the end. One call that changes the table.
ResultadoFusao fundirColunas(Grade& grid, int origem, int destino, ModoFusao modo, bool apagarOrigem,
                             Progresso& progresso);
