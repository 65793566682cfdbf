#include "table/clneggrid.h"

#include "base/paralelo.h"
#include "base/progresso.h"
#include "table/ordenacao.h"
#include "base/texto.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>

#include <QtEndian>

#include <cstring>

namespace {

// Rows whose keys tie: ordered by their whole rows, column by column from
// column col, under the same collation; rows that tie throughout keep their
// order.
void ordenarEmpates(const Grade& grid, int* ini, int* fim, int col)
{
    const size_t n = size_t(fim - ini);
    const int colunas = grid.colCount();
    if (n < 2 || col >= colunas)
        return;
    const size_t largura = size_t(colunas - col);
    if (n * largura > 65536) {
        // A group too big to hold all its cells (such as every row of a
        // column sorted while empty): one key per cell of the column that
        // decides, and only the rows still tied go on to the next.
        std::vector<std::string_view> campos, valores(n);
        for (size_t k = 0; k < n; ++k) {
            grid.camposUtf8(ini[k] + 1, campos);
            if (col < int(campos.size()))
                valores[k] = campos[size_t(col)];
        }
        ChavesOrdenacao chaves;
        chaves.montar(valores);
        std::vector<int> pos(n);
        std::iota(pos.begin(), pos.end(), 0);
        std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return chaves.comparar(a, b) < 0; });
        std::vector<int> linhas(n);
        for (size_t k = 0; k < n; ++k)
            linhas[k] = ini[pos[k]];
        std::copy(linhas.begin(), linhas.end(), ini);
        for (size_t a = 0; a < n;) {
            size_t b = a + 1;
            while (b < n && chaves.comparar(pos[a], pos[b]) == 0)
                ++b;
            ordenarEmpates(grid, ini + a, ini + b, col + 1);
            a = b;
        }
        return;
    }
    // Byte-equal cells tie without a key (identical rows cost no key at
    // all); a cell's byte key is built the first time a comparison needs it
    // and kept for the group. Buffers are reused from group to group.
    thread_local std::vector<std::string_view> campos, celulas;
    // Per cell: offset and length of its key in arena; kPorFazer until
    // built, kSemChave when it has no byte key. Where either cell of a pair
    // has none, both are compared on the collator's keys, kept in chavesColador.
    constexpr quint32 kPorFazer = ~0u, kSemChave = ~0u - 1;
    thread_local std::vector<std::pair<quint32, quint32>> chaves, chavesColador;
    thread_local std::string arena;
    thread_local std::vector<int> pos, linhas;
    celulas.assign(n * largura, std::string_view());
    chaves.assign(n * largura, {kPorFazer, 0});
    chavesColador.assign(n * largura, {kPorFazer, 0});
    arena.clear();
    for (size_t k = 0; k < n; ++k) {
        grid.camposUtf8(ini[k] + 1, campos);
        for (size_t c = 0; c < largura && size_t(col) + c < campos.size(); ++c)
            celulas[k * largura + c] = campos[size_t(col) + c];
    }
    auto chave = [&](size_t i) -> const std::pair<quint32, quint32>& {
        auto& ch = chaves[i];
        if (ch.first == kPorFazer) {
            const size_t antes = arena.size();
            if (ChavesOrdenacao::chaveRapida(celulas[i], arena))
                ch = {quint32(antes), quint32(arena.size() - antes)};
            else
                ch.first = kSemChave;
        }
        return ch;
    };
    auto chaveColador = [&](size_t i) {
        auto& ch = chavesColador[i];
        if (ch.first == kPorFazer) {
            const size_t antes = arena.size();
            ChavesOrdenacao::chaveColador(celulas[i], arena);
            ch = {quint32(antes), quint32(arena.size() - antes)};
        }
        return ch;
    };
    auto comparar = [&](int a, int b) {
        for (size_t c = 0; c < largura; ++c) {
            const size_t ia = size_t(a) * largura + c, ib = size_t(b) * largura + c;
            const std::string_view va = celulas[ia], vb = celulas[ib];
            if (va == vb)
                continue;
            const auto ka = chave(ia), kb = chave(ib);
            int r;
            if (ka.first != kSemChave && kb.first != kSemChave)
                r = std::string_view(arena.data() + ka.first, ka.second)
                        .compare(std::string_view(arena.data() + kb.first, kb.second));
            else {
                // Both built before either is read: building grows the arena.
                const auto ca = chaveColador(ia), cb = chaveColador(ib);
                r = std::string_view(arena.data() + ca.first, ca.second)
                        .compare(std::string_view(arena.data() + cb.first, cb.second));
            }
            if (r != 0)
                return r < 0;
        }
        return false;
    };
    pos.resize(n);
    std::iota(pos.begin(), pos.end(), 0);
    std::stable_sort(pos.begin(), pos.end(), comparar);
    linhas.assign(ini, fim);
    for (size_t k = 0; k < n; ++k)
        ini[k] = linhas[size_t(pos[k])];
}

