/*
 * Fills grids from delimited text, text files, item models, other grids or single values looked up
 * by column title, and empties them. The bulk fills start with limparGrid, so earlier content is
 * gone even when a load then fails. A text file passes from abrirTexto, which separates titles
 * from data and picks the separator, to loadDados, which sizes the grid, writes the rows and ends
 * in ajustarLarguras. Fills by value go through inserirValor, which creates missing columns and
 * keeps a spare row at the end for ajustarLarguras to remove.
 */
#include "table/gradeexportacao.h"

#include "base/paralelo.h"
#include "base/texto.h"
#include "table/tipoarquivo.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// The lines of a text as a string list takes them: a break ends a line
// (CR LF, LF or CR), and a break at the very end opens no empty line.
template <typename Visitar>
void paraCadaLinha(QStringView texto, Visitar visitar)
{
    const qsizetype n = texto.size();
    qsizetype ini = 0;
    while (ini < n) {
        qsizetype fim = ini;
        while (fim < n && texto[fim] != u'\r' && texto[fim] != u'\n')
            ++fim;
        visitar(texto.mid(ini, fim - ini));
        // CR LF counts as one break: in "a\r\nb" fim moves from 1 to 2, so the next line starts at
        // 3. Otherwise the LF would yield an extra empty line.
        if (fim < n && texto[fim] == u'\r' && fim + 1 < n && texto[fim + 1] == u'\n')
            ++fim;
        ini = fim + 1;
    }
}

// Counts with the same walk that later fills the rows, so loadDados reserves exactly as many as it
// visits, empty lines included.
qsizetype contarLinhas(QStringView texto)
{
    qsizetype n = 0;
    paraCadaLinha(texto, [&](QStringView) { ++n; });
    return n;
}

// Splits at separador, letter case ignored; a separator at the end adds no
// empty part.
// The line without the blanks around it; a separator that is itself a
// blank (the tab) stays, so an empty first or last cell keeps its place.
QStringView apararMenosSeparador(QStringView linha, QStringView separador)
{
    // With a tab as separator, "\tx " becomes "\tx": the final space goes, but the tab still marks
    // an empty first cell.
    auto apara = [&](QChar c) { return c.unicode() <= 0x20 && !separador.contains(c); };
    qsizetype ini = 0, fim = linha.size();
    while (ini < fim && apara(linha[ini]))
        ++ini;
    while (fim > ini && apara(linha[fim - 1]))
        --fim;
    return linha.mid(ini, fim - ini);
}

// The parts are views into linha and last only as long as its text. "a;;b;" gives "a", "" and "b";
// an empty line gives no parts, and an empty separator gives the whole line as one.
void dividir(QStringView linha, QStringView separador, std::vector<QStringView>& partes)
{
    partes.clear();
    if (linha.isEmpty())
        return;
    if (separador.isEmpty()) {
        partes.push_back(linha);
        return;
    }
    qsizetype ini = 0;
    for (;;) {
        const qsizetype p = linha.indexOf(separador, ini, Qt::CaseInsensitive);
        if (p < 0) {
            if (ini < linha.size())
                partes.push_back(linha.mid(ini));
            return;
        }
        partes.push_back(linha.mid(ini, p - ini));
        ini = p + separador.size();
    }
}

QString textoDoValor(const QVariant& v)
{
    // Fixed to Brazilian Portuguese, so dates read the same whatever the system's locale.
    static const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    switch (v.metaType().id()) {
    case QMetaType::QDate: return local.toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: return local.toString(v.toDateTime(), QLocale::ShortFormat);
    default: return v.toString();
    }
}

} // namespace

// Both titles pass through the same aparar and minusculas before comparison. With duplicate titles
// the leftmost column wins; -1 means none matched.
int temColuna(const Grade& grid, const QString& nomeColuna)
{
    const QString alvo = minusculas(aparar(nomeColuna));
    for (int c = 0; c < grid.colCount(); ++c)
        if (minusculas(aparar(grid.celula(c, 0))) == alvo)
            return c;
    return -1;
}

int inserirColuna(Grade& grid, const QString& nomeColuna)
{
    // A blank first title means the grid has no named column yet: an emptied one-column grid takes
    // the name in column 0 instead of growing to two.
    if (!aparar(grid.celula(0, 0)).isEmpty())
        grid.setColCount(grid.colCount() + 1);
    const int ultima = grid.colCount() - 1;
    grid.setCelula(ultima, 0, nomeColuna);
    return ultima;
}

void inserirValor(Grade& grid, const QString& nomeColuna, const QString& valor, int linha)
{
    int c = temColuna(grid, nomeColuna);
    if (c < 0)
        c = inserirColuna(grid, nomeColuna);
    // Writing to the last row first adds another below it: with 2 rows, linha 1 grows the grid to
    // 3 and leaves row 2 blank. Only one row is added per call, so linha may not exceed
    // rowCount().
    if (linha >= grid.rowCount() - 1)
        grid.setRowCount(grid.rowCount() + 1);
    grid.setCelula(c, linha, valor);
}

