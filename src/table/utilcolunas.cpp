#include "table/utilcolunas.h"

#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"

#include <string>

int duplicarColuna(Grade& grid, int indice) { return duplicarColuna(grid, indice, progressoSilencioso()); }

int duplicarColuna(Grade& grid, int indice, Progresso& progresso)
{
    if (indice < 0 || indice >= grid.colCount())
        return -1;
    QString base = aparar(grid.celula(indice, 0));
    if (base.isEmpty())
        base = QStringLiteral("Coluna ") + QString::number(indice + 1);
    CLNegGrid neg;
    const int nova = neg.ColunaCriarSeNaoExistir(grid, base + QStringLiteral(" (cópia)"), 100);
    if (nova == indice)
        return nova;
    // A million rows rewritten take a few tenths of a second: past a small
    // table the progress window takes its events every block of rows.
    constexpr int kBloco = 4096;
    constexpr int kSemJanela = 50'000;
    const int linhas = grid.rowCount() - 1;
    const bool passos = linhas >= kSemJanela;
    if (passos)
        progresso.setProgress(QStringLiteral("Duplicando a coluna..."), (linhas + kBloco - 1) / kBloco);
    // Straight from the records, no text decoded: a million rows went
    // through two QStrings each.
    std::string valor;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (passos && r % kBloco == 0)
            progresso.stepProgress();
        const std::string_view v = grid.celulaUtf8(indice, r);
        if (v == grid.celulaUtf8(nova, r))
            continue;
        // The view would not outlive the rewrite of its own row.
        valor.assign(v);
        grid.setCelulaUtf8(nova, r, valor);
    }
    if (passos)
        progresso.fechar();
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
