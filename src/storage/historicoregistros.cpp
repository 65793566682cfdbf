/*
 * Keeps an undo and redo history for the rows of one database table. A step holds the values of
 * its rows before and after a change, an empty list meaning that the row did not exist on that
 * side. registrar adds steps, and desfazer and refazer write the recorded values back in a
 * transaction and move the step from one queue to the other. preparar has to find a single-column
 * primary key first; without it nothing is recorded or undone. The history is bounded by a number
 * of steps and a memory budget.
 */
#include "storage/historicoregistros.h"

#include "storage/transacao.h"

#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

namespace {

// The same floor as the list's history: small tables keep many steps.
constexpr size_t kOrcamentoPadrao = size_t(32) << 20;
constexpr size_t kMaxPassos = 100;
constexpr size_t kPorLinha = 64;

// An estimate for the budget, not an exact size. A row with "abc" and an empty cell counts 64 +
// (16 + 6) + 16 = 102; an absent row still counts 64.
size_t tamanho(const QVariantList& linha)
{
    size_t t = kPorLinha;
    for (const QVariant& v : linha)
        t += 16 + size_t(v.toString().size()) * sizeof(QChar);
    return t;
}

} // namespace

// Takes a function instead of a connection, so the connection is asked for at the time of use and
// may have been reopened meanwhile. The database is not touched here.
HistoricoRegistros::HistoricoRegistros(std::function<QSqlDatabase()> banco, QString tabela)
    : m_banco(std::move(banco)), m_tabela(std::move(tabela)), m_orcamento(kOrcamentoPadrao)
{
}

bool HistoricoRegistros::preparar()
{
    const QSqlDatabase banco = m_banco();
    const QSqlRecord r = banco.record(m_tabela);
    const QSqlIndex pk = banco.primaryIndex(m_tabela);
    m_campos.clear();
    // Reset before the search, so a table without a usable key does not keep the position found by
    // an earlier call.
    m_chave = -1;
    for (int i = 0; i < r.count(); ++i)
        m_campos.append(r.fieldName(i));
    // aplicar finds a row by one value, so a key made of several columns is refused like a missing
    // one.
    if (pk.count() == 1)
        m_chave = int(m_campos.indexOf(pk.fieldName(0)));
    return m_chave >= 0;
}

QVariantList HistoricoRegistros::ler(const QVariant& chave) const
{
    if (m_chave < 0)
        return {};
    QSqlDatabase banco = m_banco();
    const QSqlDriver* d = banco.driver();
    QStringList nomes;
    // Names cannot be bound as parameters, so the driver quotes them. Their order is that of
    // m_campos, which makes m_chave valid as an index into the returned row.
    for (const QString& c : m_campos)
        nomes.append(d->escapeIdentifier(c, QSqlDriver::FieldName));
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("select ") + nomes.join(QLatin1Char(',')) + QStringLiteral(" from ")
              + d->escapeIdentifier(m_tabela, QSqlDriver::TableName) + QStringLiteral(" where ")
              + nomes[m_chave] + QStringLiteral(" = ?"));
    q.addBindValue(chave);
    if (!q.exec())
        falharSql(q.lastError().text());
    // Stays empty when the key is not in the table, the same form in which a change records an
    // absent row.
    QVariantList linha;
    if (q.next())
        for (int i = 0; i < m_campos.size(); ++i)
            linha.append(q.value(i));
    return linha;
}

void HistoricoRegistros::registrar(const QString& nome, std::vector<Mudanca> mudancas)
{
    if (mudancas.empty() || m_chave < 0)
        return;
    Passo p;
    p.nome = nome;
    // Added up before the changes are moved into the step; afterwards the parameter no longer
    // holds them.
    for (const Mudanca& m : mudancas)
        p.bytes += tamanho(m.antes) + tamanho(m.depois);
    p.mudancas = std::move(mudancas);
    // What was undone applies to rows this change may have touched.
    m_refazer.clear();
    m_ultimoDesfazivel = p.bytes <= m_orcamento;
    if (!m_ultimoDesfazivel) {
        // A step too large to keep empties the history too: undoing older steps across an
        // unrecorded change could overwrite what it did.
        m_historico.clear();
        return;
    }
    m_historico.push_back(std::move(p));
    liberarAntigas();
}

void HistoricoRegistros::liberarAntigas()
{
    while (m_historico.size() > kMaxPassos)
        m_historico.pop_front();
    while (bytes() > m_orcamento) {
        // The front of the redo queue is the step that would be redone last, so dropping it leaves
        // the others usable. Then the oldest undo steps go: with 32 MiB allowed, steps of 20, 10
        // and 5 make 35, and dropping the first leaves 15. The newest step stays.
        if (!m_refazer.empty())
            m_refazer.pop_front();
        else if (m_historico.size() > 1)
            m_historico.pop_front();
        else
            break;
    }
}