// Progress of stages 1 and 2, read by the user-interface thread.
struct Andamento {
    std::atomic<size_t> feitas1{0};   // rows keyed
    std::atomic<size_t> unidades2{0}; // pieces of stage 2 done
    size_t totalUnidades2 = 1;
};

// The order by keys that compare byte by byte: each row is sorted on the
// first 20 bytes of its key alone (24 bytes a row, the keys themselves are
// not kept); the rows whose prefixes tie get their whole keys built
// afterwards, run by run. The keys are chaveRapida's, with a few cells that
// have none put in by the collator (juntarLentas); past those few the
// function returns false, having done nothing lasting, and is called again
// with peloColador, where every cell gets the collator's own key.
constexpr quint32 kMesmoPrefixo = 0x80000000u; // in ordem: same prefix as the row before

struct EntradaPrefixo {
    quint64 p0, p1;
    quint32 p2;
    quint32 indice;
};

inline bool menorPrefixo(const EntradaPrefixo& a, const EntradaPrefixo& b)
{
    if (a.p0 != b.p0)
        return a.p0 < b.p0;
    if (a.p1 != b.p1)
        return a.p1 < b.p1;
    if (a.p2 != b.p2)
        return a.p2 < b.p2;
    return a.indice < b.indice;
}

inline bool mesmoPrefixo(const EntradaPrefixo& a, const EntradaPrefixo& b)
{
    return a.p0 == b.p0 && a.p1 == b.p1 && a.p2 == b.p2;
}

// Sorted pieces [limites[p], limites[p + 1]) of e merged into ordem (row
// indices, kMesmoPrefixo marked). The output is cut into segments at sampled
// entries, and each segment merges its part of every piece on its own.
void fundirPedacos(const EntradaPrefixo* e, const std::vector<size_t>& limites, std::vector<int>& ordem)
{
    const size_t pedacos = limites.size() - 1;
    const size_t n = limites.back();
    auto marcar = [&](size_t j, const EntradaPrefixo* anterior, const EntradaPrefixo& x) {
        ordem[j] = int(x.indice | (anterior && mesmoPrefixo(*anterior, x) ? kMesmoPrefixo : 0));
    };
    if (pedacos == 1) {
        for (size_t j = 0; j < n; ++j)
            marcar(j, j ? &e[j - 1] : nullptr, e[j]);
        return;
    }
    const size_t segmentos = pedacos * 4;
    std::vector<EntradaPrefixo> amostras;
    for (size_t p = 0; p < pedacos; ++p) {
        const size_t len = limites[p + 1] - limites[p];
        for (size_t k = 1; len && k < segmentos; ++k)
            amostras.push_back(e[limites[p] + len * k / segmentos]);
    }
    std::sort(amostras.begin(), amostras.end(), menorPrefixo);
    // cortes[k * pedacos + p]: where segment k starts in piece p.
    std::vector<size_t> cortes((segmentos + 1) * pedacos);
    for (size_t p = 0; p < pedacos; ++p) {
        cortes[p] = limites[p];
        cortes[segmentos * pedacos + p] = limites[p + 1];
        for (size_t k = 1; k < segmentos; ++k) {
            const EntradaPrefixo& corte = amostras[amostras.size() * k / segmentos];
            cortes[k * pedacos + p] = size_t(std::lower_bound(e + limites[p], e + limites[p + 1], corte, menorPrefixo) - e);
        }
    }
    std::vector<const EntradaPrefixo*> primeiro(segmentos, nullptr), ultimo(segmentos, nullptr);
    std::vector<size_t> saida(segmentos);
    paraleloPorItem(segmentos, 1, [&](size_t k) {
        size_t o = 0;
        for (size_t p = 0; p < pedacos; ++p)
            o += cortes[k * pedacos + p] - limites[p];
        saida[k] = o;
        // A heap of the pieces' next entries, least on top.
        std::vector<std::pair<size_t, size_t>> heap;
        for (size_t p = 0; p < pedacos; ++p)
            if (cortes[k * pedacos + p] < cortes[(k + 1) * pedacos + p])
                heap.emplace_back(cortes[k * pedacos + p], cortes[(k + 1) * pedacos + p]);
        auto depois = [&](const std::pair<size_t, size_t>& a, const std::pair<size_t, size_t>& b) {
            return menorPrefixo(e[b.first], e[a.first]);
        };
        std::make_heap(heap.begin(), heap.end(), depois);
        const EntradaPrefixo* anterior = nullptr;
        while (!heap.empty()) {
            const EntradaPrefixo& x = e[heap.front().first];
            if (!primeiro[k])
                primeiro[k] = &x;
            marcar(o++, anterior, x);
            anterior = &x;
            std::pop_heap(heap.begin(), heap.end(), depois);
            if (++heap.back().first < heap.back().second)
                std::push_heap(heap.begin(), heap.end(), depois);
            else
                heap.pop_back();
        }
        ultimo[k] = anterior;
    });
    const EntradaPrefixo* anterior = nullptr;
    for (size_t k = 0; k < segmentos; ++k) {
        if (!primeiro[k])
            continue;
        if (anterior && mesmoPrefixo(*anterior, *primeiro[k]))
            ordem[saida[k]] = int(quint32(ordem[saida[k]]) | kMesmoPrefixo);
        anterior = ultimo[k];
    }
}

