#include "storage/tabelasql.h"

#include "storage/historicoregistros.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>

TabelaSql::TabelaSql(const QString& tabela, const QSqlDatabase& banco, QObject* parent)
    : QSqlTableModel(parent, banco)
{
    setTable(tabela);
    setEditStrategy(QSqlTableModel::OnRowChange);
    // Rows inserted or removed in the model move the rows below them.
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int primeira, int ultima) { deslocarGravados(primeira, ultima - primeira + 1); });
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int primeira, int ultima) {
        deslocarGravados(primeira, -(ultima - primeira + 1));
    });
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_gravados.clear(); });
}

void TabelaSql::mostrarGravados(int linha, const QList<QPair<int, QVariant>>& valores)
{
    // Also keeps menor and maior meaningful below: without a value they would stay at
    // columnCount() and -1.
    if (linha < 0 || linha >= rowCount() || valores.isEmpty())
        return;
    int menor = columnCount(), maior = -1;
    for (const auto& [coluna, valor] : valores) {
        m_gravados.insert(chave(linha, coluna), valor);
        menor = std::min(menor, coluna);
        maior = std::max(maior, coluna);
    }
    emit dataChanged(index(linha, menor), index(linha, maior));
}

// Re-keys the overlay after rows move. Inserting 2 rows at 3 gives delta 2, and row 5 becomes 7.
// Removing rows 3 and 4 gives delta -2: those two are dropped, since 3 and 4 are below 3 + 2, and
// row 5 becomes 3.
void TabelaSql::deslocarGravados(int aPartirDe, int delta)
{
    if (m_gravados.isEmpty())
        return;
    QHash<qint64, QVariant> novos;
    for (auto it = m_gravados.cbegin(); it != m_gravados.cend(); ++it) {
        const int linha = int(it.key() >> 20);
        const int coluna = int(it.key() & 0xFFFFF);
        if (linha < aPartirDe)
            novos.insert(it.key(), it.value());
        else if (delta > 0 || linha >= aPartirDe - delta)
            novos.insert(chave(linha + delta, coluna), it.value());
    }
    m_gravados = std::move(novos);
}

bool TabelaSql::abrir()
{
    // The model learns the table's fields once the connection is open.
    if (record().isEmpty())
        setTable(tableName());
    // Views and proxies hear of the re-read once, when every row is in:
    // told batch by batch, a sorted proxy would re-sort per batch.
    const bool bloqueado = blockSignals(true);
    const bool ok = select();
    while (ok && canFetchMore())
        fetchMore();
    blockSignals(bloqueado);
    // The reset is announced even when select failed, and its modelReset signal is what clears
    // m_gravados.
    beginResetModel();
    endResetModel();
    return ok;
}

bool TabelaSql::ehData(int coluna) const
{
    // The emptiness test comes first to spare building a record for each cell of a table without
    // date fields.
    return !m_camposData.isEmpty() && m_camposData.contains(record().fieldName(coluna));
}

QVariant TabelaSql::data(const QModelIndex& idx, int role) const
{
    QVariant v;
    const auto gravado = m_gravados.isEmpty() || (role != Qt::DisplayRole && role != Qt::EditRole)
                             ? m_gravados.cend()
                             : m_gravados.constFind(chave(idx.row(), idx.column()));
    if (gravado != m_gravados.cend() && !isDirty(idx))
        v = *gravado;
    else
        v = QSqlTableModel::data(idx, role);
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !ehData(idx.column()))
        return v;
    const QString texto = v.toString();
    if (texto.isEmpty())
        return QVariant();
    // Only the first ten characters count, so "2024-03-05 10:30" still reads as 5 March 2024. Text
    // that is no ISO date is returned unchanged.
    const QDate d = QDate::fromString(texto.left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : v;
}

bool TabelaSql::setData(const QModelIndex& idx, const QVariant& valor, int role)
{
    // An invalid QDate turns into an empty string here, which data later reads back as a null
    // value.
    if (role == Qt::EditRole && ehData(idx.column()) && valor.metaType().id() == QMetaType::QDate)
        return QSqlTableModel::setData(idx, valor.toDate().toString(Qt::ISODate), role);
    return QSqlTableModel::setData(idx, valor, role);
}

bool TabelaSql::inserirLinha(int linha)
{
    if (!insertRow(linha))
        return false;
    m_linhaNova = linha;
    return true;
}

void TabelaSql::descartarLinhaNovaIntocada()
{
    // The mark is cleared before anything else, so a nested call finds no new row. It is put back
    // below only when the row holds some text and must survive until it is written.
    const int linha = m_linhaNova;
    m_linhaNova = -1;
    if (linha < 0 || linha >= rowCount() || !isDirty(index(linha, 0)))
        return;
    // An editor opened and left without typing still sets its field, to "".
    const QSqlRecord r = record(linha);
    for (int c = 0; c < r.count(); ++c)
        if (r.isGenerated(c) && !r.value(c).toString().isEmpty()) {
            m_linhaNova = linha;
            return;
        }
    // The removal moves the grid's current row, which would submit this one.
    const bool suspenso = m_envioSuspenso;
    m_envioSuspenso = true;
    revertRow(linha);
    m_envioSuspenso = suspenso;
}

bool TabelaSql::submit()
{
    // Reports success, so the view may move on while the edit stays pending.
    if (m_envioSuspenso)
        return true;
    descartarLinhaNovaIntocada();
    if (QSqlTableModel::submit())
        return true;
    emit falhaGravacao(lastError().text());
    return false;
}

// Unlike submit, this ignores m_envioSuspenso.
bool TabelaSql::gravarPendentes()
{
    descartarLinhaNovaIntocada();
    if (submitAll())
        return true;
    emit falhaGravacao(lastError().text());
    return false;
}

bool TabelaSql::updateRowInTable(int linha, const QSqlRecord& valores)
{
    HistoricoRegistros* h = m_historico && m_historico->preparado() ? m_historico : nullptr;
    // The row as the file holds it, found by its key before the edit.
    HistoricoRegistros::Mudanca m;
    if (h)
        m.antes = h->ler(primaryValues(linha).value(0));
    if (!QSqlTableModel::updateRowInTable(linha, valores))
        return false;
    if (h && !m.antes.isEmpty()) {
        m.depois = m.antes;
        for (int i = 0; i < valores.count(); ++i) {
            const int campo = int(h->campos().indexOf(valores.fieldName(i)));
            if (valores.isGenerated(i) && campo >= 0)
                m.depois[campo] = valores.value(i);
        }
        if (m.depois != m.antes)
            h->registrar(QStringLiteral("Edição"), {m});
    }
    return true;
}

bool TabelaSql::insertRowIntoTable(const QSqlRecord& valores)
{
    if (!QSqlTableModel::insertRowIntoTable(valores))
        return false;
    HistoricoRegistros* h = m_historico && m_historico->preparado() ? m_historico : nullptr;
    const int chave = h ? int(valores.indexOf(h->campos().value(h->colunaChave()))) : -1;
    if (chave >= 0 && valores.isGenerated(chave)) {
        HistoricoRegistros::Mudanca m;
        m.depois = h->ler(valores.value(chave));
        if (!m.depois.isEmpty())
            h->registrar(QStringLiteral("Novo número"), {m});
    }
    return true;
}