size_t HistoricoRegistros::bytes() const
{
    // Both queues count, so moving a step between them in trocar leaves the total unchanged.
    size_t t = 0;
    for (const Passo& p : m_historico)
        t += p.bytes;
    for (const Passo& p : m_refazer)
        t += p.bytes;
    return t;
}

void HistoricoRegistros::limpar()
{
    m_historico.clear();
    m_refazer.clear();
}

bool HistoricoRegistros::desfazer() { return trocar(m_historico, m_refazer, true); }

bool HistoricoRegistros::refazer() { return trocar(m_refazer, m_historico, false); }

bool HistoricoRegistros::trocar(std::deque<Passo>& de, std::deque<Passo>& para, bool desfazendo)
{
    if (de.empty() || m_chave < 0)
        return false;
    QSqlDatabase banco = m_banco();
    // The step stays in its queue while it is applied, and p refers to it there; it must not be
    // used after the move below.
    const Passo& p = de.back();
    try {
        // The order matters when a step touches a number twice: if 5 was deleted and then inserted
        // anew, undoing has to delete the new 5 before the old one can return.
        emTransacao(banco, [&] {
            // Undone newest row first, redone in the order it was done.
            if (desfazendo)
                for (auto m = p.mudancas.rbegin(); m != p.mudancas.rend(); ++m)
                    aplicar(banco, m->depois, m->antes);
            else
                for (const Mudanca& m : p.mudancas)
                    aplicar(banco, m.antes, m.depois);
        });
    } catch (...) {
        // After a failure the recorded values may no longer match the table, so both queues are
        // dropped. This also makes the messages from aplicar, which say the history was emptied,
        // come true.
        limpar();
        throw;
    }
    para.push_back(std::move(de.back()));
    de.pop_back();
    return true;
}

// Takes one row from the values de to the values para.
void HistoricoRegistros::aplicar(QSqlDatabase& banco, const QVariantList& de, const QVariantList& para) const
{
    const QSqlDriver* d = banco.driver();
    const QString tabela = d->escapeIdentifier(m_tabela, QSqlDriver::TableName);
    auto nome = [&](int i) { return d->escapeIdentifier(m_campos[i], QSqlDriver::FieldName); };
    // The key comes from the state the row is in now, or from the target when the row does not
    // exist yet. If a change turned key 5 into 7, the update looks for 5 and sets 7.
    const QVariant chave = (de.isEmpty() ? para : de).value(m_chave);
    const QString texto = chave.toString();
    QSqlQuery q(banco);
    if (de.isEmpty()) {
        QStringList nomes, marcas;
        for (int i = 0; i < m_campos.size(); ++i) {
            nomes.append(nome(i));
            marcas.append(QStringLiteral("?"));
        }
        q.prepare(QStringLiteral("insert into ") + tabela + QLatin1Char('(') + nomes.join(QLatin1Char(','))
                  + QStringLiteral(") values (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'));
        for (int i = 0; i < m_campos.size(); ++i)
            q.addBindValue(para.value(i));
        // Looked up beforehand so that the user reads this message and not the driver's text about
        // a duplicate key.
        if (!ler(chave).isEmpty())
            falharSql(QStringLiteral("O número %1 já está na tabela de novo; o histórico de alterações foi "
                                     "esvaziado.").arg(texto));
        if (!q.exec())
            falharSql(q.lastError().text());
        return;
    }
    if (para.isEmpty()) {
        q.prepare(QStringLiteral("delete from ") + tabela + QStringLiteral(" where ") + nome(m_chave)
                  + QStringLiteral(" = ?"));
        q.addBindValue(chave);
    } else {
        QStringList atribuicoes;
        QVariantList valores;
        // Sets just the columns that differ, so the others keep what the table holds now. From (5,
        // "a", "x") to (5, "b", "x") one column is assigned.
        for (int i = 0; i < m_campos.size(); ++i)
            if (de.value(i) != para.value(i)) {
                atribuicoes.append(nome(i) + QStringLiteral(" = ?"));
                valores.append(para.value(i));
            }
        if (atribuicoes.isEmpty())
            return;
        q.prepare(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + atribuicoes.join(QLatin1Char(','))
                  + QStringLiteral(" where ") + nome(m_chave) + QStringLiteral(" = ?"));
        for (const QVariant& v : valores)
            q.addBindValue(v);
        // Bound last because its placeholder, in the where clause, comes after those of the
        // assignments.
        q.addBindValue(chave);
    }
    if (!q.exec())
        falharSql(q.lastError().text());
    // A statement that matches no row is no SQL error, so a row that has disappeared is noticed
    // here; the exception then stops the whole step.
    if (q.numRowsAffected() != 1)
        falharSql(QStringLiteral("O número %1 não está mais na tabela; o histórico de alterações foi esvaziado.")
                      .arg(texto));
}
