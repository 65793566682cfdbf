#pragma once

#include <QCollatorSortKey>
#include <QHash>
#include <QSortFilterProxyModel>

#include <optional>
#include <vector>

class QSqlTableModel;

// A table model seen as a dataset: named client-side sort indexes (the
// field name followed by "_index_asc" or "_index_des"), the current index
// name selecting the order, and a record filter that subclasses define and
// that applies only while switched on. Rows are re-sorted when the table is
// re-read, not while a row is being edited, so an edited row stays put.
class DatasetOrdenado : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit DatasetOrdenado(QObject* parent = nullptr);

    void setTabela(QSqlTableModel* tabela);
    QSqlTableModel* tabela() const { return m_tabela; }

    // Field name of a column of this dataset, and the column of a field (-1).
    QString nomeCampo(int coluna) const;
    int colunaCampo(const QString& nome) const;
    int quantidadeCampos() const;

    bool temIndice(const QString& nome) const { return m_indices.contains(nome); }
    void adicionarIndice(const QString& nome, const QString& campo, Qt::SortOrder ordem);
    QStringList nomesIndices() const { return m_indices.keys(); }
    QString indexName() const { return m_indexName; }
    // Applies the named index; an empty or unknown name gives the table's order.
    void setIndexName(const QString& nome);

    bool filtrado() const { return m_filtrado; }
    void setFiltrado(bool ligado);
    // Re-evaluates the record filter after its parameters changed.
    void reaplicarFiltro();

    // Source row behind a row of this dataset, -1 when none.
    int linhaOrigem(int linha) const;
    // Rows are numbered as shown (sorted, filtered); a pending insert keeps
    // the table's own mark.
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

protected:
    // Whether a row of the table passes the record filter.
    virtual bool registroPassa(int linhaOrigem) const;
    bool filterAcceptsRow(int linhaOrigem, const QModelIndex& pai) const override;
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    struct Indice {
        QString campo;
        Qt::SortOrder ordem;
    };
    void aplicarOrdem();
    void prepararChaves(int coluna) const;

    QSqlTableModel* m_tabela = nullptr;
    QHash<QString, Indice> m_indices;
    QString m_indexName;
    bool m_filtrado = false;
    // Collation keys of the sorted column, built once per sort.
    mutable std::vector<std::optional<QCollatorSortKey>> m_chaves;
    mutable int m_colunaChaves = -1;
};
