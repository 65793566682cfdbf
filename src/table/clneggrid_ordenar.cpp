#include "table/clneggrid.h"

#include "app/progresso.h"
#include "table/ordenacao.h"
#include "table/texto.h"

#include <algorithm>

namespace {

// Equal keys: whole rows, column by column, under the same collation.
bool linhaAntes(const QStringList& a, const QStringList& b)
{
    for (qsizetype c = 0; c < a.size() && c < b.size(); ++c) {
        if (a[c] == b[c])
            continue;
        const int r = compararIgnorandoCaixa(a[c], b[c]);
        if (r != 0)
            return r < 0;
    }
    return false;
}

} // namespace

void CLNegGrid::SortStringGrid(Grade& grid, int ThatCol, bool desc)
{
    Progresso& progresso = frmProgress();
    const int total = grid.rowCount();
    progresso.setProgress(QStringLiteral("Ordenando coluna..."), total * 3 / 10, QStringLiteral("Aguarde..."));
    const int n = total - 1;

    // Stage 1: one key per data row. The views point into the grid's own
    // storage, which nothing changes until the rows are written back.
    std::vector<std::string_view> celulas(size_t(std::max(0, n)));
    std::vector<std::string_view> campos;
    for (int r = 1; r <= n; ++r) {
        grid.camposUtf8(r, campos);
        if (ThatCol >= 0 && ThatCol < int(campos.size()))
            celulas[size_t(r - 1)] = campos[size_t(ThatCol)];
        if (r % 10 == 0)
            progresso.stepProgress(QStringLiteral("Etapa 1/3"));
    }
    ChavesOrdenacao chaves;
    chaves.montar(celulas);
    celulas = {};

    // Stage 2: one sort by key, then equal keys by their whole rows.
    struct Entrada {
        quint64 prefixo;
        int indice;
    };
    std::vector<Entrada> entradas(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        entradas[size_t(i)] = {chaves.prefixo(i), i};
    std::sort(entradas.begin(), entradas.end(), [&](const Entrada& a, const Entrada& b) {
        if (a.prefixo != b.prefixo)
            return a.prefixo < b.prefixo;
        const int r = chaves.comparar(a.indice, b.indice);
        return r != 0 ? r < 0 : a.indice < b.indice;
    });
    for (size_t ini = 0; ini < entradas.size();) {
        size_t fim = ini + 1;
        while (fim < entradas.size() && entradas[fim].prefixo == entradas[ini].prefixo
               && chaves.comparar(entradas[ini].indice, entradas[fim].indice) == 0)
            ++fim;
        if (fim - ini > 1) {
            std::vector<std::pair<QStringList, int>> grupo;
            grupo.reserve(fim - ini);
            for (size_t k = ini; k < fim; ++k)
                grupo.emplace_back(grid.linha(entradas[k].indice + 1), entradas[k].indice);
            std::stable_sort(grupo.begin(), grupo.end(),
                             [](const auto& a, const auto& b) { return linhaAntes(a.first, b.first); });
            for (size_t k = ini; k < fim; ++k)
                entradas[k].indice = grupo[k - ini].second;
        }
        ini = fim;
    }
    std::vector<int> ordenadas(entradas.size());
    for (size_t i = 0; i < entradas.size(); ++i) {
        ordenadas[i] = entradas[i].indice;
        if ((i + 1) % 10 == 0)
            progresso.stepProgress(QStringLiteral("Etapa 2/3"));
    }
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