// Rows whose cells have no byte key, a few among many: ordered by the
// collator among themselves, then each run of equal ones put in its place
// in the byte-keyed order, found by binary search. Where some rows of that
// order are equal to them, all of those are one group of equal keys.
void juntarLentas(const Grade& grid, int col, const std::vector<int>& lentas, std::vector<int>& ordem)
{
    const QCollator& colador = colacao();
    auto texto = [&](int linha) {
        const std::string_view v = grid.celulaUtf8(col, linha + 1);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    };
    std::vector<QString> textos(lentas.size());
    std::vector<std::string> chaves(lentas.size());
    paraleloPorItem(lentas.size(), 256, [&](size_t k) {
        textos[k] = texto(lentas[k]);
        ChavesOrdenacao::chaveColador(grid.celulaUtf8(col, lentas[k] + 1), chaves[k]);
    });
    // lentas come in row order, which equal keys keep.
    std::vector<int> pos(lentas.size());
    std::iota(pos.begin(), pos.end(), 0);
    std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return chaves[size_t(a)] < chaves[size_t(b)]; });
    struct Grupo {
        size_t ini, fim; // in pos
        size_t de, ate;  // the equal rows of ordem
    };
    std::vector<Grupo> grupos;
    for (size_t a = 0; a < pos.size();) {
        size_t b = a + 1;
        while (b < pos.size() && chaves[size_t(pos[a])] == chaves[size_t(pos[b])])
            ++b;
        grupos.push_back({a, b, 0, 0});
        a = b;
    }
    paraleloPorItem(grupos.size(), 16, [&](size_t g) {
        const QString& t = textos[size_t(pos[grupos[g].ini])];
        grupos[g].de = size_t(std::partition_point(ordem.begin(), ordem.end(),
                                                   [&](int linha) { return colador.compare(texto(linha), t) < 0; })
                              - ordem.begin());
        grupos[g].ate = size_t(std::partition_point(ordem.begin() + qsizetype(grupos[g].de), ordem.end(),
                                                    [&](int linha) { return colador.compare(texto(linha), t) == 0; })
                               - ordem.begin());
    });
    std::vector<int> saida;
    saida.reserve(ordem.size() + lentas.size());
    size_t p = 0;
    std::vector<int> grupo;
    for (const Grupo& g : grupos) {
        saida.insert(saida.end(), ordem.begin() + qsizetype(p), ordem.begin() + qsizetype(g.de));
        grupo.assign(ordem.begin() + qsizetype(g.de), ordem.begin() + qsizetype(g.ate));
        for (size_t k = g.ini; k < g.fim; ++k)
            grupo.push_back(lentas[size_t(pos[k])]);
        std::sort(grupo.begin(), grupo.end());
        ordenarEmpates(grid, grupo.data(), grupo.data() + grupo.size(), 0);
        saida.insert(saida.end(), grupo.begin(), grupo.end());
        p = g.ate;
    }
    saida.insert(saida.end(), ordem.begin() + qsizetype(p), ordem.end());
    ordem.swap(saida);
}

