#include "whatsapp/adicionadorregistros.h"

#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/grade.h"

#include <algorithm>

namespace {

QPair<QString, QString> dividir(const QString& linha)
{
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    if (igual < 0)
        return {linha, QString()};
    return {linha.left(igual), linha.mid(igual + 1)};
}

} // namespace

bool AdicionadorRegistros::valido(const Indice& i, const QString& colunaPk) const
{
    if (i.geracao != m_grid.geracaoEstrutura() || i.linhas != m_grid.rowCount())
        return false;
    if (i.coluna < 0 || m_colCount != m_grid.colCount())
        return m_neg.colunabyNameGetIndice(m_grid, colunaPk) == i.coluna;
    return true;
}

AdicionadorRegistros::Indice& AdicionadorRegistros::indice(const QString& colunaPk)
{
    Indice& i = m_indices[colunaPk];
    if (valido(i, colunaPk))
        return i;
    i = Indice();
    i.coluna = m_neg.colunabyNameGetIndice(m_grid, colunaPk);
    i.linhas = m_grid.rowCount();
    i.geracao = m_grid.geracaoEstrutura();
    if (i.coluna >= 0) {
        i.titulo = minusculas(m_grid.celula(i.coluna, 0));
        i.valores.reserve(m_grid.rowCount());
        for (int r = 1; r < m_grid.rowCount(); ++r)
            i.valores.insert(minusculas(m_grid.celula(i.coluna, r)));
    }
    return i;
}

// valorLocalizar(grid, chave, colunaPk) > 0: the first cell of the key
// column, title included, that equals the key ignoring case lies below the
// title.
bool AdicionadorRegistros::duplicado(const QString& chave, const QString& colunaPk)
{
    const Indice& i = indice(colunaPk);
    if (i.coluna < 0)
        return false;
    const QString alvo = minusculas(chave);
    return i.titulo != alvo && i.valores.contains(alvo);
}

int AdicionadorRegistros::coluna(const QString& nome)
{
    if (m_geracaoColunas != m_grid.geracaoEstrutura() || m_colCount != m_grid.colCount()) {
        // Columns are only ever appended (or a blank column 0 titled) by the
        // run itself: the known ones stay where they are unless the
        // structure changed.
        if (m_geracaoColunas != m_grid.geracaoEstrutura())
            m_colunas.clear();
        m_geracaoColunas = m_grid.geracaoEstrutura();
    }
    auto it = m_colunas.constFind(nome);
    if (it != m_colunas.constEnd())
        return *it;
    const int c = m_neg.ColunaCriarSeNaoExistir(m_grid, nome, 100);
    m_colunas.insert(nome, c);
    // It may have titled a blank column 0 or appended one: a key column
    // may have appeared.
    m_titulosMudaram = true;
    return c;
}

bool AdicionadorRegistros::adicionar(const QStringList& aLista, const QString& colunaPk)
{
    Pares pares;
    pares.reserve(aLista.size());
    for (const QString& linha : aLista)
        pares.append(dividir(linha));
    return adicionar(pares, colunaPk);
}

bool AdicionadorRegistros::adicionar(const Pares& pares, const QString& colunaPk)
{
    if (!colunaPk.isEmpty()) {
        QString chave;
        for (const auto& par : pares) {
            if (par.first == colunaPk || compararIgnorandoCaixa(par.first, colunaPk) == 0) {
                chave = par.second;
                break;
            }
        }
        if (duplicado(chave, colunaPk))
            return false;
    }

    m_titulosMudaram = false;
    const bool reusaPrimeira = m_grid.rowCount() == 2 && m_grid.linhaEmBranco(1);
    const int alvo = m_neg.newLine(m_grid);
    // The columns in the order colunaSetValue would find or create them.
    QList<int> colunas;
    colunas.reserve(pares.size());
    for (const auto& par : pares)
        colunas.append(coluna(par.first));
    m_colCount = m_grid.colCount();

    QStringList valores = reusaPrimeira ? m_grid.linha(alvo) : QStringList();
    int largura = 0;
    for (int c : colunas)
        largura = std::max(largura, c + 1);
    while (valores.size() < largura)
        valores.append(QString());
    for (qsizetype k = 0; k < pares.size(); ++k)
        valores[colunas[k]] = pares[k].second;
    if (!pares.isEmpty())
        m_grid.setLinha(alvo, valores);

    // Keep the key sets in step with the row just written; the reused blank
    // row of an empty table changes a cell they already hold, so they are
    // rebuilt instead.
    for (auto it = m_indices.begin(); it != m_indices.end(); ++it) {
        Indice& i = it.value();
        const bool aindaValido = !reusaPrimeira && i.geracao == m_grid.geracaoEstrutura()
                                 && i.linhas + 1 == m_grid.rowCount()
                                 && (!m_titulosMudaram
                                     || m_neg.colunabyNameGetIndice(m_grid, it.key()) == i.coluna);
        if (!aindaValido) {
            i.linhas = -1;
            continue;
        }
        i.linhas = m_grid.rowCount();
        // A new row holds exactly what was written into it.
        if (i.coluna >= 0)
            i.valores.insert(minusculas(valores.value(i.coluna)));
    }
    return !pares.isEmpty();
}

AdicionadorRegistros::Pares AdicionadorRegistros::linhaDe(const ContatoExtraido& contato)
{
    Pares linha;
    linha.reserve(4 + contato.extras.size());
    linha.append({QStringLiteral("nome"), contato.nome});
    linha.append({QStringLiteral("whatsapp"), contato.whatsapp});
    linha.append({QStringLiteral("cadastro"), contato.cadastro});
    linha.append({QStringLiteral("origem"), contato.origem});
    linha.append(contato.extras);
    return linha;
}

bool AdicionadorRegistros::adicionarContato(const ContatoExtraido& contato, const QString& colunaPk)
{
    return adicionar(linhaDe(contato), colunaPk);
}

bool AdicionadorRegistros::adicionarContato(const ContatoExtraido& contato)
{
    const Pares linha = linhaDe(contato);
    if (!aparar(QStringView(contato.nome)).isEmpty() && adicionar(linha, QStringLiteral("nome")))
        return true;
    return !aparar(QStringView(contato.whatsapp)).isEmpty() && adicionar(linha, QStringLiteral("whatsapp"));
}
