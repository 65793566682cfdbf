/*
 * Sorts a SQL table model by named indexes and filters it through a test that subclasses supply.
 * An index name maps to a field and a direction, and the chosen order is applied again after each
 * model reset. Comparisons use collation keys cached per source row for one column at a time.
 * Changes to the table mark that cache as stale, and the next comparison rebuilds it.
 */
#include "storage/datasetordenado.h"

#include "base/texto.h"

#include <QDate>
#include <QSqlRecord>
#include <QSqlTableModel>

DatasetOrdenado::DatasetOrdenado(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Sorting happens when asked and after every re-read, not on each edit.
    setDynamicSortFilter(false);
}

void DatasetOrdenado::setTabela(QSqlTableModel* tabela)
{
    // Without this, the previous table's signals would go on discarding keys and re-sorting this
    // view.
    if (m_tabela)
        disconnect(m_tabela, nullptr, this, nullptr);
    m_tabela = tabela;
    setSourceModel(tabela);
    if (!tabela)
        return;
    // No real column is -1, so this value forces prepararChaves to rebuild at the next comparison.
    auto invalidarChaves = [this] { m_colunaChaves = -1; };
    connect(tabela, &QAbstractItemModel::dataChanged, this, invalidarChaves);
    connect(tabela, &QAbstractItemModel::rowsInserted, this, invalidarChaves);
    connect(tabela, &QAbstractItemModel::rowsRemoved, this, invalidarChaves);
    // Connected after setSourceModel, so the base class handles the reset first and the sort then
    // works on the new rows.
    connect(tabela, &QAbstractItemModel::modelReset, this, [this] {
        m_colunaChaves = -1;
        aplicarOrdem();
    });
}

QString DatasetOrdenado::nomeCampo(int coluna) const
{
    if (!m_tabela || coluna < 0 || coluna >= m_tabela->columnCount())
        return {};
    return m_tabela->record().fieldName(coluna);
}

int DatasetOrdenado::colunaCampo(const QString& nome) const
{
    return m_tabela ? m_tabela->fieldIndex(nome) : -1;
}

int DatasetOrdenado::quantidadeCampos() const { return m_tabela ? m_tabela->columnCount() : 0; }

// Only records the definition; the rows move at the next setIndexName or model reset.
void DatasetOrdenado::adicionarIndice(const QString& nome, const QString& campo, Qt::SortOrder ordem)
{
    m_indices.insert(nome, {campo, ordem});
}

void DatasetOrdenado::setIndexName(const QString& nome)
{
    m_indexName = nome;
    aplicarOrdem();
}

void DatasetOrdenado::aplicarOrdem()
{
    const auto it = m_indices.constFind(m_indexName);
    const int coluna = it == m_indices.constEnd() ? -1 : colunaCampo(it->campo);
    // An unknown index name or field ends here, and sort(-1) restores the table's own row order.
    if (coluna < 0) {
        sort(-1);
        return;
    }
    sort(coluna, it->ordem);
}

void DatasetOrdenado::setFiltrado(bool ligado)
{
    if (m_filtrado == ligado)
        return;
    m_filtrado = ligado;
    invalidateFilter();
}

void DatasetOrdenado::reaplicarFiltro() { invalidateFilter(); }

// Translates a displayed row to its row in the table, or -1 if there is no such row.
int DatasetOrdenado::linhaOrigem(int linha) const
{
    const QModelIndex i = mapToSource(index(linha, 0));
    return i.isValid() ? i.row() : -1;
}

QVariant DatasetOrdenado::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    const QVariant v = QSortFilterProxyModel::headerData(secao, orientacao, papel);
    // Rows are numbered by displayed position, starting at 1, whatever their place in the table.
    // The "*" with which QSqlTableModel marks a row not yet inserted is kept.
    if (orientacao != Qt::Vertical || papel != Qt::DisplayRole || v.toString() == QLatin1String("*"))
        return v;
    return secao + 1;
}

bool DatasetOrdenado::registroPassa(int) const { return true; }

// While the filter is off, registroPassa is not consulted at all.
bool DatasetOrdenado::filterAcceptsRow(int linhaOrigem, const QModelIndex&) const
{
    return !m_filtrado || registroPassa(linhaOrigem);
}

// Builds one key per source row, so sorting 1000 rows computes 1000 keys instead of collating two
// texts in each of roughly 10,000 comparisons.
void DatasetOrdenado::prepararChaves(int coluna) const
{
    if (m_colunaChaves == coluna)
        return;
    const int n = sourceModel()->rowCount();
    m_chaves.assign(size_t(n), std::nullopt);
    for (int r = 0; r < n; ++r) {
        const QVariant v = sourceModel()->data(sourceModel()->index(r, coluna), Qt::EditRole);
        // Dates sort by their ISO text, which orders like the dates.
        const QString texto = v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        m_chaves[size_t(r)] = colacao().sortKey(texto);
    }
    // Set last, so the cache counts as valid only once it is completely filled.
    m_colunaChaves = coluna;
}

bool DatasetOrdenado::lessThan(const QModelIndex& a, const QModelIndex& b) const
{
    prepararChaves(a.column());
    const size_t ra = size_t(a.row());
    const size_t rb = size_t(b.row());
    // A row without a key, such as row 10 when ten keys are cached, falls back to the base
    // comparison instead of reading past the end.
    if (ra >= m_chaves.size() || rb >= m_chaves.size() || !m_chaves[ra] || !m_chaves[rb])
        return QSortFilterProxyModel::lessThan(a, b);
    return m_chaves[ra]->compare(*m_chaves[rb]) < 0;
}
