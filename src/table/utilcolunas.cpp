/*
 * Copies one column into another and swaps the cells of two neighbouring ones, working only
 * through the table's cell calls. Both write a cell only when its text would change. The swap asks
 * for a cancel before each row, so a stop leaves the rows above already swapped and the rest
 * untouched.
 */
#include "table/utilcolunas.h"

#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"

int duplicarColuna(Grade& grid, int indice)
{
    if (indice < 0 || indice >= grid.colCount())
        return -1;
    QString base = aparar(grid.celula(indice, 0));
    if (base.isEmpty())
        base = QStringLiteral("Coluna ") + QString::number(indice + 1);
    CLNegGrid neg;
    const int nova = neg.ColunaCriarSeNaoExistir(grid, base + QStringLiteral(" (cópia)"), 100);
    // The title search can answer with the source column itself, and then there is nothing to
    // copy.
    if (nova == indice)
        return nova;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString v = grid.celula(indice, r);
        if (v != grid.celula(nova, r))
            grid.setCelula(nova, r, v);
    }
    return nova;
}

ResultadoTroca trocarPosicao(Grade& grid, Progresso& progresso)
{
    const Selecao s = grid.selecao();
    // Exactly two columns must be selected: 2 and 3 pass (3 - 2 = 1), while a single column gives
    // 0.
    if (s.right - s.left != 1)
        return ResultadoTroca::SelecaoInvalida;
    progresso.setProgress(QStringLiteral("Alterando posição dos dados..."), s.bottom - s.top);
    for (int r = s.top; r <= s.bottom; ++r) {
        if (progresso.cancelou()) {
            progresso.fechar();
            return ResultadoTroca::Interrompido;
        }
        progresso.stepProgress(QString(), QStringLiteral("Processados: ") + QString::number(r));
        const QString a = grid.celula(s.left, r);
        const QString b = grid.celula(s.right, r);
        if (a != b) {
            grid.setCelula(s.left, r, b);
            grid.setCelula(s.right, r, a);
        }
    }
    progresso.fechar();
    return ResultadoTroca::Concluido;
}
