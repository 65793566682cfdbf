#include "table/clneggrid.h"

#include "base/mensagens.h"
#include "base/paralelo.h"
#include "base/texto.h"
#include "platform/relogio.h"
#include "table/varint.h"

#include <QCollatorSortKey>
#include <QElapsedTimer>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <numeric>
#include <optional>

CLNegGrid::CLNegGrid() = default;
CLNegGrid::~CLNegGrid() = default;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString tituloPadrao(int coluna) { return QStringLiteral("Coluna ") + QString::number(coluna + 1); }

// Work on the user-interface thread runs the window's events this often.
constexpr qint64 kPassoEventosMs = 40;

} // namespace

// ---------------------------------------------------------------- look-up

int CLNegGrid::colunabyNameGetIndice(const Grade& grid, const QString& nomeColuna) const
{
    // Case and surrounding blanks are ignored on both sides, so " Nome" finds the title "nome"; of
    // two equal titles the leftmost wins.
    const QString alvo = minusculas(aparar(nomeColuna));
    for (int c = 0; c < grid.colCount(); ++c)
        if (minusculas(aparar(grid.celula(c, 0))) == alvo)
            return c;
    return -1;
}

QString CLNegGrid::colunaByNameGetValue(const Grade& grid, const QString& nomeColuna, int linha) const
{
    const int c = colunabyNameGetIndice(grid, nomeColuna);
    return c < 0 ? QString() : grid.celula(c, linha);
}

int CLNegGrid::valorLocalizar(const Grade& grid, const QString& valor, const QString& coluna) const
{
    const QString alvo = minusculas(valor);
    // With a column given, the whole cell must match and row 0 takes part: a value equal to the
    // title gives 0, and an empty value finds the first empty cell. Without one, containing the
    // value is enough.
    if (!coluna.isEmpty()) {
        const int c = colunabyNameGetIndice(grid, coluna);
        if (c < 0)
            return -1;
        for (int r = 0; r < grid.rowCount(); ++r)
            if (minusculas(grid.celula(c, r)) == alvo)
                return r;
        return -1;
    }
    if (alvo.isEmpty())
        return -1;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (minusculas(grid.textoLinha(r)).contains(alvo))
            return r;
    return -1;
}

int CLNegGrid::ColunaCriarSeNaoExistir(Grade& grid, const QString& nomeColuna, int largura)
{
    const QString alvo = minusculas(nomeColuna);
    for (int c = 0; c < grid.colCount(); ++c)
        if (minusculas(grid.celula(c, 0)) == alvo)
            return c;
    // A fresh, never-used grid: its blank first column takes the title.
    if (grid.colunaEmBranco(0)) {
        grid.setCelula(0, 0, nomeColuna);
        grid.setLargura(0, largura);
        return 0;
    }
    grid.setColCount(grid.colCount() + 1);
    const int nova = grid.colCount() - 1;
    grid.setCelula(nova, 0, nomeColuna);
    grid.setLargura(nova, largura);
    return nova;
}

void CLNegGrid::colunaSetValue(Grade& grid, int linha, const QString& nomeColuna, const QString& valor)
{
    // Checked before the column is looked up, so a row out of range adds no column. Row 0 passes,
    // and writing there changes the title.
    if (linha < 0 || linha > grid.rowCount() - 1)
        return;
    const int c = ColunaCriarSeNaoExistir(grid, nomeColuna, 100);
    grid.setCelula(c, linha, valor);
}

QString CLNegGrid::linhaGetValues(const Grade& grid, int indiceLinha) const
{
    // A name-value list: a repeated name (ignoring case) replaces the earlier
    // value in place, or removes that line when its own value is empty.
    QList<QPair<QString, QString>> pares;
    // The first spelling and position are kept: titles Nome and NOME holding 1 and 2 give the
    // single line Nome=2.
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString nome = grid.celula(c, 0);
        const QString valor = grid.celula(c, indiceLinha);
        auto it = std::find_if(pares.begin(), pares.end(),
                               [&](const auto& p) { return compararIgnorandoCaixa(p.first, nome) == 0; });
        if (it != pares.end()) {
            if (valor.isEmpty())
                pares.erase(it);
            else
                it->second = valor;
        } else if (!valor.isEmpty()) {
            pares.append({nome, valor});
        }
    }
    QString out;
    for (const auto& p : pares)
        out += p.first + QLatin1Char('=') + p.second + kCrLf;
    return out;
}

