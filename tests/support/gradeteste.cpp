/*
 * Converts between tables and lines of text, so tests can write and compare tables as strings.
 */
#include "support/gradeteste.h"

#include <algorithm>

void preencherCelulas(Grade& g, const QList<QStringList>& linhas)
{
    // Rows of 2 and 4 cells give 4 columns; an empty list gives 1 column and 2 rows.
    int colunas = 1;
    for (const QStringList& l : linhas)
        colunas = std::max(colunas, int(l.size()));
    g.setColCount(colunas);
    g.setRowCount(std::max(2, int(linhas.size())));
    for (int r = 0; r < linhas.size(); ++r)
        g.setLinha(r, linhas[r]);
}

void preencher(Grade& g, const QStringList& linhas)
{
    QList<QStringList> celulas;
    celulas.reserve(linhas.size());
    // Empty parts are kept, so "a||c" gives three cells with the middle one empty.
    for (const QString& l : linhas)
        celulas.append(l.split(QLatin1Char('|')));
    preencherCelulas(g, celulas);
}

QStringList textoLinhas(const Grade& g)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << g.linha(r).join(QLatin1Char('|'));
    return out;
}

QStringList celulasColuna(const Grade& g, int c)
{
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r)
        out << g.celula(c, r);
    return out;
}
