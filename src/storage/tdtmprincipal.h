#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class DatasetOrdenado;
class HistoricoRegistros;
class TabelaSql;

// The database module: the one connection to "kestrum.bd" in the program's
// folder, the numbers dataset bound to the validator's grid, and the few
// operations the rest of Quorvin runs on the database. Created first at
// start-up and living for the whole run; reached through dtmPrincipal().
class TdtmPrincipal : public QObject {
    Q_OBJECT
public:
    // Opens (creating when needed) the database and the numbers dataset;
    // a database that cannot be opened throws std::runtime_error.
    explicit TdtmPrincipal(QObject* parent = nullptr);
    ~TdtmPrincipal() override;

    // Program folder + "kestrum.bd".
    static QString caminhoBanco();
    // The system's own tables, the only ones apagarTabela accepts.
    static bool tabelaDoSistema(const QString& nomeTabela);
    static const char* const sqlCriarNumeros;
    static const char* const sqlCriarConfig;

    // Opens the connection, compacts the file, creates missing tables,
    // re-reads the numbers dataset and emits reaberto. Throws
    // std::runtime_error.
    void abrirBD();
    // Closes the connection (reset, replacing the file); the datasets keep
    // their last rows on screen until abrirBD.
    void fecharBD();
    bool conectado() const;
    // The connection, reopened with abrirBD when something closed it.
    QSqlDatabase fdConnection();

    // Re-reads the numbers dataset; a failure is ignored.
    void tbNumerosAbrir();
    // Inserts a number with today's date; false (without a message) when
    // it is blank or already in the table.
    bool numeroAdicionar(const QString& numero, const QString& nome = QString());
    // The number in a line of text: its digits, without a leading "55"
    // (kept as prefix) and without one trunk "0" after it.
    static QString getPhoneFromText(QStringView texto);
    // "Inserir números": one number per line of texto, in one transaction
    // with one prepared statement; repeated or empty numbers are skipped.
    // Steps the progress window every 10 lines and stops at its cancel flag.
    // Returns the count of rows inserted.
    int importarNumeros(const QString& texto);
    // Stores a validation result: valido and today's date in the record of
    // that numero, in the file and in the dataset's row, without re-reading
    // the table (a sweep writes thousands of these, at a constant cost each). linhaVisao is where the
    // row was last seen; the record is looked up when it moved. A row the
    // user is editing gets the two fields into the pending edit too, so
    // posting that edit keeps them. False when no record holds numero.
    bool gravarValidacao(const QString& numero, const QString& valido, int linhaVisao);
    // Empties every validation result ("Zerar status").
    void zerarStatus();
    // Deletes every row of one of the system's own tables; any other name
    // throws std::invalid_argument and touches nothing.
    void apagarTabela(const QString& nomeTabela);

    // Deletes the given rows of a sorted view (row numbers of the view).
    // False when nothing was deleted (no rows, or a pending edit refused).
    bool excluirRegistros(DatasetOrdenado* ds, const QList<int>& linhasVisao);
    static void ordenarConfig(DatasetOrdenado& dataset);
    static void ordenarColuna(DatasetOrdenado& dataset, int coluna);

    TabelaSql* tbNumeros() const { return m_tbNumeros; }
    // The numbers' undo and redo: row edits, new rows and "Excluir".
    // Emptied when the connection is opened again or the table is emptied.
    HistoricoRegistros& historicoNumeros() const { return *m_historicoNumeros; }
    // The numbers dataset as the grid sees it: named orders and the filter.
    DatasetOrdenado* dsNumeros() const { return m_dsNumeros; }

    // Text the numbers' record filter looks for (lower case); the filter
    // applies only while dsNumeros()->filtrado().
    QString gFiltroTexto;

signals:
    // The connection was opened again (backup restored, database reset):
    // datasets over it re-read their rows.
    void reaberto();

private:
    void liberar();
    QSqlDatabase m_banco;
    TabelaSql* m_tbNumeros = nullptr;
    DatasetOrdenado* m_dsNumeros = nullptr;
    std::unique_ptr<HistoricoRegistros> m_historicoNumeros;
};

// The process-wide database module; throws std::logic_error before one exists.
TdtmPrincipal& dtmPrincipal();
bool dtmPrincipalExiste();