QString CLNegGrid::colunaGetDistinctValues(const Grade& grid, int indiceColuna) const
{
    const int n = grid.rowCount() - 1;
    if (n <= 0 || indiceColuna < 0 || indiceColuna >= grid.colCount())
        return QString();
    std::vector<QString> valores;
    // One collation key per cell is built up front, so the sort compares ready keys instead of
    // collating strings at each comparison.
    std::vector<QCollatorSortKey> chaves;
    valores.reserve(size_t(n));
    chaves.reserve(size_t(n));
    for (int r = 1; r <= n; ++r) {
        valores.push_back(grid.celula(indiceColuna, r));
        chaves.push_back(colacao().sortKey(valores.back()));
    }
    std::vector<int> ordem(static_cast<size_t>(n));
    std::iota(ordem.begin(), ordem.end(), 0);
    // Stable, so the spelling met first leads each group of equal values.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return chaves[size_t(a)].compare(chaves[size_t(b)]) < 0; });
    QString out;
    for (size_t k = 0; k < ordem.size(); ++k) {
        // Equal keys are neighbours after the sort, so comparing with the previous one is enough:
        // b, a, b gives a, b.
        if (k > 0 && chaves[size_t(ordem[k - 1])].compare(chaves[size_t(ordem[k])]) == 0)
            continue;
        out += valores[size_t(ordem[k])] + kCrLf;
    }
    return out;
}

bool CLNegGrid::gridVazio(const Grade& grid) const { return grid.rowCount() <= 2 && grid.linhaEmBranco(1); }

// --------------------------------------------------------------- structure

void CLNegGrid::colunaSetName(Grade& grid, int colunaIndice, const QString& nome)
{
    grid.setCelula(colunaIndice, 0, nome);
}

void CLNegGrid::colunaRenomear(Grade& grid, int coluna)
{
    bool ok = false;
    const QString nome = mensagens().caixaTexto(QStringLiteral("Renomear coluna"),
                                                QStringLiteral("Defina o nome desta coluna"), QString(), &ok);
    if (ok && !nome.isEmpty())
        colunaSetName(grid, coluna, nome);
}

bool CLNegGrid::colunaMover(Grade& grid, int fromIndex, int toIndex) { return grid.moverColuna(fromIndex, toIndex); }

bool CLNegGrid::colunaMoverPeloNome(Grade& grid, const QString& nomeColuna, int toIndex)
{
    const int c = colunabyNameGetIndice(grid, nomeColuna);
    if (c < 0)
        return false;
    colunaMover(grid, c, toIndex);
    return true;
}

bool CLNegGrid::linhaMover(Grade& grid, int fromIndex, int toIndex) { return grid.moverLinha(fromIndex, toIndex); }

void CLNegGrid::colunaExcluir(Grade& grid, int coluna)
{
    // Deleting drops the column's cells with it; emptying them first would
    // only rewrite every row twice. The last column stays, emptied.
    if (!grid.excluirColuna(coluna))
        grid.limparColuna(coluna);
}

void CLNegGrid::novaColuna(Grade& grid)
{
    grid.setColCount(grid.colCount() + 1);
    grid.setCol(grid.colCount() - 1);
}

int CLNegGrid::newLine(Grade& grid)
{
    // The blank row of an unused grid is handed out first, so the first record lands in row 1 with
    // no empty line above it. The cursor stays where it is, unlike after an append in novalinha.
    if (grid.rowCount() == 2 && grid.linhaEmBranco(1))
        return 1;
    return grid.anexarLinha();
}

int CLNegGrid::novalinha(Grade& grid, bool irColuna1)
{
    if (grid.rowCount() == 2 && grid.linhaEmBranco(1))
        return 1;
    const int nova = grid.anexarLinha();
    grid.setRow(nova);
    if (irColuna1)
        grid.setCol(0);
    return nova;
}

