/*
 * Empties the table, loads the file, then judges success by the table's content.
 */
#include "carregarlista.h"

#include "table/clneggrid.h"
#include "table/grade.h"

bool carregarLista(CLNegGrid& neg, Grade& grade, const QString& entrada)
{
    neg.zerarGrid(grade);
    neg.abrirCSVTurbo(grade, entrada, QString());
    return !neg.gridVazio(grade);
}
