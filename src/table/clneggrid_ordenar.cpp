#include "table/clneggrid.h"

#include "base/paralelo.h"
#include "base/progresso.h"
#include "table/ordenacao.h"
#include "base/texto.h"

#include <algorithm>
#include <atomic>
#include <numeric>

namespace {

// Rows whose keys tie: ordered by their whole rows, column by column from
// column col, under the same collation. Small groups compare cells directly;
// big ones (such as every row with an empty key) get one key per cell of
// the column that decides, and only the rows still tied go on to the next.
void ordenarEmpates(const Grade& grid, int* ini, int* fim, int col)
{
    const qsizetype n = fim - ini;
    const int colunas = grid.colCount();
    if (n < 2 || col >= colunas)
        return;
    std::vector<std::string_view> campos;
    if (n <= 8) {
        // Reused from group to group: most groups are pairs.
        thread_local std::vector<std::vector<std::string_view>> linhas;
        thread_local std::vector<std::pair<int, size_t>> itens;
        if (linhas.size() < size_t(n))
            linhas.resize(size_t(n));
        itens.clear();
        for (qsizetype k = 0; k < n; ++k) {
            grid.camposUtf8(ini[k] + 1, linhas[size_t(k)]);
            itens.emplace_back(ini[k], size_t(k));
        }
        auto celula = [&](size_t k, int c) {
            const auto& l = linhas[k];
            return c < int(l.size()) ? l[size_t(c)] : std::string_view();
        };
        std::stable_sort(itens.begin(), itens.end(), [&](const auto& a, const auto& b) {
            for (int c = col; c < colunas; ++c) {
                const std::string_view va = celula(a.second, c), vb = celula(b.second, c);
                if (va == vb)
                    continue;
                thread_local std::string ka, kb;
                ka.clear();
                kb.clear();
                if (ChavesOrdenacao::chaveRapida(va, ka) && ChavesOrdenacao::chaveRapida(vb, kb)) {
                    const int r = ka.compare(kb);
                    if (r != 0)
                        return r < 0;
                    continue;
                }
                const int r = compararIgnorandoCaixa(QString::fromUtf8(va.data(), qsizetype(va.size())),
                                                     QString::fromUtf8(vb.data(), qsizetype(vb.size())));
                if (r != 0)
                    return r < 0;
            }
            return false;
        });
        for (qsizetype k = 0; k < n; ++k)
            ini[k] = itens[size_t(k)].first;
        return;
    }
    std::vector<std::string_view> valores(static_cast<size_t>(n));
    for (qsizetype k = 0; k < n; ++k) {
        grid.camposUtf8(ini[k] + 1, campos);
        if (col < int(campos.size()))
            valores[size_t(k)] = campos[size_t(col)];
    }
    ChavesOrdenacao chaves;
    chaves.montar(valores);
    std::vector<int> pos(static_cast<size_t>(n));
    std::iota(pos.begin(), pos.end(), 0);
    std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return chaves.comparar(a, b) < 0; });
    std::vector<int> linhas(static_cast<size_t>(n));
    for (qsizetype k = 0; k < n; ++k)
        linhas[size_t(k)] = ini[pos[size_t(k)]];
    std::copy(linhas.begin(), linhas.end(), ini);
    for (qsizetype a = 0; a < n;) {
        qsizetype b = a + 1;
        while (b < n && chaves.comparar(pos[size_t(a)], pos[size_t(b)]) == 0)
            ++b;
        ordenarEmpates(grid, ini + a, ini + b, col + 1);
        a = b;
    }
}

} // namespace

void CLNegGrid::SortStringGrid(Grade& grid, int ThatCol, bool desc)
{
    SortStringGrid(grid, ThatCol, desc, frmProgress());
}

