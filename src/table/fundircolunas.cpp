/*
 * Merges one column into another row by row, with the mode deciding what happens when both cells
 * hold text. A cancel keeps the rows already merged and leaves the source column in place.
 */
#include "table/fundircolunas.h"

#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"

ResultadoFusao fundirColunas(Grade& grid, int origem, int destino, ModoFusao modo, bool apagarOrigem,
                             Progresso& progresso)
{
    if (origem < 0 || destino < 0 || origem >= grid.colCount() || destino >= grid.colCount())
        return ResultadoFusao::SemColunas;
    const int total = grid.rowCount();
    progresso.setProgress(QStringLiteral("Efetuando fusão..."), total,
                          QStringLiteral("Total de linhas: ") + QString::number(total));
    for (int r = 1; r < total; ++r) {
        if (progresso.cancelou()) {
            progresso.fechar();
            return ResultadoFusao::Cancelado;
        }
        progresso.stepProgress(QString(), QStringLiteral("Processadas: ") + QString::number(r));
        const QString s = aparar(grid.celula(origem, r));
        // A blank source never touches the destination, not even when overwriting.
        if (s.isEmpty())
            continue;
        const QString d = aparar(grid.celula(destino, r));
        // With source "B" and destination "A", Sobrescrever gives "B" and Juntar gives "A B"; in
        // another mode "A" stays.
        if (d.isEmpty() || modo == ModoFusao::Sobrescrever)
            grid.setCelula(destino, r, s);
        else if (modo == ModoFusao::Juntar)
            grid.setCelula(destino, r, d + QLatin1Char(' ') + s);
    }
    // Done after the loop, because removing a column earlier would shift the indexes the loop
    // uses.
    if (apagarOrigem)
        CLNegGrid().colunaExcluir(grid, origem);
    progresso.fechar();
    return ResultadoFusao::Concluido;
}
