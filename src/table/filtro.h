#pragma once

#include "table/grade.h"

#include <QList>
#include <QString>

#include <vector>

class Progresso;

// One row of the filter window's rule table.
struct RegraFiltro {
    QString campo;
    QString operacao;
    QString valor;
};

// The rules of a rule table (columns Campo, Operação, Valor from row 1).
QList<RegraFiltro> regrasDaTabela(const Grade& regras);

struct ResultadoFiltro {
    enum class Situacao { Concluido, CampoInexistente, Interrompido };
    Situacao situacao = Situacao::Concluido;
    std::vector<int> linhas; // the data rows taken, in order
};

// Tests every data row against the rules: with todas false the first true
// rule takes the row, with todas true the first false rule leaves it out.
// Rules without a Campo are skipped; a Campo the table lacks stops the run
// without a result (an untitled column is named by its place, "Coluna 3",
// as the Campo list shows it); a rule without an Operação is skipped. The
// table is not changed; it is busy (Grade::ocupada) while the run lasts.
ResultadoFiltro executarFiltro(Grade& dados, const QList<RegraFiltro>& regras, bool todas, Progresso& progresso);

// The taken rows as the export window receives them: one line per row, each
// cell followed by ";".
QString textoResultadoFiltro(const Grade& dados, const std::vector<int>& linhas);
// The titles, one per line, in column order.
QStringList titulosDaTabela(const Grade& dados);
// The titles and the taken rows as a table of their own.
void copiarLinhas(const Grade& dados, const std::vector<int>& linhas, Grade& destino);
