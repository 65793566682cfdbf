/*
 * Runs the mass edits of one grid column, over the selected rows or the whole table: adding text
 * at either end, replacing, setting, changing case, keeping the first name, dropping repeated rows
 * and dropping blank ones. Most cell edits hand a small function to porCelula, which writes row by
 * row, so a cancel keeps the rows already changed. The two row removals first fill a keep flag per
 * row and change the grid at the end through manterLinhas, so a cancel during their scan changes
 * no row. None of them opens an undo step itself; a caller that wants a single undo wraps the call
 * in a Desfazer::Passo.
 */
#include "table/edicaomassa.h"

#include "base/paralelo.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/conjuntochaves.h"

#include <functional>
#include <numeric>

namespace {

// Legends are text work; the dialog shows them at most every 30 ms, so a
// step writes them only every so many rows (and on the last one).
constexpr int kLegendaACada = 256;

// Titles are built before the column is checked; value() gives an empty name for an index out of
// range, so that order does no harm.
QString itemColuna(const Grade& grid, int coluna) { return CLNegGrid().itensColunas(grid).value(coluna); }

// Inclusive data rows, counted from 1 because row 0 is the header. The defaults describe an empty
// scope, over which the row loops do nothing.
struct Escopo {
    int top = 1;
    int bottom = 0;
};

// The frame every mass edit shares: the scope, the base column check, the
// progress dialog. False when there is no base column.
bool abrir(Grade& grid, int coluna, bool emTudo, Progresso& progresso, const QString& titulo, Escopo* escopo,
           const QString& legenda3 = QString())
{
    // This replaces the user's selection, and it happens before the column check, so the selection
    // changes even when the call returns false.
    if (emTudo)
        CLNegGrid().selecionarTudo(grid);
    if (coluna < 0 || coluna >= grid.colCount())
        return false;
    const Selecao s = grid.selecao();
    // Both ends are clamped to the data rows: with rowCount 10, a selection of 0 to 12 becomes 1
    // to 9. A selection of the header alone gives bottom 0, below top, and nothing is processed.
    escopo->top = std::max(1, s.top);
    escopo->bottom = std::min(grid.rowCount() - 1, s.bottom);
    // The bar's total is every data row of the table, even when the scope is a smaller selection.
    progresso.setProgress(titulo, grid.rowCount() - 1,
                          QStringLiteral("Total de linhas: ") + formatarContagem(grid.rowCount() - 1),
                          QStringLiteral("Processadas: 0"), legenda3);
    return true;
}

// Takes one step of the bar per call. linha is the grid row, not a count from the top of the
// scope, so a selection starting at row 300 first shows a figure at row 512, or at its last row if
// that comes sooner.
void passo(Progresso& progresso, int linha, bool ultima, const QString& legenda3 = QString())
{
    if (ultima || linha % kLegendaACada == 0)
        progresso.stepProgress(QString(), QStringLiteral("Processadas: ") + formatarContagem(linha), legenda3);
    else
        progresso.stepProgress();
}

// Runs novo(trimmed cell) -> new cell over the scope; cells for which
// contar is false are neither changed nor counted.
ResultadoMassa porCelula(Grade& grid, int coluna, bool emTudo, Progresso& progresso, const QString& titulo,
                         bool soPreenchidas, const std::function<QString(const QString& celula)>& novo)
{
    Escopo e;
    if (!abrir(grid, coluna, emTudo, progresso, titulo, &e))
        return ResultadoMassa::SemColuna;
    for (int r = e.top; r <= e.bottom; ++r) {
        // The function receives the cell as stored, blanks included; aparar is used here just to
        // test for a blank cell. Each function trims for itself if it needs to.
        const QString celula = grid.celula(coluna, r);
        if (soPreenchidas && aparar(celula).isEmpty())
            continue;
        const QString valor = novo(celula);
        // An unchanged cell is not written, so it costs no grid change and no undo record.
        if (valor != celula)
            grid.setCelula(coluna, r, valor);
        passo(progresso, r, r == e.bottom);
        // The check comes after the row was written, so on a cancel row r and those above it in
        // the scope keep their new text.
        if (progresso.cancelou()) {
            progresso.fechar();
            return ResultadoMassa::Interrompido;
        }
    }
    progresso.setConcluido(QStringLiteral("Fim da operação"));
    return ResultadoMassa::Concluido;
}

QString tituloSubstituindo(const Grade& grid, int coluna)
{
    return QStringLiteral("Substituindo valores na coluna ") + itemColuna(grid, coluna) + QStringLiteral("...");
}

// Compares without regard to case or surrounding blanks. The list is these four words, so "dos" is
// capitalised like a name.
bool ehParticula(const QString& palavra)
{
    const QString p = minusculas(aparar(palavra));
    return p == QLatin1String("de") || p == QLatin1String("do") || p == QLatin1String("di")
           || p == QLatin1String("da");
}

QString capitalizar(const QString& palavra)
{
    if (palavra.isEmpty())
        return palavra;
    return palavra.left(1).toUpper() + minusculas(palavra.mid(1));
}

// Keeps the rows of [top, top + manter.size()) whose flag is set, in order,
// and drops the others in one rebuild; the rows below close up. The bar
// restarts over the rows written and runs to its end.
void manterLinhas(Grade& grid, int top, const std::vector<char>& manter, Progresso& progresso,
                  const QString& legenda2, const QString& legenda3)
{
    // Holds offsets from top, the kept rows first and the dropped ones after, each group in its
    // old order. Flags 1,0,1,0 give 0,2,1,3.
    std::vector<int> ordem;
    ordem.reserve(manter.size());
    for (size_t k = 0; k < manter.size(); ++k)
        if (manter[k])
            ordem.push_back(int(k));
    const int mantidas = int(ordem.size());
    const int removidas = int(manter.size()) - mantidas;
    // With nothing to drop the grid is left untouched and the bar is not restarted.
    if (removidas == 0)
        return;
    for (size_t k = 0; k < manter.size(); ++k)
        if (!manter[k])
            ordem.push_back(int(k));
    // Counts the header row too: 11 rows less 3 dropped gives 8 steps, the same number the loop at
    // the end takes.
    const int escritas = grid.rowCount() - removidas;
    progresso.setProgress(QStringLiteral("Atualizando tabela de dados.."), escritas,
                          QStringLiteral("Total de linhas: ") + formatarContagem(grid.rowCount() - 1), legenda2,
                          legenda3);
    // The reorder must come before the deletion: it gathers the dropped rows into one block at top
    // + mantidas, which a single excluirLinhas can then remove.
    grid.reordenarLinhas(top, ordem);
    // The last data row is never deleted: a table emptied keeps a blank row 1.
    if (mantidas == 0 && top == 1 && top + removidas == grid.rowCount()) {
        // With rows 1 to 4 all dropped, rowCount is 5 and removidas 4: rows 2 to 4 are deleted and
        // row 1 is blanked.
        grid.excluirLinhas(2, removidas - 1);
        grid.setLinha(1, {});
    } else {
        grid.excluirLinhas(top + mantidas, removidas);
    }
    for (int i = 0; i < escritas; ++i)
        progresso.stepProgress();
}

} // namespace

