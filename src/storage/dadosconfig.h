#pragma once

#include <QObject>
#include <QStringList>

class DatasetOrdenado;
class TabelaSql;
class TdtmPrincipal;

// The settings dataset behind the settings window: tbconfig as a grid
// model, its category/name filter, and the snapshot "config.db" that fills
// the table at every start and on "Restaurar padrão". It works on the
// database module it is given (the settings window's one instance, or a
// test's) and re-reads its rows whenever that module reopens the connection.
class DadosConfig : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTodasCategorias = "todas as categorias";
    // The fields the window shows and the snapshot carries, in this order.
    static const QStringList& campos();

    explicit DadosConfig(TdtmPrincipal& dtm, QObject* parent = nullptr);
    ~DadosConfig() override;

    TabelaSql* tbConfig() const { return m_tbConfig; }
    DatasetOrdenado* dsConfig() const { return m_dsConfig; }

    // Opens (re-reads) the dataset; throws std::runtime_error on failure.
    void abrir();
    void fechar();
    bool aberto() const { return m_aberto; }
    // Rows the dataset shows: none while closed, filtered rows left out.
    int linhasVisiveis() const;

    // Replaces the table by the snapshot's rows; without force only when
    // the dataset shows no rows. Without a snapshot nothing happens; an
    // unreadable snapshot throws before any row is deleted.
    void loadConfig(bool force);
    // Writes pending edits, then every row of the table to the snapshot.
    void saveConfig();
    // Opens the dataset, then loadConfig(false).
    void abrirConfig();
    // "todas as categorias" followed by every distinct category.
    QStringList loadCategorias();
    // Filters by category (unless "todas as categorias") and by a text in
    // the name; returns true when the filter is on (the strip is shown).
    bool filtrarConfigs(const QString& categoria, const QString& valor);
    void desfazerFiltros();

private:
    TabelaSql* m_tbConfig = nullptr;
    DatasetOrdenado* m_dsConfig = nullptr;
    TdtmPrincipal& m_dtm;
    bool m_aberto = false;
};