void limparGrid(Grade& grid)
{
    // Emptied before shrinking, so no old value returns in rows added later.
    grid.limparIntervalo(Selecao{0, 0, grid.colCount() - 1, grid.rowCount() - 1});
    grid.setRowCount(2);
}

// destino is emptied before origem is read, so they must be different grids.
void copiarGrade(const Grade& origem, bool selecionados, Grade& destino)
{
    int left = 0, right = origem.colCount() - 1, top = 1, bottom = origem.rowCount() - 1;
    if (selecionados) {
        const Selecao s = origem.selecao();
        left = std::clamp(s.left, 0, right);
        right = std::clamp(s.right, left, right);
        top = std::clamp(s.top, 1, std::max(1, bottom));
        bottom = std::clamp(s.bottom, top, std::max(1, bottom));
    }
    const int colunas = right - left + 1;
    // Title row plus the data rows: rows 3 to 5 need 5 - 3 + 2 = 4. The minimum of 2 keeps a data
    // row when there is nothing to copy.
    const int linhas = std::max(2, bottom - top + 2);
    limparGrid(destino);
    destino.setColCount(colunas);
    destino.reservarLinhas(linhas);
    std::vector<std::string_view> campos;
    origem.camposUtf8(0, campos);
    // camposUtf8 may omit trailing empty cells, so the title record can end before left. With left
    // 3 and 2 fields, n is 0 and the pointer below stops at the end of the array.
    const int n = std::clamp(int(campos.size()) - left, 0, colunas);
    destino.setLinhaUtf8(0, campos.data() + std::min<size_t>(size_t(left), campos.size()), n);
    // Leaves the title row alone, so the appended batches start at row 1.
    destino.setRowCount(1);
    // A million rows copied one by one froze the window for a third of a
    // second: the records are copied whole, in pieces over the cores.
    const int fim = std::min(bottom + 1, origem.rowCount());
    const size_t total = fim > top ? size_t(fim - top) : 0;
    constexpr size_t kMinimo = 50'000;
    std::vector<LoteLinhas> lotes;
    // One batch per piece, counted from the same total and kMinimo as the parallel run below, so
    // faixa always has a batch of its own and no two threads write to the same one.
    for (size_t k = faixasParalelas(total, kMinimo); k > 0; --k)
        lotes.emplace_back(colunas);
    std::vector<TrechoLote> trechos(lotes.size());
    paraleloEmFaixas(total, kMinimo, [&](size_t ini, size_t ate, size_t faixa) {
        origem.copiarLinhas(top + int(ini), top + int(ate), left, lotes[faixa]);
        // Stored by piece number, not by order of completion, so the rows keep the order of
        // origem.
        trechos[faixa] = TrechoLote{faixa, 0, ate - ini};
    });
    destino.anexarLotes(lotes, trechos, false);
    if (destino.rowCount() < linhas)
        destino.setRowCount(linhas);
    for (int c = 0; c < colunas; ++c)
        destino.setLargura(c, origem.largura(left + c));
}

void copiarModelo(QAbstractItemModel& modelo, const QList<int>& colunas, Grade& destino)
{
    // A model that loads lazily counts only the rows fetched so far, so everything is fetched
    // before rowCount() is read.
    while (modelo.canFetchMore(QModelIndex()))
        modelo.fetchMore(QModelIndex());
    const int registros = modelo.rowCount();
    limparGrid(destino);
    destino.setColCount(std::max<int>(1, int(colunas.size())));
    destino.reservarLinhas(registros + 2);
    destino.setRowCount(std::max(2, registros + 1));
    for (int k = 0; k < colunas.size(); ++k)
        destino.setCelula(k, 0, modelo.headerData(colunas[k], Qt::Horizontal, Qt::DisplayRole).toString());
    // Each field goes under the first column titled as its caption, as a
    // look-up by title per value would put it; resolved once, not per cell.
    std::vector<int> alvo(size_t(colunas.size()));
    // Runs after all captions are written, so each look-up finds at least its own column. Two
    // fields titled "Nome" both map to the first: the later value overwrites the earlier, and the
    // second column stays empty.
    for (int k = 0; k < colunas.size(); ++k)
        alvo[size_t(k)] = temColuna(destino, destino.celula(k, 0));
    QStringList valores;
    for (int r = 0; r < registros; ++r) {
        valores.clear();
        for (int k = 0; k < colunas.size(); ++k)
            valores << QString();
        for (int k = 0; k < colunas.size(); ++k)
            valores[alvo[size_t(k)]] = textoDoValor(modelo.data(modelo.index(r, colunas[k]), Qt::DisplayRole));
        destino.setLinha(r + 1, valores);
    }
}

