/*
 * Keeps the settings table, the grid that shows it and the snapshot file in step. loadConfig
 * replaces the rows of tbconfig by those of the snapshot and then re-reads the grid, while
 * saveConfig goes the other way, from the table model to the file. The list from campos() fixes
 * the column order for both directions. The filter sits between the table model and the grid, so
 * it affects what is shown but not what is saved.
 */
#include "storage/dadosconfig.h"

#include "base/acao.h"
#include "storage/configuracao.h"
#include "storage/datasetordenado.h"
#include "storage/tabelasql.h"
#include "storage/transacao.h"
#include "storage/tdtmprincipal.h"
#include "base/texto.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

// Category (exact, case ignored) and a text inside the name (case ignored),
// compared as plain text: nothing the user types is an expression.
class FiltroConfig final : public DatasetOrdenado {
public:
    using DatasetOrdenado::DatasetOrdenado;
    // Both criteria are stored in lower case, so registroPassa converts just the row's text. With
    // "Rede" and "POR", a row "rede" / "Porta" passes. An empty criterion is not tested.
    void definir(const QString& categoria, const QString& texto)
    {
        m_categoria = minusculas(categoria);
        m_texto = minusculas(texto);
        reaplicarFiltro();
    }

protected:
    bool registroPassa(int linha) const override
    {
        // linha counts rows of the table, not of the sorted and filtered view, so the cells are
        // read from the source model.
        const QAbstractItemModel* m = sourceModel();
        if (!m_categoria.isEmpty()) {
            const QString c = m->data(m->index(linha, colunaCampo(QStringLiteral("categoria")))).toString();
            if (minusculas(c) != m_categoria)
                return false;
        }
        if (!m_texto.isEmpty()) {
            const QString n = m->data(m->index(linha, colunaCampo(QStringLiteral("nome")))).toString();
            if (!minusculas(n).contains(m_texto))
                return false;
        }
        return true;
    }

private:
    QString m_categoria;
    QString m_texto;
};

} // namespace

const QStringList& DadosConfig::campos()
{
    // The order must match the placeholders of the INSERT in loadConfig, which are bound by
    // position.
    static const QStringList c{QStringLiteral("categoria"), QStringLiteral("nome"), QStringLiteral("valor"),
                               QStringLiteral("tipo"), QStringLiteral("descricao")};
    return c;
}

DadosConfig::DadosConfig(TdtmPrincipal& dtm, QObject* parent) : QObject(parent), m_dtm(dtm)
{
    m_tbConfig = new TabelaSql(QStringLiteral("tbconfig"), m_dtm.fdConnection(), this);
    m_dsConfig = new FiltroConfig(this);
    m_dsConfig->setTabela(m_tbConfig);
    // After the database module reopens its connection the rows are read
    // again; a failure there is reported as any action's, and the module
    // carries on with the settings closed.
    conectarAcao(&m_dtm, &TdtmPrincipal::reaberto, this, &DadosConfig::abrir);
}

DadosConfig::~DadosConfig() = default;

void DadosConfig::abrir()
{
    // Called for its effect: a connection that was closed is reopened by its next use, before the
    // table is read.
    m_dtm.fdConnection();
    // Cleared first, so a read that fails leaves the dataset marked as closed and linhasVisiveis
    // at 0.
    m_aberto = false;
    if (!m_tbConfig->abrir())
        falharSql(m_tbConfig->lastError().text());
    m_aberto = true;
}

void DadosConfig::fechar()
{
    m_aberto = false;
    m_tbConfig->clear();
    // clear() also drops the model's table name; without setting it again the next abrir would
    // have no table to select from.
    m_tbConfig->setTable(QStringLiteral("tbconfig"));
}

int DadosConfig::linhasVisiveis() const { return m_aberto ? m_dsConfig->rowCount() : 0; }