void CLNegGrid::SortStringGrid(Grade& grid, int ThatCol, bool desc, Progresso& progresso)
{
    // Progress steps run events, and this sort holds views into the rows
    // until it writes them back: a title click or a key on the table must
    // not re-enter a sort or change the rows meanwhile. A nested call does
    // nothing, and the table is hidden while it sorts, as loads and saves do.
    static bool ordenando = false;
    if (ordenando)
        return;
    ordenando = true;
    const bool estavaVisivel = grid.visivel();
    grid.setVisivel(false);
    struct Fim {
        Grade& grid;
        bool mostrar;
        ~Fim()
        {
            ordenando = false;
            if (mostrar) {
                grid.setVisivel(true);
                grid.focar();
            }
        }
    } fim{grid, estavaVisivel};
    const int total = grid.rowCount();
    progresso.setProgress(QStringLiteral("Ordenando coluna..."), total * 3 / 10, QStringLiteral("Aguarde..."));
    const int n = total - 1;
    const size_t linhas = size_t(std::max(0, n));

    // Stages 1 and 2 are pure work on the rows, spread over the cores on a
    // worker thread; meanwhile this thread steps the progress (one step per
    // ten rows of each stage, as they are done) and so keeps running events.
    std::atomic<size_t> feitas1{0};   // rows keyed
    std::atomic<size_t> unidades2{0}; // pieces of stage 2 done
    size_t totalUnidades2 = 1;
    int passos1 = 0, passos2 = 0;
    const int meta = n / 10;
    auto passar = [&] {
        const int alvo1 = int(size_t(meta) * feitas1.load() / std::max<size_t>(linhas, 1));
        for (; passos1 < alvo1; ++passos1)
            progresso.stepProgress(QStringLiteral("Etapa 1/3"));
        if (passos1 < meta)
            return;
        const int alvo2 = int(size_t(meta) * unidades2.load() / totalUnidades2);
        for (; passos2 < alvo2; ++passos2)
            progresso.stepProgress(QStringLiteral("Etapa 2/3"));
    };

    // One key per data row. The views point into the grid's own storage,
    // which nothing changes until the rows are written back.
    struct Entrada {
        quint64 prefixo[ChavesOrdenacao::kPalavras];
        int indice;
        bool curta; // the whole byte key is in the prefix
        bool lenta; // no byte key: the collator compares it
    };
    std::vector<std::string_view> celulas(linhas);
    ChavesOrdenacao chaves;
    std::vector<Entrada> entradas(linhas);
    // <0, 0, >0 on the keys alone.
    auto compararChaves = [&](const Entrada& a, const Entrada& b) {
        if (!a.lenta && !b.lenta) {
            for (int k = 0; k < ChavesOrdenacao::kPalavras; ++k)
                if (a.prefixo[k] != b.prefixo[k])
                    return a.prefixo[k] < b.prefixo[k] ? -1 : 1;
            if (a.curta && b.curta)
                return 0;
        }
        return chaves.comparar(a.indice, b.indice);
    };
    // Equal keys keep the rows' order, so the result is the same whatever
    // pieces the work is cut into.
    auto menor = [&](const Entrada& a, const Entrada& b) {
        const int r = compararChaves(a, b);
        return r != 0 ? r < 0 : a.indice < b.indice;
    };
    const size_t pedacos = faixasParalelas(linhas, 20000);
    totalUnidades2 = 2 * pedacos + 1;

    executarEmSegundoPlano(
        [&] {
            paraleloEmFaixas(linhas, 20000, [&](size_t ini, size_t fim, size_t) {
                std::vector<std::string_view> campos;
                for (size_t i = ini; i < fim; ++i) {
                    grid.camposUtf8(int(i) + 1, campos);
                    if (ThatCol >= 0 && ThatCol < int(campos.size()))
                        celulas[i] = campos[size_t(ThatCol)];
                    if ((i - ini) % 4096 == 4095)
                        feitas1 += 4096;
                }
            });
            chaves.montar(celulas, true);
            paraleloEmFaixas(linhas, 20000, [&](size_t ini, size_t fim, size_t) {
                for (size_t i = ini; i < fim; ++i) {
                    Entrada& e = entradas[i];
                    chaves.prefixos(int(i), e.prefixo);
                    e.indice = int(i);
                    e.curta = chaves.cabeNoPrefixo(int(i));
                    e.lenta = !chaves.rapida(int(i));
                }
            });
            feitas1 = linhas;

            // One sort by key: pieces sorted on their own, then merged in
            // pairs, round after round.
            std::vector<size_t> limites(pedacos + 1);
            for (size_t p = 0; p <= pedacos; ++p)
                limites[p] = linhas * p / pedacos;
            paraleloPorItem(pedacos, 1, [&](size_t p) {
                std::sort(entradas.begin() + qsizetype(limites[p]), entradas.begin() + qsizetype(limites[p + 1]), menor);
                ++unidades2;
            });
            if (pedacos > 1) {
                std::vector<Entrada> outra(linhas);
                while (limites.size() > 2) {
                    std::vector<size_t> novos;
                    const size_t pares = (limites.size() - 1) / 2;
                    paraleloPorItem(pares, 1, [&](size_t k) {
                        const size_t a = limites[2 * k], m = limites[2 * k + 1], b = limites[2 * k + 2];
                        std::merge(entradas.begin() + qsizetype(a), entradas.begin() + qsizetype(m),
                                   entradas.begin() + qsizetype(m), entradas.begin() + qsizetype(b),
                                   outra.begin() + qsizetype(a), menor);
                    });
                    for (size_t k = 0; k < pares; ++k)
                        novos.push_back(limites[2 * k]);
                    if ((limites.size() - 1) % 2) {
                        const size_t a = limites[limites.size() - 2], b = limites.back();
                        std::copy(entradas.begin() + qsizetype(a), entradas.begin() + qsizetype(b),
                                  outra.begin() + qsizetype(a));
                        novos.push_back(a);
                    }
                    novos.push_back(linhas);
                    entradas.swap(outra);
                    limites.swap(novos);
                    unidades2 += pares;
                }
            }

            // Equal keys ordered by their whole rows; groups are independent.
            std::vector<std::pair<size_t, size_t>> grupos;
            for (size_t ini = 0; ini < entradas.size();) {
                size_t fim = ini + 1;
                while (fim < entradas.size() && compararChaves(entradas[ini], entradas[fim]) == 0)
                    ++fim;
                if (fim - ini > 1)
                    grupos.emplace_back(ini, fim);
                ini = fim;
            }
            paraleloPorItem(grupos.size(), 256, [&](size_t k) {
                thread_local std::vector<int> grupo;
                const auto [ini, fim] = grupos[k];
                grupo.clear();
                for (size_t j = ini; j < fim; ++j)
                    grupo.push_back(entradas[j].indice);
                ordenarEmpates(grid, grupo.data(), grupo.data() + grupo.size(), 0);
                for (size_t j = ini; j < fim; ++j)
                    entradas[j].indice = grupo[j - ini];
            });
            unidades2 = totalUnidades2;
        },
        passar);
    feitas1 = linhas;
    unidades2 = totalUnidades2;
    passar();
    std::vector<int> ordenadas(entradas.size());
    for (size_t i = 0; i < entradas.size(); ++i)
        ordenadas[i] = entradas[i].indice;
    entradas = {};

    // Stage 3: rows written back whole; descending is the exact reverse.
    std::vector<int> ordem(ordenadas.size());
    const QString deTotal = QStringLiteral(" de ") + QString::number(total);
    for (int i = 0; i < n; ++i) {
        const int linha = desc ? total - 1 - i : i + 1;
        ordem[size_t(linha - 1)] = ordenadas[size_t(i)];
        if (linha % 100 == 0)
            progresso.stepProgress(QStringLiteral("Etapa 3/3 ") + QString::number(linha) + deTotal);
    }
    if (n > 0)
        grid.reordenarLinhas(1, ordem);
    progresso.fechar();
    grid.repintar();
}