void loadDados(Grade& grid, const QString& dados, const QString& separador, const QString& colunas)
{
    limparGrid(grid);
    grid.setColCount(1);

    QString titulos = colunas;
    // Titles become lines so the same walk splits them: "A;B;" gives two columns, as a break at
    // the end opens no further line.
    if (!separador.isEmpty())
        titulos.replace(separador, QStringLiteral("\n"), Qt::CaseInsensitive);
    int proxima = 0;
    paraCadaLinha(titulos, [&](QStringView t) {
        if (proxima >= grid.colCount())
            grid.setColCount(proxima + 1);
        grid.setCelula(proxima++, 0, aparar(t).toString());
    });

    const qsizetype linhas = contarLinhas(dados);
    // One row more than the lines, for the titles, and never fewer than 2. Row indexes are int, so
    // the count is capped and lines past it are skipped below.
    const int total = int(std::min<qsizetype>(std::max<qsizetype>(2, linhas + 1), INT_MAX));
    grid.reservarLinhas(total);
    grid.setRowCount(total);
    std::vector<QStringView> partes;
    std::vector<QByteArray> utf8;
    std::vector<std::string_view> campos;
    int row = 1;
    paraCadaLinha(dados, [&](QStringView linha) {
        if (row >= total)
            return;
        dividir(apararMenosSeparador(linha, separador), separador, partes);
        // The titles fix the number of columns; parts beyond them are dropped.
        const size_t n = std::min(partes.size(), size_t(grid.colCount()));
        // Holds the bytes that campos points to until setLinhaUtf8 has run. It only grows, so a
        // shorter line uses just its first n entries.
        if (utf8.size() < n)
            utf8.resize(n);
        campos.resize(n);
        for (size_t k = 0; k < n; ++k) {
            utf8[k] = partes[k].toUtf8();
            campos[k] = std::string_view(utf8[k].constData(), size_t(utf8[k].size()));
        }
        // A blank line has n = 0 but still takes its row, so data rows match the lines of the
        // text.
        grid.setLinhaUtf8(row++, campos.data(), int(n));
    });
    ajustarLarguras(grid);
}

// On failure returns false with the reason in *erro, which must not be null; the grid is then left
// empty.
bool abrirTexto(Grade& grid, const QString& arquivo, QString* erro)
{
    limparGrid(grid);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(arquivo, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got before an error, so only this check tells a partial read
    // from a complete one.
    if (f.error() != QFileDevice::NoError) {
        *erro = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(arquivo, f.errorString());
        return false;
    }
    if (const QString recusa = recusaArquivoDeTexto(arquivo); !recusa.isEmpty()) {
        *erro = recusa;
        return false;
    }
    const QString texto = decodificarTexto(bytes);
    qsizetype fimTitulos = 0;
    while (fimTitulos < texto.size() && texto[fimTitulos] != u'\r' && texto[fimTitulos] != u'\n')
        ++fimTitulos;
    // Skips just one break (CR LF, CR or LF) after the titles; a blank second line therefore stays
    // as the first data row. For "A;B\r\n" the data starts at 5, the end of the text, and counts
    // as missing.
    qsizetype inicioDados = fimTitulos;
    if (inicioDados < texto.size() && texto[inicioDados] == u'\r')
        ++inicioDados;
    if (inicioDados < texto.size() && texto[inicioDados] == u'\n')
        ++inicioDados;
    const QStringView dados = QStringView(texto).mid(inicioDados);
    if (dados.isEmpty()) {
        *erro = QStringLiteral("O arquivo \"%1\" tem apenas uma linha. A primeira linha deve trazer os títulos "
                               "das colunas e as seguintes, os dados.")
                    .arg(QFileInfo(arquivo).fileName());
        return false;
    }
    qsizetype fimPrimeira = 0;
    while (fimPrimeira < dados.size() && dados[fimPrimeira] != u'\r' && dados[fimPrimeira] != u'\n')
        ++fimPrimeira;
    // Decided by the first data line, not the titles: one tab there selects the tab, even if
    // semicolons are present too.
    const QString separador =
        dados.left(fimPrimeira).contains(u'\t') ? QStringLiteral("\t") : QStringLiteral(";");
    loadDados(grid, dados.toString(), separador, texto.left(fimTitulos));
    return true;
}

void ajustarLarguras(Grade& grid)
{
    // Measured once, before any row is removed; deleting rows leaves the column indexes valid.
    // With the 10 added below, widths run from 60 to 410: a widest text of 120 gives 130.
    const std::vector<int> larguras = largurasConteudo(grid, 50, 400);
    for (int c = 0; c < grid.colCount(); ++c) {
        grid.setLargura(c, larguras[size_t(c)] + 10);
        // Fills by value end with one blank row; the table keeps a data row.
        if (grid.rowCount() > 2 && grid.linhaEmBranco(grid.rowCount() - 1))
            grid.excluirLinha(grid.rowCount() - 1);
    }
}