ResultadoMassa utilAdicionarComeco(Grade& aGrid, int indiceColuna, const QString& valor, bool seNaoExistir,
                                   bool emTudo, Progresso& progresso)
{
    // Lowered once, outside the row loop, and compared with each lowered cell, so the test ignores
    // case.
    const QString chave = minusculas(valor);
    return porCelula(aGrid, indiceColuna, emTudo, progresso, tituloSubstituindo(aGrid, indiceColuna), false,
                     [&](const QString& celula) {
                         // With "55" as valor and seNaoExistir set, " 5511" is returned as stored,
                         // blank included, while " 11 " becomes "5511". Blank cells are not
                         // skipped and receive the text as well.
                         const QString c = aparar(celula);
                         if (seNaoExistir && minusculas(c).startsWith(chave))
                             return celula;
                         return valor + c;
                     });
}

ResultadoMassa utilAdicionarFim(Grade& aGrid, int indiceColuna, const QString& valor, bool seNaoExistir,
                                bool emTudo, Progresso& progresso)
{
    const QString chave = minusculas(valor);
    return porCelula(aGrid, indiceColuna, emTudo, progresso, tituloSubstituindo(aGrid, indiceColuna), false,
                     [&](const QString& celula) {
                         // Mirrors utilAdicionarComeco at the other end: a cell that already ends
                         // with the text keeps its stored form, any other is trimmed before the
                         // text is appended.
                         const QString c = aparar(celula);
                         if (seNaoExistir && minusculas(c).endsWith(chave))
                             return celula;
                         return c + valor;
                     });
}

ResultadoMassa utilSubstituirColuna(Grade& aGrid, const QString& valorI, const QString& valorF, int indiceColuna,
                                    bool emTudo, Progresso& progresso)
{
    return porCelula(aGrid, indiceColuna, emTudo, progresso, tituloSubstituindo(aGrid, indiceColuna), true,
                     [&](const QString& celula) {
                         // With nothing to search for, the run just trims the filled cells.
                         if (valorI.isEmpty())
                             return aparar(celula);
                         // replace() works in place, hence the copy of the const cell. Trimming
                         // comes last because a removal can expose a blank: "Ana SILVA" with
                         // "silva" replaced by nothing ends as "Ana".
                         QString s = celula;
                         return aparar(s.replace(valorI, valorF, Qt::CaseInsensitive));
                     });
}

