/*
 * Loads a workbook into the table in two stages, each on a worker while the calling thread steps
 * the progress dialog. The first opens the file and, if there are several sheets, counts their
 * rows so that the user can choose. The second reads each chosen sheet into a batch of its own,
 * sharing nothing with the dialog but atomic counters and flags. The table's columns and cells are
 * changed after both stages have succeeded or a load was cancelled part way, so a failed read
 * leaves them as they were.
 */
#include "table/abrirplanilha.h"

#include "base/mensagens.h"
#include "base/paralelo.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "table/grade.h"
#include "table/planilha.h"

#include <QFileInfo>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Trailing empty titles are dropped, so sheets padded to different widths still compare equal:
// "nome", "email", "" becomes "nome", "email". An empty title between others stays, as it holds a
// column's place.
std::vector<std::string> aparados(const std::vector<std::string_view>& celulas)
{
    std::vector<std::string> r;
    for (std::string_view c : celulas)
        r.emplace_back(apararUtf8(c));
    while (!r.empty() && r.back().empty())
        r.pop_back();
    return r;
}

// Both sides are trimmed and lose their trailing empty titles before the comparison, because the
// table is often wider than its titles. Order and letter case count: "Nome" does not match "nome".
bool mesmosTitulos(const Grade& grid, const std::vector<std::string>& titulos)
{
    std::vector<std::string> daTabela;
    for (int c = 0; c < grid.colCount(); ++c)
        daTabela.emplace_back(apararUtf8(grid.celulaUtf8(c, 0)));
    while (!daTabela.empty() && daTabela.back().empty())
        daTabela.pop_back();
    std::vector<std::string> deles;
    for (const std::string& t : titulos)
        deles.emplace_back(apararUtf8(t));
    while (!deles.empty() && deles.back().empty())
        deles.pop_back();
    return daTabela == deles;
}

} // namespace