void DadosConfig::loadConfig(bool force)
{
    const QString arquivo = caminhoSnapshotConfig();
    if (!QFileInfo::exists(arquivo))
        return;
    // A closed dataset counts as 0 rows and would be loaded, which is why abrirConfig opens it
    // before asking.
    if (!force && linhasVisiveis() > 0)
        return;

    // Whatever happens below, the grid ends on a fresh read of the table.
    struct Reabrir {
        DadosConfig* d;
        ~Reabrir()
        {
            // This destructor also runs while an exception is on its way out, and a second one
            // leaving it would end the program. If the reading fails here the dataset stays
            // closed.
            try {
                d->fechar();
                d->abrir();
            } catch (const std::exception&) {
            }
        }
    } reabrir{this};

    const SnapshotConfig snapshot = lerSnapshotConfig(arquivo);

    TdtmPrincipal& dtm = m_dtm;
    QSqlDatabase banco = dtm.fdConnection();
    // The deletion and the inserts share one transaction, so a row that fails does not leave the
    // table empty or half filled.
    emTransacao(banco, [&] {
        dtm.apagarTabela(QStringLiteral("tbconfig"));
        QSqlQuery q(banco);
        if (!q.prepare(QStringLiteral("INSERT INTO tbconfig (categoria, nome, valor, tipo, descricao) "
                                      "VALUES (:categoria, :nome, :valor, :tipo, :descricao)")))
            falharSql(q.lastError().text());
        // Position of each field in the snapshot, -1 when absent. Snapshot columns nome, valor,
        // categoria give 2, 0, 1, -1, -1.
        QList<int> origem;
        for (const QString& campo : campos())
            origem.append(int(snapshot.colunas.indexOf(campo)));
        for (const QVariantList& linha : snapshot.linhas) {
            for (int i = 0; i < origem.size(); ++i) {
                const int c = origem[i];
                // Fields the snapshot lacks, or that a short row does not reach, are bound as a
                // null string; otherwise the value of the previous row would remain bound.
                q.bindValue(i, c >= 0 && c < linha.size() ? linha[c] : QVariant(QMetaType::fromType<QString>()));
            }
            if (!q.exec())
                falharSql(q.lastError().text());
        }
    });
}

void DadosConfig::saveConfig()
{
    // Pending edits go to the database first; if that fails, the snapshot is not touched.
    if (m_tbConfig->isDirty() && !m_tbConfig->gravarPendentes())
        falharSql(m_tbConfig->lastError().text());
    SnapshotConfig s;
    s.colunas = campos();
    QList<int> colunas;
    for (const QString& campo : campos())
        colunas.append(m_tbConfig->fieldIndex(campo));
    // Every row of the table, also those the filter hides.
    for (int r = 0; r < m_tbConfig->rowCount(); ++r) {
        QVariantList valores;
        for (int c : colunas) {
            const QVariant v = m_tbConfig->data(m_tbConfig->index(r, c), Qt::EditRole);
            valores.append(v.isNull() ? QVariant() : QVariant(v.toString()));
        }
        s.linhas.push_back(valores);
    }
    gravarSnapshotConfig(caminhoSnapshotConfig(), s);
}

void DadosConfig::abrirConfig()
{
    abrir();
    loadConfig(false);
}

QStringList DadosConfig::loadCategorias()
{
    QStringList categorias{QLatin1String(kTodasCategorias)};
    // Reads the database and not the model, so a category typed in the grid appears after its row
    // has been written.
    QSqlQuery qryGeral(m_dtm.fdConnection());
    if (!qryGeral.exec(QStringLiteral("select DISTINCT(categoria) from tbconfig order by categoria")))
        falharSql(qryGeral.lastError().text());
    while (qryGeral.next())
        categorias.append(qryGeral.value(0).toString());
    return categorias;
}

bool DadosConfig::filtrarConfigs(const QString& categoria, const QString& valor)
{
    const bool todas = categoria == QLatin1String(kTodasCategorias);
    auto* filtro = static_cast<FiltroConfig*>(m_dsConfig);
    // With no category and no text there is nothing to filter by. "todas as categorias" with the
    // text "por" still filters, by name alone.
    if (todas && valor.isEmpty()) {
        m_dsConfig->setFiltrado(false);
        return false;
    }
    filtro->definir(todas ? QString() : categoria, valor);
    m_dsConfig->setFiltrado(true);
    return true;
}

void DadosConfig::desfazerFiltros()
{
    // The criteria are emptied as well as switched off, so old ones do not return if the filter is
    // switched on again.
    static_cast<FiltroConfig*>(m_dsConfig)->definir(QString(), QString());
    m_dsConfig->setFiltrado(false);
}