bool ordenarPorPrefixos(const Grade& grid, int col, size_t linhas, std::vector<int>& ordem, Andamento& andamento,
                        bool peloColador)
{
    auto montarChave = [peloColador](std::string_view texto, std::string& chave) {
        if (!peloColador)
            return ChavesOrdenacao::chaveRapida(texto, chave);
        ChavesOrdenacao::chaveColador(texto, chave);
        return true;
    };
    // Left uninitialised: every entry is written by the pass below (or the
    // pass gives up), and each core then touches its own pages first.
    std::unique_ptr<EntradaPrefixo[]> entradas(new EntradaPrefixo[linhas]);
    // Cells without a byte key: past one in 64 rows the binary searches
    // would cost more than comparing everything by the collator.
    const size_t maxLentas = std::max<size_t>(64, linhas / 64);
    constexpr quint32 kLenta = ~0u;
    std::atomic<size_t> totalLentas{0};
    std::vector<std::vector<int>> lentasDaFaixa(faixasParalelas(linhas, 20000));
    paraleloEmFaixas(linhas, 20000, [&](size_t ini, size_t fim, size_t f) {
        thread_local std::string chave;
        for (size_t i = ini; i < fim && totalLentas.load(std::memory_order_relaxed) <= maxLentas; ++i) {
            EntradaPrefixo& e = entradas[i];
            chave.clear();
            if (!montarChave(grid.celulaUtf8(col, int(i) + 1), chave)) {
                if (++totalLentas > maxLentas)
                    break;
                lentasDaFaixa[f].push_back(int(i));
                e.indice = kLenta;
                continue;
            }
            unsigned char bytes[20] = {};
            memcpy(bytes, chave.data(), std::min(chave.size(), sizeof bytes));
            e.p0 = qFromBigEndian<quint64>(bytes);
            e.p1 = qFromBigEndian<quint64>(bytes + 8);
            e.p2 = qFromBigEndian<quint32>(bytes + 16);
            e.indice = quint32(i);
            if ((i - ini) % 4096 == 4095)
                andamento.feitas1 += 4096;
        }
    });
    if (totalLentas > maxLentas)
        return false;
    andamento.feitas1 = linhas;
    std::vector<int> lentas;
    for (const auto& l : lentasDaFaixa)
        lentas.insert(lentas.end(), l.begin(), l.end());
    if (!lentas.empty()) {
        size_t j = 0;
        for (size_t i = 0; i < linhas; ++i)
            if (entradas[i].indice != kLenta)
                entradas[j++] = entradas[i];
    }
    const size_t rapidas = linhas - lentas.size();

    // Progress counts the pieces of the whole column.
    const size_t pedacosDoTotal = faixasParalelas(linhas, 20000);
    const size_t pedacos = std::max<size_t>(1, std::min(pedacosDoTotal, faixasParalelas(rapidas, 20000)));
    std::vector<size_t> limites(pedacos + 1);
    for (size_t p = 0; p <= pedacos; ++p)
        limites[p] = rapidas * p / pedacos;
    paraleloPorItem(pedacos, 1, [&](size_t p) {
        std::sort(entradas.get() + limites[p], entradas.get() + limites[p + 1], menorPrefixo);
        ++andamento.unidades2;
    });
    ordem.assign(rapidas, 0);
    fundirPedacos(entradas.get(), limites, ordem);
    entradas.reset();
    andamento.unidades2 += pedacosDoTotal;

    // Runs of tied prefixes: whole keys decide, then equal keys are ordered
    // by their whole rows. A run's rows come in row order.
    std::vector<std::pair<size_t, size_t>> corridas;
    for (size_t a = 0; a < rapidas;) {
        size_t b = a + 1;
        while (b < rapidas && (quint32(ordem[b]) & kMesmoPrefixo))
            ++b;
        if (b - a > 1)
            corridas.emplace_back(a, b);
        a = b;
    }
    paraleloPorItem(corridas.size(), 256, [&](size_t k) {
        thread_local std::string arena;
        thread_local std::vector<size_t> inicio;
        thread_local std::vector<int> pos, linhasDaCorrida;
        const auto [a, b] = corridas[k];
        const size_t m = b - a;
        arena.clear();
        inicio.clear();
        linhasDaCorrida.resize(m);
        // The run's rows lie anywhere in the table: fetched a few ahead.
        constexpr size_t kAdiante = 8;
        for (size_t t = 0; t < std::min(m, kAdiante); ++t)
            grid.preCarregar(int(quint32(ordem[a + t]) & ~kMesmoPrefixo) + 1);
        for (size_t t = 0; t < m; ++t) {
            if (t + kAdiante < m)
                grid.preCarregar(int(quint32(ordem[a + t + kAdiante]) & ~kMesmoPrefixo) + 1);
            const int linha = int(quint32(ordem[a + t]) & ~kMesmoPrefixo);
            linhasDaCorrida[t] = linha;
            inicio.push_back(arena.size());
            montarChave(grid.celulaUtf8(col, linha + 1), arena);
        }
        inicio.push_back(arena.size());
        auto chave = [&](int t) {
            return std::string_view(arena.data() + inicio[size_t(t)], inicio[size_t(t) + 1] - inicio[size_t(t)]);
        };
        pos.resize(m);
        std::iota(pos.begin(), pos.end(), 0);
        bool iguais = true;
        for (size_t t = 1; t < m && iguais; ++t)
            iguais = chave(int(t)) == chave(0);
        if (!iguais)
            std::stable_sort(pos.begin(), pos.end(), [&](int x, int y) { return chave(x) < chave(y); });
        for (size_t t = 0; t < m; ++t)
            ordem[a + t] = linhasDaCorrida[size_t(pos[t])];
        for (size_t g = 0; g < m;) {
            size_t h = g + 1;
            while (h < m && chave(pos[h]) == chave(pos[g]))
                ++h;
            if (h - g > 1)
                ordenarEmpates(grid, ordem.data() + a + g, ordem.data() + a + h, 0);
            g = h;
        }
    });
    if (!lentas.empty())
        juntarLentas(grid, col, lentas, ordem);
    return true;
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
    // nothing, and the table is busy while it sorts, as in loads and saves.
    static bool ordenando = false;
    if (ordenando)
        return;
    ordenando = true;
    const GradeOcupada ocupada(grid);
    struct Fim {
        ~Fim() { ordenando = false; }
    } fim;
    const int total = grid.rowCount();
    progresso.setProgress(QStringLiteral("Ordenando coluna..."), total * 3 / 10, QStringLiteral("Aguarde..."));
    const int n = total - 1;
    const size_t linhas = size_t(std::max(0, n));

    // Stages 1 and 2 are pure work on the rows, spread over the cores on a
    // worker thread; meanwhile this thread steps the progress (one step per
    // ten rows of each stage, as they are done) and so keeps running events.
    Andamento andamento;
    andamento.totalUnidades2 = 2 * faixasParalelas(linhas, 20000) + 1;
    int passos1 = 0, passos2 = 0;
    const int meta = n / 10;
    auto passar = [&] {
        const int alvo1 = int(size_t(meta) * std::min(andamento.feitas1.load(), linhas) / std::max<size_t>(linhas, 1));
        for (; passos1 < alvo1; ++passos1)
            progresso.stepProgress(QStringLiteral("Etapa 1/3"));
        if (passos1 < meta)
            return;
        const int alvo2 = int(size_t(meta) * andamento.unidades2.load() / andamento.totalUnidades2);
        for (; passos2 < alvo2; ++passos2)
            progresso.stepProgress(QStringLiteral("Etapa 2/3"));
    };

    std::vector<int> ordenadas;
    executarEmSegundoPlano(
        [&] {
            if (!ordenarPorPrefixos(grid, ThatCol, linhas, ordenadas, andamento, false)) {
                andamento.feitas1 = 0;
                ordenarPorPrefixos(grid, ThatCol, linhas, ordenadas, andamento, true);
            }
            andamento.unidades2 = andamento.totalUnidades2;
        },
        passar);
    andamento.feitas1 = linhas;
    andamento.unidades2 = andamento.totalUnidades2;
    passar();

    // Stage 3: rows written back whole; descending is the exact reverse.
    if (desc)
        std::reverse(ordenadas.begin(), ordenadas.end());
    const QString deTotal = QStringLiteral(" de ") + QString::number(total);
    for (int i = 0; i < n; ++i) {
        const int linha = desc ? total - 1 - i : i + 1;
        if (linha % 100 == 0)
            progresso.stepProgress(QStringLiteral("Etapa 3/3 ") + QString::number(linha) + deTotal);
    }
    if (n > 0)
        grid.reordenarLinhas(1, ordenadas);
    progresso.fechar();
}
