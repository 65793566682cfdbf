/*
 * Tests one cell against an operator and value, and copies the rows containing a text into another
 * grid. The copy ignores case and searches one named column or, without a name, the whole row.
 */
#include "table/clneggrid.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "table/testelogico.h"

bool CLNegGrid::gridTesteLogico(const Grade& grid, int colunaIndex, int linha, const QString& operacao,
                                const QString& valor) const
{
    return TesteLogico(operacao, valor).testar(grid.celula(colunaIndex, linha));
}

void CLNegGrid::valorFiltrar(const Grade& grid, Grade& destino, const QString& valor, const QString& coluna)
{
    Progresso& progresso = frmProgress();
    zerarGrid(destino);
    destino.setColCount(grid.colCount());
    destino.setLinha(0, grid.linha(0));
    const int total = grid.rowCount();
    progresso.setProgress(QStringLiteral("Filtrando..."), total / 10,
                          QStringLiteral("Total de registros: ") + formatarContagem(total));
    const QString alvo = minusculas(valor);
    const int c = coluna.isEmpty() ? -1 : colunabyNameGetIndice(grid, coluna);
    // Row 0 is the header, copied above; cancelling keeps the matches found so far.
    for (int i = 1; i < total && !progresso.cancelou(); ++i) {
        if (i % 10 == 0)
            progresso.stepProgress(QString(), QStringLiteral("Analisando: ") + formatarContagem(i));
        // Without this, contains() would accept every row; an empty value leaves just the header.
        if (alvo.isEmpty())
            continue;
        // A named column with a negative index gives empty text, so nothing matches.
        const QString texto = coluna.isEmpty() ? grid.textoLinha(i) : c < 0 ? QString() : grid.celula(c, i);
        if (!minusculas(texto).contains(alvo))
            continue;
        const int nova = novalinha(destino, false);
        destino.setLinha(nova, grid.linha(i));
    }
    if (progresso.cancelou())
        msgInfo(QStringLiteral("Processamento interrompido"));
    progresso.fechar();
}
