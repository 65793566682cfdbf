#pragma once

#include <QHash>
#include <QSqlTableModel>

class HistoricoRegistros;

// A table of the database bound to a grid. Edits are written back when the
// row is confirmed (the view leaves it, or "Salvar"); every row is fetched on
// select so counts are exact. Date fields read back as QDate and are stored
// as ISO text. A write the database refuses leaves the row in edit and is
// announced through falhaGravacao with the database's own text.
class TabelaSql : public QSqlTableModel {
    Q_OBJECT
public:
    TabelaSql(const QString& tabela, const QSqlDatabase& banco, QObject* parent = nullptr);

    // Re-reads every row; false when the statement failed.
    bool abrir();
    // Fields stored as dates (ISO text in the file).
    void setCamposData(const QStringList& campos) { m_camposData = campos; }
    // Shows values that were written to the file by a statement of our own
    // (a validation result), without re-reading the table: QSqlTableModel's
    // own row refresh keeps every refreshed row in an edit cache that its
    // row counting walks, so a sweep over thousands of rows slowed down
    // with each one. A cell the user is editing keeps the edit. Forgotten
    // at the next re-read.
    void mostrarGravados(int linha, const QList<QPair<int, QVariant>>& valores);
    // Pending edits or inserts not yet written (the dataset is not browsing).
    bool editando() const { return isDirty(); }
    // Inserts an empty row for the user to fill; false when refused. While
    // all its fields are empty the row is not written: leaving it or
    // confirming drops it, as a grid does with a new row left untouched.
    bool inserirLinha(int linha);
    // While suspended, moving between rows writes nothing (the grid moving
    // onto the row just inserted).
    void setEnvioSuspenso(bool suspenso) { m_envioSuspenso = suspenso; }

    QVariant data(const QModelIndex& idx, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& idx, const QVariant& valor, int role = Qt::EditRole) override;
    bool submit() override;
    // Writes every pending row; announces a refusal like submit.
    bool gravarPendentes();

    // Every row edit and new row written from now on is one step of
    // historico (null: none).
    void setHistorico(HistoricoRegistros* historico) { m_historico = historico; }
    HistoricoRegistros* historico() const { return m_historico; }

signals:
    void falhaGravacao(const QString& texto);

protected:
    bool updateRowInTable(int linha, const QSqlRecord& valores) override;
    bool insertRowIntoTable(const QSqlRecord& valores) override;

private:
    bool ehData(int coluna) const;
    void descartarLinhaNovaIntocada();
    static qint64 chave(int linha, int coluna) { return (qint64(linha) << 20) | qint64(coluna); }
    void deslocarGravados(int aPartirDe, int delta);
    QStringList m_camposData;
    QHash<qint64, QVariant> m_gravados;
    int m_linhaNova = -1;
    bool m_envioSuspenso = false;
    HistoricoRegistros* m_historico = nullptr;
};
