// The table's operations that need a shown view: column fitting in a real
// table's font, and the interactive operations of the contact manager.
#include "bench.h"
#include "carregarlista.h"

#include "table/clneggrid.h"
#include "gui/table/configggrid.h"
#include "gui/table/gradetabela.h"
#include "base/texto.h"

#include <cstdio>

// Column fitting as the contact manager does it after "Abrir": the widths are
// measured in the font of a real table view (offscreen is enough).
RegistroBench ajustar({"ajustar", "ENTRADA  (abre e ajusta a largura das colunas numa tabela visível)",
                       [](const QStringList& args) {
                           if (args.size() != 1) {
                               std::fprintf(stderr, "uso: ajustar ENTRADA\n");
                               return 2;
                           }
                           CLNegGrid neg;
                           Grade grade;
                           if (!carregarLista(neg, grade, args[0]))
                               return 1;
                           GradeTabela tabela(&grade);
                           {
                               CronometroBench cronometro;
                               neg.AutoSizeGrid(grade);
                           }
                           for (int c = 0; c < grade.colCount(); ++c)
                               std::printf("%s%d", c ? ";" : "", grade.largura(c));
                           std::printf("\n");
                           return 0;
                       }});

// ------------------------------------------------ interactive operations
//
// Each one as the user meets it in the contact manager: the list loaded into
// a shown table with the standard handlers, the input sent as real key and
// mouse events, and the time measured until the view has caught up and
// painted. The longest stretch without the event loop running (a freeze
// unless a progress window paints meanwhile) is printed too.

#include "gui/dialogos/tfrmprogress.h"
#include "gui/table/grademodelo.h"
#include "gui/table/tfrmedit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class Batimento {
public:
    Batimento()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 agora = m_relogio.elapsed();
            m_maior = std::max(m_maior, agora - m_ultimo);
            m_ultimo = agora;
        });
    }
    void iniciar()
    {
        m_relogio.start();
        m_ultimo = 0;
        m_maior = 0;
        m_timer.start();
    }
    qint64 parar()
    {
        m_timer.stop();
        return std::max(m_maior, m_relogio.elapsed() - m_ultimo);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
    qint64 m_maior = 0;
};

void esperarVista(GradeTabela& tabela)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    tabela.viewport()->repaint();
    tabela.horizontalHeader()->viewport()->repaint();
    QApplication::processEvents();
}

void tecla(QWidget* alvo, int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& texto = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mod, texto);
    QApplication::sendEvent(alvo, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mod, texto);
    QApplication::sendEvent(alvo, &release);
}

void cliqueTitulo(GradeTabela& tabela, int coluna)
{
    QHeaderView* h = tabela.horizontalHeader();
    const QPoint p(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
    const QPoint g = h->viewport()->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &release);
}

// The contact manager's table: loaded, fitted, shown, with the handlers.
struct Cena {
    CLNegGrid neg;
    Grade grade;
    GradeTabela tabela;
    Cena() : tabela(nullptr) {}
    // The empty table, shown.
    void preparar()
    {
        criarFrmProgress();
        tabela.setGrade(&grade);
        tabela.resize(1200, 800);
        tabela.show();
        configGGrid(neg, grade);
        neg.zerarGrid(grade);
    }
    bool abrir(const QString& arquivo)
    {
        preparar();
        neg.abrirCSVTurbo(grade, arquivo, QString());
        neg.AutoSizeGrid(grade);
        esperarVista(tabela);
        tabela.setFocus();
        return !neg.gridVazio(grade);
    }
};

// Under `perf record --control=fifo:CTL -D -1`, QUORVIN_PERF_CTL=CTL limits
// the profile to the measured operation.
void perf(const char* comando)
{
    const QByteArray fifo = qgetenv("QUORVIN_PERF_CTL");
    if (fifo.isEmpty())
        return;
    if (FILE* f = std::fopen(fifo.constData(), "w")) {
        std::fputs(comando, f);
        std::fclose(f);
    }
}

int medir(Cena& cena, const std::function<void()>& operacao)
{
    perf("enable\n");
    Batimento batimento;
    batimento.iniciar();
    {
        CronometroBench cronometro;
        operacao();
        esperarVista(cena.tabela);
    }
    perf("disable\n");
    std::printf("%d linhas, %d colunas; maior pausa sem eventos: %lld ms\n", cena.grade.rowCount() - 1,
                cena.grade.colCount(), static_cast<long long>(batimento.parar()));
    return 0;
}

using Operacao = std::function<void(Cena&)>;

int rodar(const QStringList& args, const char* nome, const Operacao& preparo, const Operacao& operacao)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: %s ENTRADA\n", nome);
        return 2;
    }
    Cena cena;
    if (!cena.abrir(args[0]))
        return 1;
    if (preparo)
        preparo(cena);
    esperarVista(cena.tabela);
    return medir(cena, [&] { operacao(cena); });
}

#define BENCH_TABELA(ident, nome, uso, preparo, operacao)                                                    \
    RegistroBench ident({nome, "ENTRADA  (" uso ")",                                                          \
                         [](const QStringList& args) { return rodar(args, nome, preparo, operacao); }})

BENCH_TABELA(tabOrdenar, "tabela-ordenar", "clique no título da coluna 0 logo após abrir", nullptr,
             [](Cena& c) { cliqueTitulo(c.tabela, 0); });