ResultadoMassa utilDefinirColuna(Grade& aGrid, int indiceColuna, const QString& valor, bool emTudo,
                                 Progresso& progresso)
{
    const QString titulo =
        QStringLiteral("Definindo o valor da coluna ") + itemColuna(aGrid, indiceColuna) + QStringLiteral("...");
    // Blank cells are filled too, and the previous text plays no part in the result.
    return porCelula(aGrid, indiceColuna, emTudo, progresso, titulo, false, [&](const QString&) { return valor; });
}

ResultadoMassa utilAlterarCase(Grade& aGrid, int indiceColuna, const QString& operacao, bool emTudo,
                               Progresso& progresso)
{
    const QString titulo = QStringLiteral("Alterando ") + itemColuna(aGrid, indiceColuna) + QStringLiteral("...");
    const QString op = minusculas(operacao);
    return porCelula(aGrid, indiceColuna, emTudo, progresso, titulo, true, [&](const QString& celula) {
        const QString c = aparar(celula);
        if (op == QStringLiteral("minúsculas"))
            return minusculas(c);
        if (op == QStringLiteral("maiúsculas"))
            return c.toUpper();
        if (op == QStringLiteral("nomeproprio"))
            return nomeProprio(c);
        // An operation that matches none of the names returns the stored cell, so porCelula writes
        // nothing.
        return celula;
    });
}

QString nomeProprio(const QString& texto)
{
    // Empty parts are kept in the split, so a double blank between words survives the join. A
    // particle keeps the case it was typed in: "joao de SOUZA" becomes "Joao de Souza".
    QStringList palavras = aparar(texto).split(QLatin1Char(' '));
    for (QString& p : palavras)
        if (!p.isEmpty() && !ehParticula(p))
            p = capitalizar(p);
    return palavras.join(QLatin1Char(' '));
}

QString primeiroNome(const QString& celula)
{
    const qsizetype branco = celula.indexOf(QLatin1Char(' '));
    // A cell of a single word comes back exactly as it is, without a change of case: "MARIA"
    // stays, while "MARIA SILVA" gives "Maria".
    if (branco < 0)
        return celula;
    QString palavra = celula.left(branco);
    // A cell that begins with a blank: its first word that is not empty.
    if (palavra.isEmpty()) {
        const QStringList palavras = celula.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A cell made of blanks alone has no word left and ends up empty.
        palavra = palavras.isEmpty() ? QString() : palavras.first();
    }
    return capitalizar(palavra);
}

ResultadoMassa utilPrimeiroNome(Grade& aGrid, int indiceColuna, Progresso& progresso)
{
    if (indiceColuna < 0 || indiceColuna >= aGrid.colCount())
        return ResultadoMassa::SemColuna;
    // Covers every data row and ignores the selection, which is why it does not go through abrir.
    const int total = aGrid.rowCount() - 1;
    progresso.setProgress(QStringLiteral("Aguarde..."), total,
                          QStringLiteral("Total de registros: ") + QString::number(total));
    for (int r = 1; r <= total; ++r) {
        progresso.stepProgress(QString(), QStringLiteral("Ajustados: ") + QString::number(r));
        // Checked before the row is changed: a cancel at row r leaves r untouched, while the rows
        // above keep their first names.
        if (progresso.cancelou()) {
            progresso.fechar();
            return ResultadoMassa::Interrompido;
        }
        const QString celula = aGrid.celula(indiceColuna, r);
        const QString novo = primeiroNome(celula);
        if (novo != celula)
            aGrid.setCelula(indiceColuna, r, novo);
    }
    progresso.fechar();
    return ResultadoMassa::Concluido;
}