bool CLNegGrid::registroAdicionar(Grade& grid, const QStringList& aLista, const QString& colunaPk)
{
    auto dividir = [](const QString& linha) {
        // Only the first equals sign splits, so a=b=c gives the name a and the value b=c; a line
        // without one is a name with an empty value.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0)
            return QPair<QString, QString>(linha, QString());
        return QPair<QString, QString>(linha.left(igual), linha.mid(igual + 1));
    };
    if (!colunaPk.isEmpty()) {
        QString chave;
        for (const QString& linha : aLista) {
            const auto par = dividir(linha);
            if (compararIgnorandoCaixa(par.first, colunaPk) == 0) {
                chave = par.second;
                break;
            }
        }
        // Runs before newLine, so a refused record leaves no empty row behind. Both 0 (the title
        // row) and -1 (no match or no such column) let the record in. When aLista lacks the key,
        // chave is empty and matches an empty key cell.
        if (valorLocalizar(grid, chave, colunaPk) > 0)
            return false;
    }
    const int alvo = newLine(grid);
    for (const QString& linha : aLista) {
        const auto par = dividir(linha);
        colunaSetValue(grid, alvo, par.first, par.second);
    }
    return !aLista.isEmpty();
}

// ------------------------------------------------------------- whole table

void CLNegGrid::zerarGrid(Grade& grid)
{
    // Shrinking discards the cells for good, so nothing old comes back when
    // the table grows again.
    grid.setRowCount(1);
    grid.setLinha(0, {});
    grid.setColCount(1);
    grid.setRowCount(2);
    grid.setCelula(0, 0, QStringLiteral("whatsapp"));
}

namespace {

// Digits written by the numbers 1 to n.
size_t digitosAte(size_t n)
{
    size_t total = 0;
    for (size_t d = 1, de = 1; de <= n; ++d, de *= 10)
        total += d * (std::min(n, de * 10 - 1) - de + 1);
    return total;
}

// The title row's record when the titles past the first few are all
// missing (a list saved as one line): those few as they are (an empty one
// named "Coluna N"), then "Coluna N" for every other column, written in
// pieces over the cores into lote, each field's place following from the
// lengths of the numbers before it.
void escreverTitulosPadrao(const std::vector<std::string_view>& primeiros, int colunas, LoteLinhas& lote)
{
    const size_t n = size_t(colunas);
    const size_t k = std::min(primeiros.size(), n);
    constexpr std::string_view kPrefixo = "Coluna ";
    std::vector<std::string> nomes(k);
    size_t antes = tamanhoVarint(n);
    for (size_t c = 0; c < k; ++c) {
        std::string_view v = primeiros[c];
        if (v.empty())
            v = nomes[c] = std::string(kPrefixo) + std::to_string(c + 1);
        antes += tamanhoVarint(v.size()) + v.size();
    }
    // Where the generated field c (c >= k) starts: one length byte, the
    // prefix and the digits of the numbers k + 1 to c.
    auto onde = [&](size_t c) { return antes + (c - k) * (1 + kPrefixo.size()) + digitosAte(c) - digitosAte(k); };
    char* registro = lote.anexarRegistro(onde(n));
    char* p = escreverVarint(registro, n);
    for (size_t c = 0; c < k; ++c) {
        const std::string_view v = primeiros[c].empty() ? std::string_view(nomes[c]) : primeiros[c];
        p = escreverVarint(p, v.size());
        memcpy(p, v.data(), v.size());
        p += v.size();
    }
    paraleloEmFaixas(n - k, 1 << 16, [&](size_t ini, size_t fim, size_t) {
        char* q = registro + onde(k + ini);
        char numero[24];
        for (size_t c = k + ini; c < k + fim; ++c) {
            const auto r = std::to_chars(numero, numero + sizeof numero, c + 1);
            const size_t digitos = size_t(r.ptr - numero);
            *q++ = char(kPrefixo.size() + digitos);
            memcpy(q, kPrefixo.data(), kPrefixo.size());
            memcpy(q + kPrefixo.size(), numero, digitos);
            q += kPrefixo.size() + digitos;
        }
    });
}

} // namespace

