#include "storage/tabelasql.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>

TabelaSql::TabelaSql(const QString& tabela, const QSqlDatabase& banco, QObject* parent)
    : QSqlTableModel(parent, banco)
{
    setTable(tabela);
    setEditStrategy(QSqlTableModel::OnRowChange);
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
    beginResetModel();
    endResetModel();
    return ok;
}

bool TabelaSql::ehData(int coluna) const
{
    return !m_camposData.isEmpty() && m_camposData.contains(record().fieldName(coluna));
}

QVariant TabelaSql::data(const QModelIndex& idx, int role) const
{
    const QVariant v = QSqlTableModel::data(idx, role);
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !ehData(idx.column()))
        return v;
    const QString texto = v.toString();
    if (texto.isEmpty())
        return QVariant();
    const QDate d = QDate::fromString(texto.left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : v;
}

bool TabelaSql::setData(const QModelIndex& idx, const QVariant& valor, int role)
{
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
    if (m_envioSuspenso)
        return true;
    descartarLinhaNovaIntocada();
    if (QSqlTableModel::submit())
        return true;
    emit falhaGravacao(lastError().text());
    return false;
}

bool TabelaSql::gravarPendentes()
{
    descartarLinhaNovaIntocada();
    if (submitAll())
        return true;
    emit falhaGravacao(lastError().text());
    return false;
}
