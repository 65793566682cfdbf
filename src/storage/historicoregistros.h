#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

// The undo and redo history of one database table shown in a grid: each
// step holds, for every row it touched, the row's values before and after
// (a row put in has no "before", a deleted row no "after"), so undoing
// writes the old values back and redoing the new ones. Rows are found by
// the table's one-field primary key; every value goes in as a bound
// parameter and the names come from the table's own fields.
//
// It keeps the rules of the list's history: at most 100 steps within a byte
// budget (the oldest make room), a new change drops what was undone, and a
// step too big for the budget is not recorded and takes the older steps
// with it (they apply to the rows it changed).
class HistoricoRegistros {
public:
    // banco gives the connection at the time of use (it may be reopened).
    HistoricoRegistros(std::function<QSqlDatabase()> banco, QString tabela);

    // The table's fields and key, read from the database; false when the
    // table has no one-field primary key (nothing is then recorded).
    bool preparar();
    bool preparado() const { return m_chave >= 0; }
    const QStringList& campos() const { return m_campos; }
    int colunaChave() const { return m_chave; }

    // The values of the row whose key is chave, in field order; empty when
    // no row has it.
    QVariantList ler(const QVariant& chave) const;

    struct Mudanca {
        QVariantList antes;
        QVariantList depois;
    };
    // Records one step (nothing when mudancas is empty).
    void registrar(const QString& nome, std::vector<Mudanca> mudancas);

    bool podeDesfazer() const { return !m_historico.empty(); }
    bool podeRefazer() const { return !m_refazer.empty(); }
    QString nomeProximo() const { return m_historico.empty() ? QString() : m_historico.back().nome; }
    QString nomeProximoRefazer() const { return m_refazer.empty() ? QString() : m_refazer.back().nome; }
    int passos() const { return int(m_historico.size()); }
    int passosRefazer() const { return int(m_refazer.size()); }
    // Undo / redo the newest step in one transaction. A row that is no
    // longer as the step left it (deleted meanwhile, its key taken again)
    // rolls everything back, empties the history, and throws
    // std::runtime_error with a message for the person.
    bool desfazer();
    bool refazer();
    void limpar();

    size_t bytes() const;
    size_t orcamento() const { return m_orcamento; }
    // For tests: another budget.
    void definirOrcamento(size_t bytes) { m_orcamento = bytes; }
    // Whether the last step given to registrar fitted the budget.
    bool ultimoDesfazivel() const { return m_ultimoDesfazivel; }

private:
    struct Passo {
        QString nome;
        std::vector<Mudanca> mudancas;
        size_t bytes = 0;
    };
    bool trocar(std::deque<Passo>& de, std::deque<Passo>& para, bool desfazendo);
    void aplicar(QSqlDatabase& banco, const QVariantList& de, const QVariantList& para) const;
    void liberarAntigas();

    std::function<QSqlDatabase()> m_banco;
    QString m_tabela;
    QStringList m_campos;
    int m_chave = -1;
    std::deque<Passo> m_historico;
    std::deque<Passo> m_refazer;
    size_t m_orcamento;
    bool m_ultimoDesfazivel = true;
};