void CLNegGrid::NomearColunasVazias(Grade& grid)
{
    // A list saved as one line brings millions of columns and no titles:
    // their record is written straight, on other threads while the window
    // runs its events (millions of titles as text took seconds).
    constexpr int kLarga = 1 << 16;
    int guardados = 0; // titles the row's record holds
    if (grid.colCount() >= kLarga)
        grid.algumaCelulaUtf8(0, [&](std::string_view) { return ++guardados >= kLarga; });
    if (grid.colCount() >= kLarga && guardados < kLarga) {
        std::vector<std::string_view> primeiros;
        grid.camposUtf8(0, primeiros);
        LoteLinhas lote(grid.colCount());
        executarEmSegundoPlano([&] { escreverTitulosPadrao(primeiros, grid.colCount(), lote); },
                               [] { relogio::processarEventos(); });
        grid.setLinhaDoLote(0, lote);
        return;
    }
    // The title row is rewritten once: cell by cell, a row of a hundred
    // thousand titles was copied a hundred thousand times.
    QStringList titulos = grid.linha(0);
    bool mudou = false;
    for (int c = 0; c < titulos.size(); ++c)
        if (titulos[c].isEmpty()) {
            titulos[c] = tituloPadrao(c);
            mudou = true;
        }
    if (mudou)
        grid.setLinha(0, titulos);
}

void CLNegGrid::setColunaPrimeiraLinha(Grade& grid)
{
    // Row 1 must be copied before it is removed. With three rows or more it is deleted; with two
    // it is emptied instead, so the grid keeps a data row for the cursor.
    grid.setLinha(0, grid.linha(1));
    if (grid.rowCount() > 2)
        grid.excluirLinha(1);
    else
        grid.setLinha(1, {});
    grid.setRow(1);
}

void CLNegGrid::eliminarColunasEmBranco(Grade& grid)
{
    int i = 0;
    // After a deletion the next column slides into i, so i advances only past a kept column: in A,
    // blank, blank, B both blanks go at i = 1. The last remaining column stays even when blank.
    while (i < grid.colCount() && grid.colCount() > 1) {
        if (grid.colunaEmBranco(i))
            grid.excluirColuna(i);
        else
            ++i;
    }
}

void CLNegGrid::eliminarColunasEnchimento(Grade& grid, int aPartirDe)
{
    int colunas = grid.colCount();
    while (colunas > std::max(1, aPartirDe) && grid.colunaEmBranco(colunas - 1))
        --colunas;
    if (colunas < grid.colCount())
        grid.setColCount(colunas);
}

void CLNegGrid::selecionarTudo(Grade& grid)
{
    grid.setSelecao(Selecao{0, 1, grid.colCount() - 1, grid.rowCount() - 1});
}

void CLNegGrid::AutoSizeGrid(Grade& grid)
{
    // A list saved as one line has millions of cells to measure (seconds of
    // text shaping): the window runs its events meanwhile, the grid marked
    // busy as during a load, so nothing changes the cells being read.
    QElapsedTimer desdeEventos;
    desdeEventos.start();
    std::optional<GradeOcupada> ocupada;
    std::vector<int> larguras = largurasConteudo(grid, 60, 400, [&] {
        if (desdeEventos.elapsed() < kPassoEventosMs)
            return;
        if (!ocupada)
            ocupada.emplace(grid);
        relogio::processarEventos();
        desdeEventos.restart();
    });
    for (int c = 0; c < grid.colCount(); ++c) {
        int& w = larguras[size_t(c)];
        w += 10;
        if ((c == 2 || c == 3) && w < 100)
            w = 100;
    }
    grid.setLarguras(larguras);
}

QStringList CLNegGrid::itensColunas(const Grade& grid) const
{
    QStringList itens;
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString titulo = grid.celula(c, 0);
        // Blank titles get an item too, so an item's position equals its column index, as
        // indiceDefault in colunaSelecionar needs.
        itens << (aparar(titulo).isEmpty() ? tituloPadrao(c) : titulo);
    }
    return itens;
}

int CLNegGrid::colunaSelecionar(const Grade& grid, const QString& titulo, int indiceDefault)
{
    return mensagens().selecionarColuna(titulo, itensColunas(grid), indiceDefault);
}