ResultadoMassa utilDeletarColunaRepetida(Grade& aGrid, int indiceColuna, bool emTudo, Progresso& progresso,
                                         int* repetidos)
{
    // Cleared first, so a missing column or a cancel reports 0.
    if (repetidos)
        *repetidos = 0;
    const QString titulo = QStringLiteral("Eliminando repetidos pela coluna ") + itemColuna(aGrid, indiceColuna);
    Escopo e;
    if (!abrir(aGrid, indiceColuna, emTudo, progresso, titulo, &e, QStringLiteral("Repetidos: 0")))
        return ResultadoMassa::SemColuna;
    // A scope with bottom below top must give 0 here, since a negative n would turn into a huge
    // size_t in the vectors below.
    const int n = std::max(0, e.bottom - e.top + 1);
    // The keys (copied: progress steps run events) and the first row of
    // each, computed over the cores before any step; the steps then walk
    // the rows with the running count, and a cancel among them still finds
    // the table as it was.
    ChavesMinusculas c = chavesMinusculas(size_t(n), 65536, 16, [&](size_t k) {
        // Index k stands for row e.top + k, the same mapping manter uses. The function runs on
        // several cores, so it must only read the grid.
        return apararUtf8(aGrid.celulaUtf8(indiceColuna, e.top + int(k)));
    });
    // Starts with every row kept; marcarPrimeiras clears the flag of the repeats. Keys "ana",
    // "ana", "", "" give 1,0,1,0: two repeats, one of them blank-keyed.
    std::vector<char> manter(size_t(n), 1);
    marcarPrimeiras(c.chaves.data(), c.hashes.data(), size_t(n), manter.data());
    // Every blank-keyed row but the first goes too: the result tells how
    // many, so rows with data in other columns are not lost unnoticed.
    int vazias = 0;
    for (size_t k = 0; k < size_t(n); ++k)
        vazias += !manter[k] && c.chaves[k].empty() ? 1 : 0;
    // Releases the keys, which must outlive the count of blank ones above and are not needed by
    // the walk or the rebuild.
    c = {};
    int contagem = 0;
    for (int r = e.top; r <= e.bottom; ++r) {
        contagem += manter[size_t(r - e.top)] ? 0 : 1;
        // The condition of passo is repeated here so that the count is formatted just on the rows
        // that show it; that is also why passo receives true.
        if (r == e.bottom || r % kLegendaACada == 0)
            passo(progresso, r, true, QStringLiteral("Repetidos: ") + formatarContagem(contagem));
        else
            progresso.stepProgress();
        // Nothing has changed yet: a cancel leaves the table as it was.
        if (progresso.cancelou()) {
            progresso.fechar();
            return ResultadoMassa::Interrompido;
        }
    }
    QString resumo = QStringLiteral("Repetidos: ") + formatarContagem(contagem);
    if (vazias > 0)
        resumo += vazias == 1 ? QStringLiteral(" (1 deles com a coluna vazia; Ctrl+Z os traz de volta)")
                              : QStringLiteral(" (%1 deles com a coluna vazia; Ctrl+Z os traz de volta)")
                                    .arg(formatarContagem(vazias));
    // From here on a cancel is no longer looked at: the rebuild runs to its end, and the count is
    // handed to the caller after it.
    manterLinhas(aGrid, e.top, manter, progresso, QStringLiteral("Processadas: ") + formatarContagem(e.bottom),
                 resumo);
    if (repetidos)
        *repetidos = contagem;
    progresso.setConcluido(QStringLiteral("Fim da operação"));
    return ResultadoMassa::Concluido;
}

ResultadoMassa utilExcluirLinhasVazias(Grade& aGrid, int indiceColuna, bool emTudo, Progresso& progresso,
                                       int* excluidas)
{
    if (excluidas)
        *excluidas = 0;
    const QString titulo = QStringLiteral("Excluindo linhas vazias pela coluna ") + itemColuna(aGrid, indiceColuna);
    Escopo e;
    if (!abrir(aGrid, indiceColuna, emTudo, progresso, titulo, &e))
        return ResultadoMassa::SemColuna;
    const int n = std::max(0, e.bottom - e.top + 1);
    std::vector<char> manter(size_t(n), 1);
    std::vector<std::string_view> campos;
    int contagem = 0;
    for (int r = e.top; r <= e.bottom; ++r) {
        aGrid.camposUtf8(r, campos);
        // A row may hold fewer fields than the table has columns; a missing field counts as blank,
        // so such a row is dropped.
        const std::string_view celula = indiceColuna < int(campos.size()) ? campos[size_t(indiceColuna)] : std::string_view();
        // Only the chosen column decides: a row with text in other columns goes as well when this
        // cell is empty or just blanks.
        if (apararUtf8(celula).empty()) {
            manter[size_t(r - e.top)] = 0;
            ++contagem;
        }
        passo(progresso, r, r == e.bottom);
        // The scan has only filled flags so far, so leaving here keeps every row, and excluidas
        // stays at 0.
        if (progresso.cancelou()) {
            progresso.fechar();
            return ResultadoMassa::Interrompido;
        }
    }
    manterLinhas(aGrid, e.top, manter, progresso, QStringLiteral("Processadas: ") + formatarContagem(e.bottom),
                 QString());
    if (excluidas)
        *excluidas = contagem;
    progresso.setConcluido(QStringLiteral("Fim da operação"));
    return ResultadoMassa::Concluido;
}
