/*
 * Fills tables for tests and turns them back into text that a test can compare. Rows written as
 * "a|b" are split and stored whole, while the big mixed table is computed from row and column
 * numbers, so equal arguments give equal cells in each run.
 */
#include "support/gradeteste.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

void preencherCelulas(Grade& g, const QList<QStringList>& linhas)
{
    int colunas = 1;
    for (const QStringList& l : linhas)
        colunas = std::max(colunas, int(l.size()));
    g.setColCount(colunas);
    // An empty list still gives a title row and one data row.
    g.setRowCount(std::max(2, int(linhas.size())));
    for (int r = 0; r < linhas.size(); ++r)
        g.setLinha(r, linhas[r]);
}

void preencher(Grade& g, const QStringList& linhas)
{
    QList<QStringList> celulas;
    celulas.reserve(linhas.size());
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

void preencherVariada(Grade& g, int linhas, int colunas, bool malformados)
{
    g.setColCount(colunas);
    g.setRowCount(1);
    g.reservarLinhas(linhas + 1);
    std::vector<std::string> titulos;
    for (int c = 0; c < colunas; ++c)
        titulos.push_back("coluna " + std::to_string(c));
    // The views point into titulos, which must stay unchanged until the row is stored.
    std::vector<std::string_view> vistas(titulos.begin(), titulos.end());
    g.setLinhaUtf8(0, vistas.data(), int(vistas.size()));
    const char* const validos[] = {"", "nome ", "Jos\xC3\xA9 A\xC3\xA7\xC3\xA3o ", "\xF0\x9F\x98\x80 ", "", "x",
                                   "um texto bem mais longo que os outros, de observa\xC3\xA7\xC3\xA3o "};
    // "bom " is a literal of its own because its b would be read as one more hex digit of \xBF.
    const char* const ruins[] = {"\xC3", "a\xE2\x82", ("\xEF\xBB\xBF" "bom "), "\xEF\xBF\xBE", "\xED\xA0\x80", "\xFF"};
    std::vector<std::string> campos{size_t(colunas)};
    for (int r = 1; r <= linhas; ++r) {
        const int r0 = g.anexarLinha();
        if (r % 97 == 0)
            continue; // blank row: no record at all
        const int n = r % 13 == 0 ? 1 : colunas;
        for (int c = 0; c < n; ++c) {
            // Row 1, column 2 gives k = 13: 13 % 7 = 6 picks the long text, and 13 % 3 = 1 appends
            // the row number.
            const unsigned k = unsigned(r * 7 + c * 3);
            std::string& v = campos[size_t(c)];
            if (malformados && k % 5003 == 0)
                v = ruins[(k / 5003) % std::size(ruins)];
            else
                v = validos[k % std::size(validos)];
            if (!v.empty() && k % 3 != 0)
                v += std::to_string(r);
        }
        std::vector<std::string_view> linha(campos.begin(), campos.begin() + n);
        g.setLinhaUtf8(r0, linha.data(), n);
    }
}
