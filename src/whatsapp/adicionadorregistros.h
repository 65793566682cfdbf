#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class CLNegGrid;
class Grade;

// One contact an extraction found on a page, as the lists store it: the
// columns every extraction fills, then its own (in the order given).
struct ContatoExtraido {
    QString nome;
    QString whatsapp;
    QString cadastro;
    QString origem;
    QList<QPair<QString, QString>> extras;
};

// registroAdicionar for a run of many records into one table. The result
// and the table afterwards are exactly those of CLNegGrid::registroAdicionar
// call after call, but the duplicate check is one hash look-up instead of a
// scan of the key column (100,000 rows would otherwise cost 10^10 cell
// comparisons), and each record is written as one whole row. The key sets
// are built from the table on first use and rebuilt whenever the table's
// structure, row count or key column changed behind the run's back.
class AdicionadorRegistros {
public:
    AdicionadorRegistros(Grade& grid, CLNegGrid& neg) : m_grid(grid), m_neg(neg) {}

    bool adicionar(const QStringList& aLista, const QString& colunaPk);
    // The same record as (title, value) pairs, as aLista's lines split at
    // their first "=" (titles hold no "=").
    using Pares = QList<QPair<QString, QString>>;
    bool adicionar(const Pares& pares, const QString& colunaPk);
    // A contact keyed by its name when it has one, else (or when that name
    // is listed already) by its number; neither blank: nothing is added.
    // True when a row was added.
    bool adicionarContato(const ContatoExtraido& contato);
    // The same row keyed by colunaPk alone (the raw extraction keys every
    // row by its number).
    bool adicionarContato(const ContatoExtraido& contato, const QString& colunaPk);

private:
    struct Indice {
        int coluna = -1;
        int linhas = -1;
        quint64 geracao = ~0ULL;
        QString titulo; // lower-cased title of the key column
        QSet<QString> valores; // lower-cased cells of the data rows
    };
    static Pares linhaDe(const ContatoExtraido& contato);
    bool duplicado(const QString& chave, const QString& colunaPk);
    Indice& indice(const QString& colunaPk);
    bool valido(const Indice& i, const QString& colunaPk) const;
    int coluna(const QString& nome);

    Grade& m_grid;
    CLNegGrid& m_neg;
    QHash<QString, Indice> m_indices;
    // Column of each name, as ColunaCriarSeNaoExistir answers it, while the
    // structure and the column count stay as they were.
    QHash<QString, int> m_colunas;
    quint64 m_geracaoColunas = ~0ULL;
    int m_colCount = -1;
    bool m_titulosMudaram = false;
};
