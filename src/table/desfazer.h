#pragma once

#include "table/grade.h"

#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

// The undo history of one grid ("Desfazer", Ctrl+Z): its last changes, undone
// newest first. A step keeps only what its change overwrote (the old text of
// the cells it rewrote, the rows it deleted, the order a sort replaced), in a
// compact byte log, and the whole history stays within a budget of about one
// extra copy of the table; the oldest steps make room for new ones.
//
// Every change goes through Grade's primitives, which tell the history first
// (GradeObservador), so any operation is recorded without knowing about undo.
// What a new tool does to join: run its whole change as one step,
//
//     Desfazer::Passo passo(desfazer, QStringLiteral("Remover repetidos"));
//     ... change the grid through Grade / CLNegGrid as usual ...
//
// or, for the contact list, through ListaContatos::alterar
// (table/listacontatos.h), which also asks before a change larger than the
// budget, marks the list edited and tells its watchers. Changes made outside any step (cell
// edits in place, a tool that was not wrapped) are recorded all the same, one
// step per turn of the event loop. A replacement of the whole list that is
// not to be undone (a new list, a dropped file) runs inside a Pausa.
class Desfazer : private GradeObservador {
public:
    explicit Desfazer(Grade& grade);
    ~Desfazer() override;
    Desfazer(const Desfazer&) = delete;
    Desfazer& operator=(const Desfazer&) = delete;

    // Steps nest: the outermost one names the step and ends it.
    void iniciar(const QString& nome);
    void concluir();
    bool passoAberto() const { return m_profundidade > 0; }

    class Passo {
    public:
        Passo(Desfazer& d, const QString& nome) : m_d(d) { m_d.iniciar(nome); }
        ~Passo() { m_d.concluir(); }
        Passo(const Passo&) = delete;
        Passo& operator=(const Passo&) = delete;

    private:
        Desfazer& m_d;
    };

    // The history is emptied and nothing done meanwhile is recorded.
    class Pausa {
    public:
        explicit Pausa(Desfazer& d) : m_d(d) { m_d.pausar(); }
        ~Pausa() { m_d.retomar(); }
        Pausa(const Pausa&) = delete;
        Pausa& operator=(const Pausa&) = delete;

    private:
        Desfazer& m_d;
    };

    bool podeDesfazer() const;
    // Name of the step Ctrl+Z would undo.
    QString nomeProximo() const;
    int passos() const;
    // Undoes the newest step; false when there is none or a step is running.
    bool desfazer();
    // Redo ("Refazer", Ctrl+Y): the steps undone, newest undo first, until a
    // new change drops them. Undoing records what it overwrites as the redo
    // step, and redoing records the undo step again, both within the same
    // budget as the history.
    bool podeRefazer() const { return !m_refazer.empty(); }
    QString nomeProximoRefazer() const { return m_refazer.empty() ? QString() : m_refazer.back().nome; }
    int passosRefazer() const { return int(m_refazer.size()); }
    bool refazer();
    void limpar();

    // Bytes held by the history, and the most it may hold: about one extra
    // table (never below a floor, so small lists keep many steps).
    size_t bytes() const;
    size_t orcamento() const;
    // For tests: a fixed budget; 0 returns to the table-sized one.
    void definirOrcamento(size_t bytes) { m_orcamentoFixo = bytes; }
    bool cabe(size_t custo) const { return custo <= orcamento(); }
    // What recording a change of these cells or rows would cost.
    size_t custoCelulas(const Selecao& s) const;
    size_t custoLinhas(int de, int n) const;

    struct Resultado {
        QString nome;
        bool alterou = false;
        bool desfazivel = true;
        // Cells that held text and were left empty.
        qint64 esvaziadas = 0;
    };
    // The last step that ended.
    const Resultado& ultimo() const { return m_ultimo; }
    // Called on every change recorded (not inside a Pausa): keep it cheap.
    std::function<void()> aoAlterar;

private:
    struct Bloco {
        std::unique_ptr<char[]> dados;
        size_t capacidade = 0;
        size_t usado = 0;
    };
    struct Entrada {
        QString nome;
        std::vector<Bloco> blocos;
        size_t bytes = 0;
        int col = 0;
        int row = 1;
        Selecao selecao;
        qint64 esvaziadas = 0;
        bool alterou = false;
    };

    void antesCelula(int col, int row, std::string_view novo) override;
    void antesLinha(int row) override;
    void depoisInserirLinhas(int de, int n) override;
    void antesExcluirLinhas(int de, int n) override;
    void antesExcluirColuna(int col) override;
    void antesInserirColuna(int col) override;
    void antesColCount(int novo) override;
    void antesMoverLinha(int de, int para) override;
    void antesMoverColuna(int de, int para) override;
    void antesReordenarLinhas(int primeira, const std::vector<int>& ordem) override;
    void antesLargura(int col) override;
    void antesLarguras(int n) override;

    // Where the records of a change go: a step of the history, or, while a
    // step is being undone or redone, the step that takes it back.
    enum class Modo { Normal, Desfazendo, Refazendo };
    bool trocar(std::deque<Entrada>& de, Modo modo);
    void pausar();
    void retomar();
    bool gravar();
    void abrirEntrada(const QString& nome);
    void fecharEntrada();
    void estourar();
    void liberarAntigas(size_t folga);
    size_t bytesHistorico() const;

    char* reservar(size_t tamanho);
    void fecharRegistro(char* inicio, char* fim);
    // One record of the kind and its 32-bit values; nullptr when the step
    // overflowed.
    char* registrarValores(char tipo, std::initializer_list<quint32> valores);
    void registrarLinha(int row);
    void registrarCelula(int col, int row, std::string_view antigo);
    void invalidarFaixaNova() { m_novaN = 0; }
    bool naFaixaNova(int row) const { return row >= m_novaDe && row < m_novaDe + m_novaN; }
    void aplicarInverso(const char* inicio, const char* fim);

    Grade& m_grade;
    std::deque<Entrada> m_historico;
    std::deque<Entrada> m_refazer;
    Modo m_modo = Modo::Normal;
    Entrada m_atual;
    int m_profundidade = 0;
    bool m_automatico = false;
    bool m_aberta = false;
    bool m_estourou = false;
    int m_pausas = 0;
    size_t m_orcamentoFixo = 0;
    size_t m_orcamentoPasso = 0;
    Resultado m_ultimo;
    QTimer m_fimAutomatico;

    // The run of one column's cells that the last record holds, which a
    // change of the next row extends in place.
    char* m_corrida = nullptr;
    int m_corridaCol = -1;
    int m_corridaFim = -1;
    // The rows the last record put in (extended by the next append).
    char* m_insercao = nullptr;
    int m_insercaoFim = -1;
    // Rows put in by this step and not moved since: undoing deletes them,
    // so what is written into them needs no record.
    int m_novaDe = 0;
    int m_novaN = 0;
};