BENCH_TABELA(tabApagarTudo, "tabela-apagar-tudo", "Ctrl+A e Delete", nullptr, [](Cena& c) {
    tecla(&c.tabela, Qt::Key_A, Qt::ControlModifier);
    tecla(&c.tabela, Qt::Key_Delete);
});

BENCH_TABELA(tabSelecionarTudo, "tabela-selecionar-tudo", "Ctrl+A", nullptr,
             [](Cena& c) { tecla(&c.tabela, Qt::Key_A, Qt::ControlModifier); });

BENCH_TABELA(tabExcluirMetade, "tabela-excluir-metade", "seleciona a primeira metade das linhas e Shift+Del",
             [](Cena& c) {
                 c.grade.setSelecao(Selecao{0, 1, c.grade.colCount() - 1, (c.grade.rowCount() - 1) / 2});
             },
             [](Cena& c) { tecla(&c.tabela, Qt::Key_Delete, Qt::ShiftModifier); });

BENCH_TABELA(tabSelecionarMetade, "tabela-selecionar-metade", "Shift+clique no meio da lista (seleção pela vista)",
             nullptr, [](Cena& c) {
                 auto* m = c.tabela.modelo();
                 c.tabela.selectionModel()->select(
                     QItemSelection(m->index(0, 0), m->index(m->rowCount() / 2, m->columnCount() - 1)),
                     QItemSelectionModel::ClearAndSelect);
             });

BENCH_TABELA(tabCopiar, "tabela-copiar", "Ctrl+A e Ctrl+C",
             [](Cena& c) { tecla(&c.tabela, Qt::Key_A, Qt::ControlModifier); },
             [](Cena& c) { tecla(&c.tabela, Qt::Key_C, Qt::ControlModifier); });

BENCH_TABELA(tabFim, "tabela-fim", "Ctrl+End", nullptr,
             [](Cena& c) { tecla(&c.tabela, Qt::Key_End, Qt::ControlModifier); });

BENCH_TABELA(tabNova, "tabela-nova", "Nova: zerarGrid na tabela visível", nullptr,
             [](Cena& c) { c.neg.zerarGrid(c.grade); });

BENCH_TABELA(tabExcluirColuna, "tabela-excluir-coluna", "colunaExcluir da coluna 1", nullptr,
             [](Cena& c) { c.neg.colunaExcluir(c.grade, 1); });

BENCH_TABELA(tabRenomear, "tabela-renomear", "novo título da coluna 1", nullptr,
             [](Cena& c) { c.neg.colunaSetName(c.grade, 1, QStringLiteral("telefone")); });

// The column utility's steps: a column found or created under the new title,
// then every cell from row 1 down copied into it.
BENCH_TABELA(tabDuplicar, "tabela-duplicar-coluna", "cópia da coluna 0 numa coluna nova", nullptr, [](Cena& c) {
    const int nova = c.neg.ColunaCriarSeNaoExistir(c.grade, QStringLiteral("nome (cópia)"), 100);
    for (int r = 1; r < c.grade.rowCount(); ++r)
        c.grade.setCelula(nova, r, c.grade.celula(0, r));
});

BENCH_TABELA(tabEditor, "tabela-editor", "Editar Registro na linha 900000 (ou na última)", nullptr, [](Cena& c) {
    c.grade.setRow(std::min(900000, c.grade.rowCount() - 1));
    auto* editor = new TfrmEdit;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->gGrid = &c.grade;
    editor->gLinha = c.grade.row();
    editor->exibirRegistro();
    editor->show();
    QApplication::processEvents();
    editor->close();
});

// "Abrir" into the shown, empty table.
RegistroBench tabAbrir({"tabela-abrir", "ENTRADA  (abre a lista na tabela vazia e visível)", [](const QStringList& args) {
                            if (args.size() != 1)
                                return 2;
                            Cena cena;
                            cena.preparar();
                            esperarVista(cena.tabela);
                            return medir(cena, [&] { cena.neg.abrirCSVTurbo(cena.grade, args[0], QString()); });
                        }});

// "Salvar" of the open list to a temporary file.
RegistroBench tabSalvar({"tabela-salvar", "ENTRADA  (abre a lista e a salva num arquivo temporário)",
                         [](const QStringList& args) {
                             if (args.size() != 1)
                                 return 2;
                             Cena cena;
                             if (!cena.abrir(args[0]))
                                 return 1;
                             QTemporaryDir pasta;
                             const QString saida = pasta.filePath(QStringLiteral("lista.txt"));
                             bool ok = false;
                             const int r = medir(cena, [&] { ok = cena.neg.salvarComo(cena.grade, saida, true); });
                             return ok ? r : 1;
                         }});

// Pastes the first LINHAS lines of a second file (Ctrl+V into the table).
RegistroBench tabColar({"tabela-colar", "ENTRADA COLAR  (Ctrl+V das linhas de COLAR na tabela aberta)",
                        [](const QStringList& args) {
                            if (args.size() != 2)
                                return 2;
                            Cena cena;
                            if (!cena.abrir(args[0]))
                                return 1;
                            {
                                CLNegGrid neg;
                                Grade g;
                                carregarLista(neg, g, args[1]);
                                neg.selecionarTudo(g);
                                QApplication::clipboard()->setText(neg.copiarSelecionados(g, true));
                            }
                            esperarVista(cena.tabela);
                            return medir(cena, [&] { tecla(&cena.tabela, Qt::Key_V, Qt::ControlModifier); });
                        }});

} // namespace
