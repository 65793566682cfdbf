#pragma once

#include "table/grade.h"

#include <QString>

class Progresso;

// The mass edit operations on one base column. Each runs over the rows of
// the selection (Top to Bottom), or over every data row with emTudo (which
// selects the whole table first, as "Em tudo" does), and reports through
// the progress interface. Each is one call that changes the table.
enum class ResultadoMassa {
    Concluido,
    SemColuna,   // no base column chosen: nothing changes
    Interrompido // cancelled: rows already processed keep their changes,
                 // except in the repeat removal, which changes nothing
};

ResultadoMassa utilAdicionarComeco(Grade& aGrid, int indiceColuna, const QString& valor, bool seNaoExistir,
                                   bool emTudo, Progresso& progresso);
ResultadoMassa utilAdicionarFim(Grade& aGrid, int indiceColuna, const QString& valor, bool seNaoExistir,
                                bool emTudo, Progresso& progresso);
ResultadoMassa utilSubstituirColuna(Grade& aGrid, const QString& valorI, const QString& valorF, int indiceColuna,
                                    bool emTudo, Progresso& progresso);
ResultadoMassa utilDefinirColuna(Grade& aGrid, int indiceColuna, const QString& valor, bool emTudo,
                                 Progresso& progresso);
// operacao: "minúsculas", "maiúsculas" or "nomeproprio".
ResultadoMassa utilAlterarCase(Grade& aGrid, int indiceColuna, const QString& operacao, bool emTudo,
                               Progresso& progresso);
// The first row of each key (the trimmed cell, lower-cased) stays; later
// rows with the same key go. *repetidos receives their number.
ResultadoMassa utilDeletarColunaRepetida(Grade& aGrid, int indiceColuna, bool emTudo, Progresso& progresso,
                                         int* repetidos = nullptr);
// Removes the rows of the scope whose base cell is blank.
ResultadoMassa utilExcluirLinhasVazias(Grade& aGrid, int indiceColuna, bool emTudo, Progresso& progresso,
                                       int* excluidas = nullptr);
// Every data row, whatever the scope: a cell holding a blank keeps its first
// word, first letter upper-cased and the rest lower-cased.
ResultadoMassa utilPrimeiroNome(Grade& aGrid, int indiceColuna, Progresso& progresso);

// Proper case: each word but the particles de, do, di and da gets its first
// letter upper-cased and the rest lower-cased.
QString nomeProprio(const QString& texto);
QString primeiroNome(const QString& celula);
