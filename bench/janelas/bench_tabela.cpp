// The table's operations that need a shown view: column fitting in a real
// table's font, and the interactive operations of the contact manager.
#include "bench.h"
#include "carregarlista.h"

#include "table/clneggrid.h"
#include "gui/table/configggrid.h"
#include "gui/table/gradetabela.h"
#include "base/texto.h"

#include <cstdio>
#include <memory>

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

#include "app/moduloexportacao.h"
#include "base/mensagens.h"
#include "gui/table/tfrmexport.h"
#include "gui/dialogos/tfrmprogress.h"
#include "gui/table/grademodelo.h"
#include "gui/table/tfrmedit.h"
#include "gui/whatsapp/ferramentasgerenciador.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>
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

void cliqueTitulo(GradeTabela& tabela, int coluna, Qt::MouseButton botao = Qt::LeftButton)
{
    QHeaderView* h = tabela.horizontalHeader();
    const QPoint p(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
    const QPoint g = h->viewport()->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, p, g, botao, botao, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, botao, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &release);
}

// The dialogs answered as a user would: yes to every question, the given
// file to the chooser and the save dialog, the given column and text.
class MensagensBench final : public Mensagens {
public:
    MensagensBench() { instalarMensagens(this); }
    ~MensagensBench() override { instalarMensagens(nullptr); }
    QString arquivo;
    int coluna = 0;
    QString texto;
    int exibirMensagem(int, const QString&, int, int) override { return 6; }
    void exibirDica(const QString&, const QString&, int) override {}
    QString obterValor(const QString&, const QString&) override { return texto; }
    QString caixaTexto(const QString&, const QString&, const QString&, bool* ok) override
    {
        if (ok)
            *ok = true;
        return texto;
    }
    bool ctrlPressionado() override { return false; }
    int selecionarColuna(const QString&, const QStringList&, int) override { return coluna; }
    QString getFileSelect(const QString&, const QString&, const QString&, bool) override { return arquivo; }
    QString getFileSave(const QString&, const QString&, const QString&) override { return arquivo; }
    int exibirEntrada(const QString&, const QString&, QString*, bool) override { return 0; }
};

TfrmWhatsBasic* criarGerenciador()
{
    // The contact manager with its tools panel, as the program builds it.
    static const bool registrado = [] {
        TfrmWhatsBasic::registrarMontagem(montarFerramentasGerenciador);
        registrarModuloExportacao();
        return true;
    }();
    (void)registrado;
    return new TfrmWhatsBasic;
}

// The contact manager as the user has it: the list opened by its "Abrir"
// button, shown, with the window's own key and mouse handlers, undo
// included. Every operation goes through what its button, key or click
// runs.
struct Cena {
    MensagensBench mensagens;
    std::unique_ptr<TfrmWhatsBasic> janela{criarGerenciador()};
    CLNegGrid& neg = janela->lista().gNegGrid;
    Grade& grade = janela->lista().gridDados;
    GradeTabela& tabela = *janela->gradeView;
    // The empty table, shown.
    void preparar()
    {
        criarFrmProgress();
        janela->resize(1400, 900);
        janela->show();
        esperarVista(tabela);
    }
    void clicarAbrir(const QString& arquivo)
    {
        mensagens.arquivo = arquivo;
        janela->btnAbrir->click();
    }
    bool abrir(const QString& arquivo)
    {
        preparar();
        clicarAbrir(arquivo);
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

// "Nova" on the opened (edited) list: the question answered yes.
BENCH_TABELA(tabNova, "tabela-nova", "\"Nova\" na lista aberta, a pergunta respondida com sim", nullptr,
             [](Cena& c) { c.janela->btnNova->click(); });

BENCH_TABELA(tabExcluirColuna, "tabela-excluir-coluna", "\"Excluir coluna\" do painel de funções, coluna 1",
             [](Cena& c) { c.mensagens.coluna = 1; },
             [](Cena& c) { c.janela->findChild<QPushButton*>(QStringLiteral("btnExcluirColuna"))->click(); });

BENCH_TABELA(tabRenomear, "tabela-renomear", "clique direito no título da coluna 1 e o novo nome",
             [](Cena& c) { c.mensagens.texto = QStringLiteral("telefone"); },
             [](Cena& c) { cliqueTitulo(c.tabela, 1, Qt::RightButton); });

BENCH_TABELA(tabDuplicar, "tabela-duplicar-coluna", "\"Duplicar uma coluna...\" do painel de funções, coluna 0",
             [](Cena& c) { c.mensagens.coluna = 0; },
             [](Cena& c) { c.janela->findChild<QPushButton*>(QStringLiteral("btnDuplicarColuna"))->click(); });

BENCH_TABELA(tabEditor, "tabela-editor", "\"Editar\" na linha 900000 (ou na última)", nullptr, [](Cena& c) {
    c.grade.setRow(std::min(900000, c.grade.rowCount() - 1));
    c.janela->btnEditar->click();
    QApplication::processEvents();
    for (TfrmEdit* e : c.janela->findChildren<TfrmEdit*>())
        e->close();
});

// "Exportar": the export window opened on the whole list (its table filled
// and its widths fitted), then closed.
BENCH_TABELA(tabExportar, "tabela-exportar", "\"Exportar\" abre a janela de exportação com a lista", nullptr,
             [](Cena& c) {
                 c.janela->btnExportar->click();
                 QApplication::processEvents();
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (qobject_cast<TfrmExport*>(w))
                         w->close();
             });

// "Abrir" into the shown, empty table, by its button: the load, the fitting
// of the widths and the rest of the button's steps.
RegistroBench tabAbrir({"tabela-abrir", "ENTRADA  (\"Abrir\" da lista na tabela vazia e visível)",
                        [](const QStringList& args) {
                            if (args.size() != 1)
                                return 2;
                            Cena cena;
                            cena.preparar();
                            return medir(cena, [&] { cena.clicarAbrir(args[0]); });
                        }});

// "Salvar" of the open list to a temporary file, by its button.
RegistroBench tabSalvar({"tabela-salvar", "ENTRADA  (abre a lista e a salva num arquivo temporário com \"Salvar\")",
                         [](const QStringList& args) {
                             if (args.size() != 1)
                                 return 2;
                             Cena cena;
                             if (!cena.abrir(args[0]))
                                 return 1;
                             QTemporaryDir pasta;
                             const QString saida = pasta.filePath(QStringLiteral("lista.txt"));
                             cena.mensagens.arquivo = saida;
                             const int r = medir(cena, [&] { cena.janela->btnSalvarGrid->click(); });
                             return QFileInfo::exists(saida) && !cena.janela->lista().gEditou ? r : 1;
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