bool abrirPlanilhaNaGrade(Grade& grid, const QString& arquivo)
{
    Progresso& progresso = frmProgress();
    const QString nome = QFileInfo(arquivo).fileName();
    std::optional<GradeOcupada> ocupada;
    // For the exits after ocupada is set; the earlier ones just close the dialog and leave the
    // cursor alone.
    auto terminar = [&] {
        grid.setRow(1);
        ocupada.reset();
        progresso.fechar();
    };

    // Opening reads the workbook's lists and shared texts, which for a big
    // one is long pure work: on a worker thread, the dialog stepping.
    progresso.setProgress(QStringLiteral("Abrindo a planilha..."), 0, nome);
    std::unique_ptr<LeitorPlanilha> leitor;
    QString erro;
    std::atomic<bool> parar{false};
    executarEmSegundoPlano(
        [&] {
            leitor = abrirLeitorPlanilha(arquivo, &erro);
            // Row counts for the choice among sheets.
            if (leitor && leitor->folhas().size() > 1 && !leitor->contarLinhas(&parar)) {
                // The message is copied out first, since the reader that holds it is destroyed on
                // the next line.
                erro = leitor->erro();
                leitor.reset();
            }
        },
        [&] {
            progresso.stepProgress();
            if (progresso.cancelou())
                parar = true;
        });
    // The cancel is tested before the missing reader, so a count cut short by the user is not
    // reported as an error.
    if (parar) {
        msgInfo(QStringLiteral("Procedimento cancelado"));
        progresso.fechar();
        return false;
    }
    if (!leitor) {
        msgErro(erro);
        progresso.fechar();
        return false;
    }

    // Indexes into leitor->folhas(), not sheets: counts of 5, 0 and 8 give {0, 2}. A negative
    // count means unknown and is kept, to be settled by algumaLinha once the sheet is read.
    std::vector<int> folhas;
    for (int k = 0; k < int(leitor->folhas().size()); ++k)
        if (leitor->folhas()[size_t(k)].linhas != 0)
            folhas.push_back(k);
    if (folhas.empty()) {
        msgErro(QStringLiteral("A planilha %1 está vazia").arg(nome));
        progresso.fechar();
        return false;
    }
    if (folhas.size() > 1) {
        QStringList itens;
        qint64 todas = 0;
        for (int k : folhas) {
            const FolhaPlanilha& f = leitor->folhas()[size_t(k)];
            itens << QStringLiteral("%1 (%2 linhas)").arg(f.nome, formatarContagem(f.linhas));
            todas += f.linhas;
        }
        itens << QStringLiteral("Todas (%1 linhas)").arg(formatarContagem(todas));
        progresso.fechar();
        const int escolha = mensagens().selecionarFolha(
            QStringLiteral("A planilha %1 tem %2 folhas com dados. Qual delas abrir?").arg(nome).arg(folhas.size()), itens,
            0);
        if (escolha < 0 || escolha >= int(itens.size()))
            return false;
        // "Todas" is the item after the last sheet and leaves the list whole: with two sheets, 0
        // or 1 picks one and 2 keeps both.
        if (escolha < int(folhas.size()))
            folhas = {folhas[size_t(escolha)]};
    }

    qint64 total = 0;
    for (int k : folhas) {
        const qint64 n = leitor->folhas()[size_t(k)].linhas;
        // One unknown count makes the total -1 for good. Sheets of 101 and 51 rows give 100 + 50 =
        // 150.
        total = n < 0 || total < 0 ? -1 : total + n - 1; // the titles are not a row of the list
    }
    // Must be taken before the load touches the table, as it later decides where the titles and
    // the first row go.
    const bool vaziaAntes = grid.rowCount() == 2 && grid.linhaEmBranco(1);
    progresso.setProgress(QStringLiteral("Carregando dados..."), total > 0 ? int(total / 1000) : 0,
                          total >= 0 ? QStringLiteral("Total de linhas: ") + formatarContagem(total) : QString(),
                          QStringLiteral("Processados: 0"));
    ocupada.emplace(grid);

    // Each sheet is read into its own batch (several at once on their own
    // threads); this thread takes the steps the rows done without a gap
    // from the first allow, one per thousand, the cancel looked at after
    // each, as for a text file.
    const size_t n = folhas.size();
    const int largura = 16384;
    std::vector<LoteLinhas> lotes;
    for (size_t k = 0; k < n; ++k)
        lotes.emplace_back(largura);
    std::vector<std::vector<std::string>> titulos(n);
    std::unique_ptr<std::atomic<qint64>[]> feitasFolha(new std::atomic<qint64>[n]);
    std::unique_ptr<std::atomic<bool>[]> folhaPronta(new std::atomic<bool>[n]);
    std::vector<int> larguras(n, 0);
    for (size_t k = 0; k < n; ++k) {
        feitasFolha[k] = 0;
        folhaPronta[k] = false;
    }
    std::atomic<bool> falhou{false};
    std::atomic<bool> algumaLinha{false}; // a sheet whose count was not known may hold nothing
    QString erroTitulos;
    // Counts in sheet order and stops after the first unfinished sheet: 100 (done), 40 (still
    // reading) and 70 give 140. The rows kept after a cancel are cut from the front in the same
    // order, so a later sheet's rows must not count early.
    auto prontas = [&] {
        qint64 r = 0;
        for (size_t k = 0; k < n; ++k) {
            r += feitasFolha[k].load();
            if (!folhaPronta[k].load())
                break;
        }
        return r;
    };
    PassosProgresso passos(progresso, 1000, parar);
    auto passar = [&] { passos.passar(prontas()); };
    executarEmSegundoPlano(
        [&] {
            // All sheets share the first one's titles, or none is read.
            if (n > 1) {
                // A first pass that takes one row per sheet: returning false ends the sheet there.
                // Differing titles are thus found before any long read.
                for (size_t k = 0; k < n && !falhou; ++k)
                    if (!leitor->lerFolha(folhas[k], [&](const std::vector<std::string_view>& c) {
                            titulos[k] = aparados(c);
                            return false;
                        }))
                        falhou = true;
                for (size_t k = 1; k < n && !falhou; ++k)
                    if (titulos[k] != titulos[0]) {
                        erroTitulos = QStringLiteral("As folhas \"%1\" e \"%2\" não têm os mesmos títulos de colunas; "
                                                     "abra uma folha de cada vez.")
                                          .arg(leitor->folhas()[size_t(folhas[0])].nome,
                                               leitor->folhas()[size_t(folhas[k])].nome);
                        return;
                    }
                if (falhou)
                    return;
            }
            // Each task writes just the slots of its own sheet k, and titulos[0] belongs to sheet
            // 0, so no lock is needed.
            paraleloPorItem(n, 1, [&](size_t k) {
                bool primeira = true;
                qint64 feitas = 0;
                const bool ok = leitor->lerFolha(folhas[k], [&](const std::vector<std::string_view>& c) {
                    if (parar || falhou)
                        return false;
                    // Set by the title row too, so a sheet with titles and no data does not count
                    // as empty.
                    algumaLinha = true;
                    if (primeira) {
                        primeira = false;
                        // Replaces the trimmed titles of the comparison pass with the cells as
                        // read; for a single sheet this is where they are first filled.
                        if (k == 0)
                            titulos[0].assign(c.begin(), c.end());
                        return true;
                    }
                    lotes[k].anexar(c.data(), int(c.size()));
                    larguras[k] = std::max(larguras[k], int(c.size()));
                    // Raised after the row is in the batch, and without the title row, so it
                    // matches the batch's rows.
                    feitasFolha[k] = ++feitas;
                    return true;
                });
                if (!ok)
                    falhou = true;
                // Comes last: once it is set, prontas goes on to the next sheet and takes this
                // one's count as final.
                folhaPronta[k] = true;
            });
        },
        passar);
    // Steps for the rows finished since the worker's last progress call.
    passar();
    if (falhou || !erroTitulos.isEmpty()) {
        msgErro(!erroTitulos.isEmpty() ? erroTitulos : leitor->erro());
        terminar();
        return false;
    }

    if (!algumaLinha && !passos.cancelado()) {
        msgErro(QStringLiteral("A planilha %1 está vazia").arg(nome));
        terminar();
        return false;
    }
    // The batches were made before the real width was known, so it is worked out here from the
    // titles and the widest row. The table is never narrowed.
    int colunas = std::max(int(titulos[0].size()), leitor->folhas()[size_t(folhas[0])].larguraTitulos);
    for (int l : larguras)
        colunas = std::max(colunas, l);
    grid.setColCount(std::max({grid.colCount(), 4, colunas}));
    std::vector<TrechoLote> trechos;
    qint64 resto = passos.mantidas();
    for (size_t k = 0; k < n; ++k) {
        size_t fim = lotes[k].linhas();
        if (passos.cancelado()) {
            // The threads may have read past the cancel. With 1000 rows kept and sheets of 700 and
            // 900, the first gives 700, the second 300 and later ones none.
            fim = size_t(std::min<qint64>(qint64(fim), std::max<qint64>(resto, 0)));
            resto -= qint64(fim);
        }
        if (fim > 0)
            trechos.push_back({k, 0, fim});
    }
    bool ocuparLinha1 = vaziaAntes;
    if (vaziaAntes) {
        // Views into titulos[0], which must stay unchanged until the row is set.
        std::vector<std::string_view> campos(titulos[0].begin(), titulos[0].end());
        grid.setLinhaUtf8(0, campos.data(), int(campos.size()));
    } else if (!mesmosTitulos(grid, titulos[0])) {
        // Other titles: they come in as a row, as a text file's first line.
        std::vector<std::string_view> campos(titulos[0].begin(), titulos[0].end());
        const int r = grid.anexarLinha();
        grid.setLinhaUtf8(r, campos.data(), int(campos.size()));
        ocuparLinha1 = false;
    }
    grid.anexarLotes(lotes, trechos, ocuparLinha1);
    // A cancel here still returns true, because the rows up to it are in the table; one during the
    // opening returned false.
    if (passos.cancelado())
        msgInfo(QStringLiteral("Procedimento cancelado"));
    terminar();
    return true;
}
