// A window at work: every long operation that waits by running events meets
// each gesture a person can make in the middle of it (close its window,
// close its owner, close the main window, "Sair", press the same button,
// press another action of the window, Esc), at a named step of its own run.
// No crash (this program also runs under the sanitizers), at most one run,
// the cancel question where the table says, the window gone only after the
// operation unwound, and the table either as the run left it or finished.
#include "app/modulocompletar.h"
#include "app/tform1.h"
#include "base/estadoprincipal.h"
#include "gui/table/tfrmedicaomassa.h"
#include "gui/table/tfrmexport.h"
#include "gui/table/tfrmedit.h"
#include "gui/table/tfrmfiltro.h"
#include "gui/table/tfrmfundircolunas.h"
#include "gui/table/tfrmlistaexclusao.h"
#include "gui/whatsapp/acoesextracao.h"
#include "gui/table/gradetabela.h"
#include "gui/whatsapp/ferramentasgerenciador.h"
#include "gui/whatsapp/paginanumeros.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "storage/datasetordenado.h"
#include "storage/tdtmprincipal.h"
#include "support/escalarelogio.h"
#include "support/fakemensagens.h"
#include "support/fakenavegador.h"
#include "support/fakepasso.h"
#include "support/fakeprogresso.h"
#include "support/gradeteste.h"
#include "support/modal.h"
#include "table/clneggrid.h"
#include "whatsapp/completarcontato.h"
#include "whatsapp/respostasvarredura.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

const QString kPergunta = QStringLiteral("Deseja cancelar esse processamento?");

enum class Operacao {
    ValidarTodos,        // "Validar todos os números" on the manager's validator page
    ValidarAtual,        // "Validar número atual", the second record
    MinusculasGerenciador, // mass edit "minúsculas" on the manager's table
    MinusculasExportacao,  // export window, "Utilitários" -> "minúsculas"
    RepetidosExportacao,   // export window, "Utilitários" -> "Eliminar repetidos"
    FormatarGerenciador,   // the manager's number tool "Formatar número"
    FundirGerenciador,     // "Fundir colunas..." on the manager's table
    AbrirGerenciador,      // "Abrir" a list into the manager
    ExtrairRecentes,       // "Extrair contatos recentes"
    CompletarTodos,        // "Completar todos os contatos"
    ColarTeclado,          // Ctrl+V of many lines on the manager's table
    SalvarGerenciador,     // "Salvar" of a longer list
    TrocarPosicao,         // "Funções" -> "Trocar posição" of two columns
    ExtracaoForcada,       // "Extração forçada"
    CompletarSelecionado,  // "Completar contato selecionado"
    TextoExportacao,       // export window, "Salvar em texto"
    HtmlExportacao,        // export window, "Salvar em HTML"
    ListarGrupos,          // "Listar grupos do Whatsapp"
    Filtrar,               // "Filtrar", one rule, through to its result window
    ListaExclusao,         // "Definir lista de exclusão...", one file
    ExtracaoBruta,         // "Extração bruta de números", every number of the page
    ExtrairGrupo,          // "Extrair contatos do grupo", a normal account's open group
};

enum class Gesto {
    FecharSim,  // close the window the operation runs in; "Sim" to the question
    FecharNao,  // the same, "Não"
    DonoSim,    // close the window that window works for
    PrincipalSim,
    SairSim,    // "Sair", "Sim" to "Fechar o Quorvin?" and to the question
    Mesmo,      // press the button that started the run again
    Outra,      // press another action of the same window
    Esc,        // Esc on the window the person looks at (the owner)
};

constexpr int kLinhas = 40;
constexpr int kNumeros = 3;
// Rows of the export saves: their progress steps every 100 rows.
constexpr int kLinhasExportacao = 500;

// Stands in for the desktop's viewer of a saved page.
class AbridorFalso : public QObject {
    Q_OBJECT
public:
    int abertos = 0;
public slots:
    void abrir(const QUrl&) { ++abertos; }
};

} // namespace

Q_DECLARE_METATYPE(Operacao)
Q_DECLARE_METATYPE(Gesto)

class TstGestos : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<FakeMensagens> m_msgs;
    std::unique_ptr<FakeProgresso> m_prog;
    std::unique_ptr<FakePasso> m_passo;
    std::unique_ptr<FakeNavegador> m_nav;
    std::unique_ptr<TdtmPrincipal> m_dtm;
    TForm1* m_principal = nullptr;
    QPointer<QMdiSubWindow> m_sub;
    QPointer<TfrmWhatsBasic> m_g;
    QPointer<PaginaNumeros> m_pagina;
    QPointer<TfrmExport> m_exportacao;
    QPointer<TfrmEdicaoMassa> m_massa;

    void configurar(const QString& nome, const QString& valor)
    {
        QSqlQuery q(dtmPrincipal().fdConnection());
        q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor) values ('whatsapp', ?, ?)"));
        q.addBindValue(nome);
        q.addBindValue(valor);
        QVERIFY(q.exec());
    }
    QStringList validos()
    {
        QStringList r;
        QSqlQuery q(QStringLiteral("select valido from tbnumeros order by numero"), dtmPrincipal().fdConnection());
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    static QList<QStringList> tabela(bool repetidos)
    {
        QList<QStringList> t{{QStringLiteral("nome"), QStringLiteral("whatsapp")}};
        for (int i = 1; i <= kLinhas; ++i)
            t.append({QStringLiteral("NOME %1").arg(repetidos ? i % 10 : i),
                      QString::number(5511900000000LL + i)});
        return t;
    }
    // The title row and n rows "Nome i" with distinct numbers.
    static QList<QStringList> nomesENumeros(int n)
    {
        QList<QStringList> t{{QStringLiteral("nome"), QStringLiteral("whatsapp")}};
        for (int i = 1; i <= n; ++i)
            t.append({QStringLiteral("Nome %1").arg(i), QString::number(5511900000000LL + i)});
        return t;
    }
    // A chat list page with n chats titled "nome i".
    static QString listaConversas(const QString& nome, int n)
    {
        const QString chat = QStringLiteral("<div class=\"_3OvU8\"><span dir=\"auto\" title=\"%1\">%1</span></div>");
        QString fonte = QStringLiteral("<html>");
        for (int i = 1; i <= n; ++i)
            fonte += chat.arg(QStringLiteral("%1 %2").arg(nome).arg(i));
        return fonte;
    }
    // The export window on a table of these rows.
    void abrirExportacao(const QList<QStringList>& linhas)
    {
        Grade origem;
        preencherCelulas(origem, linhas);
        origem.setSelecao(Selecao{0, 0, 0, 0});
        m_exportacao = TfrmExport::exportarTabela(origem);
    }
    // Two contacts without names, the one of row linha current, on WhatsApp Web.
    void prepararCompletar(int linha)
    {
        configurar(QStringLiteral("barra do contato"), QStringLiteral("700,30"));
        preencherCelulas(m_g->lista().gridDados, {{"nome", "whatsapp", "tipo", "origem"},
                                          {"", "5511987650001", "", ""},
                                          {"", "5511987650002", "", ""}});
        m_g->lista().gridDados.setRow(linha);
        m_g->lista().gEditou = false;
        m_nav->enderecoCampo = QStringLiteral("https://web.whatsapp.com/");
    }
    // Picks entrada of the next pop-up menu as soon as it is up (the caller
    // is about to block in its exec()), by the keys a person would use.
    static void escolherNoMenuAberto(const QString& entrada)
    {
        QTimer::singleShot(0, [entrada] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                escolherNoMenuAberto(entrada);
                return;
            }
            for (QAction* a : menu->actions())
                if (a->text() == entrada) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
        });
    }
    // The mass-edit window the export window's "Utilitários" opened.
    static TfrmEdicaoMassa* massaDe(QWidget* dono) { return dono->findChild<TfrmEdicaoMassa*>(); }

private slots:
    void initTestCase() { registrarModuloCompletar(); }
    void init()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        definirPastaPrograma(m_pasta->path());
        m_msgs = std::make_unique<FakeMensagens>();
        m_prog = std::make_unique<FakeProgresso>();
        m_passo = std::make_unique<FakePasso>();
        m_nav = std::make_unique<FakeNavegador>();
        m_dtm = std::make_unique<TdtmPrincipal>();
        estadoPrincipal().gCancelou = false;
        registrarUtilitariosExportacao();

        m_principal = criarForm1();
        m_principal->show();
        m_g = new TfrmWhatsBasic;
        m_sub = m_principal->mdiArea->addSubWindow(m_g);
        m_sub->show();
        preencherCelulas(m_g->lista().gridDados, tabela(false));
        m_g->lista().gEditou = false;
        m_g->lista().gDesfazer.limpar();
    }
    void cleanup()
    {
        // Whatever a gesture left open goes before the next row.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_exportacao;
        delete m_sub;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dtm.reset();
        m_nav.reset();
        m_passo.reset();
        m_prog.reset();
        m_msgs.reset();
        m_pasta.reset();
    }

    void gesto_data()
    {
        QTest::addColumn<Operacao>("operacao");
        QTest::addColumn<Gesto>("gesto");
        // What the table says: whether the cancel question comes, and
        // which window is gone once the run has unwound.
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("fecha");
        const std::pair<const char*, Operacao> operacoes[] = {
            {"validar todos", Operacao::ValidarTodos},
            {"validar atual", Operacao::ValidarAtual},
            {"minusculas gerenciador", Operacao::MinusculasGerenciador},
            {"minusculas exportacao", Operacao::MinusculasExportacao},
            {"repetidos exportacao", Operacao::RepetidosExportacao},
            {"formatar gerenciador", Operacao::FormatarGerenciador},
            {"fundir gerenciador", Operacao::FundirGerenciador},
            {"abrir gerenciador", Operacao::AbrirGerenciador},
            {"extrair recentes", Operacao::ExtrairRecentes},
            {"completar todos", Operacao::CompletarTodos},
            {"colar ctrl+v", Operacao::ColarTeclado},
            {"salvar gerenciador", Operacao::SalvarGerenciador},
            {"trocar posicao", Operacao::TrocarPosicao},
            {"extracao forcada", Operacao::ExtracaoForcada},
            {"completar selecionado", Operacao::CompletarSelecionado},
            {"texto exportacao", Operacao::TextoExportacao},
            {"html exportacao", Operacao::HtmlExportacao},
            {"listar grupos", Operacao::ListarGrupos},
            {"filtrar", Operacao::Filtrar},
            {"lista de exclusao", Operacao::ListaExclusao},
            {"extracao bruta", Operacao::ExtracaoBruta},
            {"extrair grupo", Operacao::ExtrairGrupo},
        };
        struct G {
            const char* nome;
            Gesto gesto;
            bool pergunta;
            bool fecha;
        };
        const G gestos[] = {
            {"fechar sim", Gesto::FecharSim, true, true}, {"fechar nao", Gesto::FecharNao, true, false},
            {"dono sim", Gesto::DonoSim, true, true},     {"principal sim", Gesto::PrincipalSim, true, true},
            {"sair sim", Gesto::SairSim, true, true},     {"mesmo botao", Gesto::Mesmo, false, false},
            {"outra acao", Gesto::Outra, false, false},   {"esc", Gesto::Esc, false, false},
        };
        for (const auto& [no, op] : operacoes)
            for (const G& g : gestos) {
                // Runs in the manager itself: its owner is the main window.
                const bool noGerenciador = op == Operacao::ValidarTodos || op == Operacao::ValidarAtual
                                           || op == Operacao::FormatarGerenciador
                                           || op == Operacao::AbrirGerenciador || op == Operacao::ExtrairRecentes
                                           || op == Operacao::CompletarTodos || op == Operacao::ColarTeclado
                                           || op == Operacao::SalvarGerenciador || op == Operacao::TrocarPosicao
                                           || op == Operacao::ExtracaoForcada
                                           || op == Operacao::CompletarSelecionado || op == Operacao::ListarGrupos
                                           || op == Operacao::Filtrar || op == Operacao::ListaExclusao
                                           || op == Operacao::ExtracaoBruta || op == Operacao::ExtrairGrupo;
                if (noGerenciador && g.gesto == Gesto::DonoSim)
                    continue;
                // Esc closes the export window (and asks); the manager keeps Esc.
                const bool naExportacao = op == Operacao::TextoExportacao || op == Operacao::HtmlExportacao;
                const bool escFecha = g.gesto == Gesto::Esc
                                      && (op == Operacao::MinusculasExportacao || op == Operacao::RepetidosExportacao
                                          || naExportacao);
                // The export window works for nobody else: its owner is itself.
                if (naExportacao && g.gesto == Gesto::DonoSim)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(no), QLatin1String(g.nome))))
                    << op << g.gesto << (g.pergunta || escFecha) << (g.fecha || escFecha);
            }
    }

    void gesto()
    {
        QFETCH(Operacao, operacao);
        QFETCH(Gesto, gesto);
        QFETCH(bool, pergunta);
        QFETCH(bool, fecha);

        EscalaRelogio rapido(0.001);
        QAbstractButton* botao = nullptr; // what started the run
        QAbstractButton* outra = nullptr; // another action of the same window
        QWidget* janela = nullptr;        // the window the operation runs in
        QWidget* dono = nullptr;          // the window that one works for
        QWidget* olhada = nullptr;        // where Esc goes
        QList<QStringList> antes;
        // Closing the window the operation runs in, as a person would.
        std::function<void()> fechar;
        // How the run starts and is started again; by default a press of botao.
        std::function<void()> iniciar;
        // What the person answers after the gesture (a prompt that only
        // comes once the run goes on).
        std::function<void()> depois;
        QPointer<TfrmFundirColunas> fundir;
        AbridorFalso abridor;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abrir");
        const auto semAbridor = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
        // An operation of the manager itself: it runs in and works for the
        // manager's window, and Esc goes there.
        auto noGerenciador = [&](QAbstractButton* outraAcao) {
            outra = outraAcao;
            janela = m_sub;
            dono = m_sub;
            olhada = m_g;
        };
        // An extraction of the manager, on WhatsApp Web with this page
        // source; entrada, when given, is picked in the menu the button opens.
        auto extracao = [&](QAbstractButton* b, const QString& fonte, const QString& entrada = QString()) {
            ligarAcoesExtracao(*m_g);
            m_nav->enderecoCampo = QStringLiteral("https://web.whatsapp.com/");
            m_nav->fonte = fonte;
            if (!entrada.isEmpty())
                iniciar = [b, entrada] {
                    escolherNoMenuAberto(entrada);
                    b->click();
                };
            botao = b;
            noGerenciador(m_g->btnAbrir);
        };

        switch (operacao) {
        case Operacao::ValidarTodos:
        case Operacao::ValidarAtual: {
            configurar(QStringLiteral("texto campo mensagem"), QStringLiteral("Digite uma mensagem"));
            for (int i = 1; i <= kNumeros; ++i)
                QVERIFY(m_dtm->numeroAdicionar(QStringLiteral("1198765000%1").arg(i)));
            m_dtm->tbNumerosAbrir();
            m_nav->fonte = QStringLiteral("<div>Digite uma mensagem</div>");
            m_pagina = new PaginaNumeros(*m_dtm);
            m_g->layoutValidador()->addWidget(m_pagina);
            m_g->pgcMain->setCurrentIndex(1);
            m_pagina->dbgNumeros->setCurrentIndex(m_dtm->dsNumeros()->index(1, 0));
            botao = operacao == Operacao::ValidarTodos ? m_pagina->btnValidarTodos : m_pagina->btnValidarAtual;
            noGerenciador(m_pagina->btnInserirNumeros);
            break;
        }
        case Operacao::MinusculasGerenciador: {
            edicaoEmMassa(m_g->lista(), m_g);
            m_massa = massaDe(m_g);
            QVERIFY(m_massa);
            m_massa->cmbColuna->setCurrentIndex(0);
            botao = m_massa->btnMinusculas;
            outra = m_massa->btnMaiusculas;
            janela = m_massa;
            dono = m_sub;
            olhada = m_g;
            antes = tabela(false);
            fechar = [this] { QTest::mouseClick(m_massa->btnFechar, Qt::LeftButton); };
            break;
        }
        case Operacao::FormatarGerenciador: {
            m_g->lista().gridDados.setSelecao(Selecao{1, 1, 1, kLinhas});
            botao = m_g->findChild<QPushButton*>(QStringLiteral("btnFormatarNumero"));
            QVERIFY(botao);
            // Refused, it asks nothing: a file prompt nobody scripted fails.
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::FundirGerenciador: {
            fundirColunas(m_g->lista(), m_g);
            fundir = m_g->findChild<TfrmFundirColunas*>();
            QVERIFY(fundir);
            fundir->cmbOrigem->setCurrentIndex(0);
            fundir->cmbDestino->setCurrentIndex(1);
            fundir->rbJuntar->setChecked(true);
            botao = fundir->btnExecutar;
            outra = m_g->btnAbrir;
            janela = fundir;
            dono = m_sub;
            olhada = m_g;
            fechar = [fundir] { QTest::mouseClick(fundir->btnFechar, Qt::LeftButton); };
            break;
        }
        case Operacao::AbrirGerenciador: {
            // Enough lines for a few steps of the load.
            const QString arquivo = m_pasta->filePath(QStringLiteral("lista.txt"));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("nome;whatsapp\r\n");
            for (int i = 1; i <= 6000; ++i)
                f.write("Outro " + QByteArray::number(i) + ";55219" + QByteArray::number(10000000 + i) + "\r\n");
            f.close();
            m_msgs->responder(arquivo);
            botao = m_g->btnAbrir;
            // Would empty the table under the load.
            noGerenciador(m_g->btnNova);
            break;
        }
        case Operacao::TrocarPosicao: {
            montarFerramentasGerenciador(*m_g);
            m_g->lista().gridDados.setSelecao(Selecao{0, 1, 1, kLinhas});
            botao = m_g->findChild<QPushButton*>(QStringLiteral("btnTrocarPosicao"));
            QVERIFY(botao);
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::SalvarGerenciador: {
            // Enough rows for a few steps of the save.
            preencherCelulas(m_g->lista().gridDados, nomesENumeros(1000));
            m_g->lista().gEditou = true;
            m_g->showStatus();
            m_msgs->responder(m_pasta->filePath(QStringLiteral("salva.txt")));
            botao = m_g->btnSalvarGrid;
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::ColarTeclado: {
            montarFerramentasGerenciador(*m_g);
            QString texto;
            for (int i = 1; i <= 100; ++i)
                texto += QStringLiteral("Colado %1\t55319%2\n").arg(i).arg(10000000 + i);
            QApplication::clipboard()->setText(texto);
            m_g->lista().gridDados.setCelulaAtual(0, kLinhas);
            // Its panel twin shows the window's buttons off.
            botao = m_g->findChild<QPushButton*>(QStringLiteral("btnColar"));
            QVERIFY(botao);
            iniciar = [this] { QTest::keyClick(m_g->gradeView, Qt::Key_V, Qt::ControlModifier); };
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::CompletarTodos: {
            prepararCompletar(1);
            // The chats open, their info panels never do.
            m_nav->texto = QStringLiteral("Conversa aberta");
            m_msgs->responder(6); // "A varredura irá iniciar a partir da posição..."
            botao = m_g->btnCompletarTodos;
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::ExtrairRecentes: {
            extracao(m_g->btnExtrairRecentes, listaConversas(QStringLiteral("Contato"), 12));
            break;
        }
        case Operacao::ExtracaoForcada: {
            configurar(QStringLiteral("campo de pesquisa"), QStringLiteral("150,30"));
            configurar(QStringLiteral("botão pesquisa limpar"), QStringLiteral("400,30"));
            extracao(m_g->btnExtracaoForcada, listaConversas(QStringLiteral("Contato"), 12));
            break;
        }
        case Operacao::ExtrairGrupo: {
            // The group's data panel, open, with 12 participants.
            QString linhas;
            for (int i = 1; i <= 12; ++i)
                linhas += QStringLiteral("<div class=\"_3OvU8\"><div role=\"gridcell\" class=\"p\"><div class=\"zoWT4\">"
                                         "<span dir=\"auto\" title=\"+55 11 98765-%1\">+55 11 98765-%1</span></div>"
                                         "<div class=\"_1qB8f\"><span dir=\"auto\" title=\"Oi\">Oi</span></div></div></div>")
                              .arg(4300 + i);
            extracao(m_g->btnExtrairGrupo,
                     QStringLiteral("<html><body><div class=\"l\">lista</div><div class=\"x\" dir=\"ltr\" "
                                    "style=\"margin: 0px;\">Vendas</div><h1>12 participantes</h1><div>")
                         + linhas + QStringLiteral("</div><div>Sair do grupo</div></body></html>"),
                     QStringLiteral("Whatsapp normal"));
            break;
        }
        case Operacao::ExtracaoBruta: {
            QString fonte = QStringLiteral("<html>");
            for (int i = 1; i <= 12; ++i)
                fonte += QStringLiteral("<span>+55 31 98765-%1</span>").arg(1000 + i);
            m_msgs->responder(QStringLiteral("Lista")); // the extraction's name
            extracao(m_g->btnExtracaoBruta, fonte, QStringLiteral("Pegar todos os números do código-fonte"));
            break;
        }
        case Operacao::ListaExclusao: {
            montarFerramentasGerenciador(*m_g);
            // The first five numbers of the table are to go.
            const QString arquivo = m_pasta->filePath(QStringLiteral("excluir.txt"));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 1; i <= 5; ++i)
                f.write(QByteArray::number(5511900000000LL + i) + "\n");
            f.close();
            m_msgs->responder(arquivo);
            // The dialog, as soon as it is up: the number column, the file,
            // and "Fechar" once that run is over.
            quandoAbrir([](QWidget* d) {
                auto* e = qobject_cast<TfrmListaExclusao*>(d);
                QVERIFY(e);
                e->cmbColuna->setCurrentIndex(1);
                e->btnSelecionar->click();
                e->btnFechar->click();
            });
            botao = m_g->findChild<QPushButton*>(QStringLiteral("btnListaExclusao"));
            QVERIFY(botao);
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::Filtrar: {
            montarFerramentasGerenciador(*m_g);
            // The rules dialog answers as soon as it is up: every row whose
            // number holds "5511".
            quandoAbrir([](QWidget* d) {
                auto* f = qobject_cast<TfrmFiltro*>(d);
                QVERIFY(f);
                f->gridRegras.setCelula(0, 1, QStringLiteral("whatsapp"));
                f->gridRegras.setCelula(1, 1, QStringLiteral("contém"));
                f->gridRegras.setCelula(2, 1, QStringLiteral("5511"));
                f->btnOk->click();
            });
            botao = m_g->btnFiltrar;
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::ListarGrupos: {
            configurar(QStringLiteral("campo de pesquisa"), QStringLiteral("150,30"));
            configurar(QStringLiteral("filtros de pesquisa"), QStringLiteral("300,30"));
            configurar(QStringLiteral("menu grupos"), QStringLiteral("300,120"));
            // "Esta função irá descartar os dados carregados na tabela atual..."
            m_msgs->responder(6);
            extracao(m_g->btnListarGrupos, listaConversas(QStringLiteral("Grupo"), 4));
            break;
        }
        case Operacao::CompletarSelecionado: {
            prepararCompletar(2);
            m_nav->texto = QStringLiteral("Dados do contato\nFulano Dois\n+55 11 98765-0002");
            botao = m_g->btnCompletarSelecionado;
            noGerenciador(m_g->btnAbrir);
            break;
        }
        case Operacao::TextoExportacao:
        case Operacao::HtmlExportacao: {
            const bool html = operacao == Operacao::HtmlExportacao;
            abrirExportacao(nomesENumeros(kLinhasExportacao));
            botao = html ? m_exportacao->btnCampos : m_exportacao->btnEditForm;
            // Refused, it asks nothing: a file prompt nobody scripted fails.
            outra = m_exportacao->btnAbrir;
            janela = m_exportacao;
            dono = m_exportacao;
            olhada = m_exportacao;
            // The file is asked for once the rows are built.
            depois = [this, html] {
                m_msgs->responder(m_pasta->filePath(html ? QStringLiteral("salva.html") : QStringLiteral("salva.txt")));
            };
            break;
        }
        case Operacao::MinusculasExportacao:
        case Operacao::RepetidosExportacao: {
            const bool repetidos = operacao == Operacao::RepetidosExportacao;
            abrirExportacao(tabela(repetidos));
            m_exportacao->gridDados.setCelulaAtual(0, 1);
            m_exportacao->btnUtilitarios->click();
            m_massa = massaDe(m_exportacao);
            QVERIFY(m_massa);
            m_massa->cmbColuna->setCurrentIndex(0);
            botao = repetidos ? m_massa->btnEliminarRepetidos : m_massa->btnMinusculas;
            outra = m_massa->btnMaiusculas;
            janela = m_massa;
            dono = m_exportacao;
            olhada = m_exportacao;
            antes = tabela(repetidos);
            fechar = [this] { QTest::mouseClick(m_massa->btnFechar, Qt::LeftButton); };
            break;
        }
        }

        // Deleted windows are looked at through these only.
        QPointer<QWidget> pJanela(janela), pDono(dono), pOlhada(olhada);
        QPointer<QAbstractButton> pBotao(botao);
        QPointer<QAbstractButton> pOutra(outra);
        bool fez = false;
        // The buttons of a busy window look off while it works.
        auto cor = [](QAbstractButton* b, QPalette::ColorGroup grupo) {
            return b->palette().color(grupo, QPalette::ButtonText);
        };
        const QColor corAntes = cor(botao, QPalette::Active);
        QVERIFY(corAntes != cor(botao, QPalette::Disabled));
        bool apagadoDurante = false;
        // The manager's menu item, off while its table is in use.
        QPointer<QAction> itemMenu = m_g->popGrid->actions().value(0);
        QVERIFY(itemMenu && itemMenu->isEnabled());
        const bool gerenciadorOcupado = dono == m_sub;
        bool menuDesligadoDurante = false;
        auto fazerGesto = [&] {
            if (fez)
                return;
            fez = true;
            // Off by their colours, or (the export window's own pages) disabled.
            auto apagado = [&](QAbstractButton* b) {
                return !b->isEnabled() || cor(b, QPalette::Active) == cor(b, QPalette::Disabled);
            };
            apagadoDurante = apagado(pBotao) && apagado(pOutra);
            menuDesligadoDurante = itemMenu && !itemMenu->isEnabled();
            switch (gesto) {
            case Gesto::FecharSim:
                m_msgs->responder(6);
                m_msgs->responder(6); // an edited list, when its window closes
                fechar ? fechar() : void(pJanela->close());
                break;
            case Gesto::FecharNao:
                m_msgs->responder(7);
                fechar ? fechar() : void(pJanela->close());
                break;
            case Gesto::DonoSim:
                m_msgs->responder(6);
                m_msgs->responder(6);
                pDono->close();
                break;
            case Gesto::PrincipalSim:
                m_msgs->responder(6);
                m_msgs->responder(6);
                m_principal->close();
                break;
            case Gesto::SairSim:
                m_msgs->responder(6); // "Fechar o Quorvin?"
                m_msgs->responder(6);
                m_msgs->responder(6);
                QTest::mouseClick(m_principal->SpeedButton3, Qt::LeftButton);
                break;
            case Gesto::Mesmo:
                iniciar ? iniciar() : pBotao->click();
                break;
            case Gesto::Outra:
                pOutra->click();
                break;
            case Gesto::Esc:
                if (pergunta)
                    m_msgs->responder(6);
                QTest::keyClick(pOlhada, Qt::Key_Escape);
                break;
            }
            if (depois)
                depois();
        };
        // The moment: the second number being checked, or the third row of
        // the run. Each step lets events through, as the real windows do,
        // and whatever a close handed over for deletion goes right then:
        // an operation that still uses it fails here, not by chance later.
        auto eventos = [] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        m_passo->aoMostrar = [&](const QString& nota) {
            // The gesture is one of the events the step lets through.
            eventos();
            if (nota.endsWith(QLatin1String("5511987650002")) || nota.startsWith(QLatin1String("Processando: 1 "))
                || (operacao == Operacao::CompletarSelecionado && nota == QLatin1String("Atualizando banco de dados...")))
                fazerGesto();
            eventos();
        };
        // The listing's moment: its click on the search filters.
        m_nav->aoClicar = [&](const QPoint& p) {
            if (operacao == Operacao::ListarGrupos && p == QPoint(300, 30))
                fazerGesto();
            eventos();
        };
        m_prog->aoPassar = [&](int passo) {
            if (passo == 3)
                fazerGesto();
            eventos();
        };

        const QStringList antesG = textoLinhas(m_g->lista().gridDados);
        iniciar ? iniciar() : botao->click();
        QVERIFY2(fez, qPrintable(m_msgs->textos().join(u'|')));
        const int perguntasDurante = int(m_msgs->textos(4).count(kPergunta));
        // The run has unwound: what was agreed to close closes now.
        const bool vivaAoFim = !pJanela.isNull() && !pDono.isNull();
        QTRY_VERIFY_WITH_TIMEOUT(!fecha || (gesto == Gesto::PrincipalSim || gesto == Gesto::SairSim
                                                ? !m_principal->isVisible()
                                                : (gesto == Gesto::DonoSim || gesto == Gesto::Esc ? pDono.isNull()
                                                                                                   : pJanela.isNull())),
                                 2000);
        QCOMPARE(perguntasDurante, pergunta ? 1 : 0);
        // The stop request ended with the run it was meant for.
        QVERIFY(!estadoPrincipal().gCancelou);
        QVERIFY(apagadoDurante);
        QCOMPARE(menuDesligadoDurante, gerenciadorOcupado);
        if (pBotao)
            QCOMPARE(cor(pBotao, QPalette::Active), corAntes);
        if (itemMenu)
            QVERIFY(itemMenu->isEnabled());
        // Nothing was freed while the run was still using it.
        QVERIFY(vivaAoFim);

        // At most one run.
        switch (operacao) {
        case Operacao::ValidarAtual: {
            QCOMPARE(int(m_nav->navegacoes.size()), 1);
            // The answer was already in when the stop came: it is kept.
            QCOMPARE(validos(), (QStringList{QString(), QStringLiteral("sim"), QString()}));
            break;
        }
        case Operacao::CompletarTodos: {
            QStringList abertas;
            for (const FakeNavegador::Navegacao& n : m_nav->navegacoes)
                if (n.url.contains(QLatin1String("phone=")))
                    abertas << n.url.section(QLatin1String("phone="), 1);
            QVERIFY2(abertas.size() <= 2 && abertas.removeDuplicates() == 0, qPrintable(abertas.join(' ')));
            const bool cortada = pergunta && gesto != Gesto::FecharNao;
            QCOMPARE(m_msgs->textos(3).value(0),
                     QStringLiteral("O preenchimento dos contatos terminou: 0 contatos completados, %1 sem resposta do "
                                    "WhatsApp Web.")
                         .arg(cortada ? 1 : 2));
            if (m_g) {
                QVERIFY(!m_g->lista().gEditou);
                QCOMPARE(celulasColuna(m_g->lista().gridDados, 0), QStringList(2, QString()));
            }
            break;
        }
        case Operacao::ListarGrupos: {
            int filtros = 0;
            for (const QPoint& p : m_nav->cliques)
                filtros += p == QPoint(300, 30) ? 1 : 0;
            QCOMPARE(filtros, 1);
            break;
        }
        case Operacao::CompletarSelecionado: {
            int abertas = 0;
            for (const FakeNavegador::Navegacao& n : m_nav->navegacoes)
                abertas += n.url.contains(QLatin1String("phone=5511987650002")) ? 1 : 0;
            QCOMPARE(abertas, 1);
            QCOMPARE(int(m_nav->navegacoes.size()), 1);
            break;
        }
        case Operacao::ValidarTodos: {
            QStringList enviados;
            for (const FakeNavegador::Navegacao& n : m_nav->navegacoes)
                enviados << n.url.section(QLatin1String("phone="), 1).section(QLatin1Char('&'), 0, 0);
            enviados.removeAll(QString());
            QVERIFY2(enviados.size() <= kNumeros && enviados.removeDuplicates() == 0, qPrintable(enviados.join(' ')));
            QVERIFY(m_msgs->textos(1).count(QStringLiteral("A varredura de validação foi concluída!")) <= 1);
            int dicas = 0;
            for (const FakeMensagens::Exibida& e : m_msgs->exibidas)
                dicas += e.dicaId == QLatin1String("200908") ? 1 : 0;
            // One tip per run, and one per number it checked.
            QVERIFY(dicas <= 1 + kNumeros);
            const QStringList v = validos();
            // Checked from the first, stopped anywhere: a prefix is "sim".
            const int feitos = int(v.count(QStringLiteral("sim")));
            for (int i = 0; i < v.size(); ++i)
                QCOMPARE(v[i], i < feitos ? QStringLiteral("sim") : QString());
            if (!pergunta || gesto == Gesto::FecharNao)
                QCOMPARE(feitos, kNumeros);
            break;
        }
        default: {
            QStringList titulos;
            for (const FakeProgresso::Inicio& i : m_prog->inicios)
                titulos << i.operacao;
            QVERIFY(!titulos.isEmpty());
            QCOMPARE(titulos.count(titulos.first()), 1);
            break;
        }
        }

        // The table: as the run left it at the cancel point, or finished.
        if (operacao == Operacao::MinusculasGerenciador && m_g) {
            const Grade& t = m_g->lista().gridDados;
            QCOMPARE(t.rowCount(), kLinhas + 1);
            int feitas = 0;
            while (feitas < kLinhas && t.celula(0, feitas + 1) == antes[feitas + 1][0].toLower())
                ++feitas;
            for (int r = feitas + 1; r <= kLinhas; ++r)
                QCOMPARE(t.celula(0, r), antes[r][0]);
            if (!pergunta || gesto == Gesto::FecharNao)
                QCOMPARE(feitas, kLinhas);
            QCOMPARE(m_g->lista().gEditou, feitas > 0);
        }
        if ((operacao == Operacao::FormatarGerenciador || operacao == Operacao::FundirGerenciador
             || operacao == Operacao::ExtrairRecentes || operacao == Operacao::TrocarPosicao
             || operacao == Operacao::ExtracaoForcada || operacao == Operacao::ExtracaoBruta
             || operacao == Operacao::ExtrairGrupo)
            && m_g) {
            const QStringList depois = textoLinhas(m_g->lista().gridDados);
            QCOMPARE(m_g->lista().gEditou, depois != antesG);
            if (operacao == Operacao::ExtrairRecentes || operacao == Operacao::ExtracaoForcada
                || operacao == Operacao::ExtracaoBruta || operacao == Operacao::ExtrairGrupo) {
                // The rows before stay (its columns may move); the contacts
                // read up to the cut are added.
                QVERIFY(depois.size() >= antesG.size() && depois.size() <= antesG.size() + 12);
                if (!pergunta || gesto == Gesto::FecharNao)
                    QCOMPARE(depois.size(), antesG.size() + 12);
            } else {
                QCOMPARE(depois.size(), antesG.size());
                if (!pergunta || gesto == Gesto::FecharNao)
                    QVERIFY(depois != antesG);
            }
        }
        if (operacao == Operacao::ListaExclusao && m_g) {
            // It cannot be cut: it always ends, the five rows gone.
            const QStringList numeros = celulasColuna(m_g->lista().gridDados, 1);
            QCOMPARE(numeros.size(), kLinhas - 5);
            QVERIFY(!numeros.contains(QStringLiteral("5511900000001")));
            QVERIFY(numeros.contains(QStringLiteral("5511900000006")));
            QVERIFY(m_g->lista().gEditou);
        }
        if (operacao == Operacao::Filtrar) {
            // The data table is not changed; the rows taken go to a result
            // window of their own, only when the run got to its end.
            TfrmExport* resultado = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<TfrmExport*>(w); e && e->isVisible())
                    resultado = e;
            m_exportacao = resultado;
            const bool cortada = pergunta && gesto != Gesto::FecharNao;
            QCOMPARE(resultado != nullptr, !cortada);
            if (resultado)
                QCOMPARE(resultado->gridDados.rowCount(), kLinhas + 1);
            if (m_g) {
                QCOMPARE(textoLinhas(m_g->lista().gridDados), antesG);
                QVERIFY(!m_g->lista().gEditou);
            }
        }
        if (operacao == Operacao::ListarGrupos && m_g) {
            // The listing has no cut: it replaces the table once, at its end.
            const QStringList depois = textoLinhas(m_g->lista().gridDados);
            QVERIFY(depois != antesG);
            QCOMPARE(m_g->lista().gridDados.celula(0, 0), QStringLiteral("grupos"));
            QVERIFY(m_g->lista().gEditou);
        }
        if (operacao == Operacao::CompletarSelecionado && m_g) {
            // The panel was read before the cut: the row is written whole
            // or not at all, and only the selected one.
            const QStringList nomes = celulasColuna(m_g->lista().gridDados, 0);
            QCOMPARE(nomes.value(0), QString());
            QVERIFY2(nomes.value(1).isEmpty() || nomes.value(1) == QLatin1String("Fulano Dois"),
                     qPrintable(nomes.join(u',')));
            if (!pergunta || gesto == Gesto::FecharNao)
                QCOMPARE(nomes.value(1), QStringLiteral("Fulano Dois"));
            QCOMPARE(m_g->lista().gEditou, !nomes.value(1).isEmpty());
        }
        if (operacao == Operacao::TextoExportacao || operacao == Operacao::HtmlExportacao) {
            // Cut while the rows are built: nothing written; otherwise all.
            const bool html = operacao == Operacao::HtmlExportacao;
            QFile salvo(m_pasta->filePath(html ? QStringLiteral("salva.html") : QStringLiteral("salva.txt")));
            const bool existe = salvo.open(QIODevice::ReadOnly);
            if (existe)
                QCOMPARE(salvo.readAll().count(html ? "<tr>" : "\r\n"), kLinhasExportacao + 1);
            QCOMPARE(existe, !pergunta || gesto == Gesto::FecharNao);
            QCOMPARE(abridor.abertos, html && existe ? 1 : 0);
            if (m_exportacao)
                QCOMPARE(m_exportacao->gridDados.rowCount(), kLinhasExportacao + 1);
        }
        if (operacao == Operacao::SalvarGerenciador) {
            // Written whole, or not at all.
            QFile salvo(m_pasta->filePath(QStringLiteral("salva.txt")));
            const bool existe = salvo.open(QIODevice::ReadOnly);
            if (existe)
                QCOMPARE(salvo.readAll().count('\n'), 1001);
            if (!pergunta || gesto == Gesto::FecharNao)
                QVERIFY(existe);
            if (m_g)
                QCOMPARE(m_g->lista().gEditou, !existe);
        }
        if (operacao == Operacao::ColarTeclado && m_g) {
            // Pasted below the last row: what came before stays, and the
            // lines read up to the cut follow.
            const QStringList depois = textoLinhas(m_g->lista().gridDados);
            QCOMPARE(depois.mid(0, antesG.size()), antesG);
            QVERIFY2(depois.size() <= antesG.size() + 100, qPrintable(QString::number(depois.size())));
            if (!pergunta || gesto == Gesto::FecharNao)
                QCOMPARE(depois.size(), antesG.size() + 100);
            QCOMPARE(m_g->lista().gEditou, depois != antesG);
        }
        if (operacao == Operacao::AbrirGerenciador && m_g) {
            const int linhas = m_g->lista().gridDados.rowCount();
            QVERIFY(linhas >= kLinhas + 1);
            if (!pergunta || gesto == Gesto::FecharNao)
                QVERIFY2(linhas >= kLinhas + 6000, qPrintable(QString::number(linhas)));
        }
        if (operacao == Operacao::MinusculasExportacao && m_exportacao) {
            const Grade& t = m_exportacao->gridDados;
            int feitas = 0;
            while (feitas < kLinhas && t.celula(0, feitas + 1) == antes[feitas + 1][0].toLower())
                ++feitas;
            for (int r = feitas + 1; r <= kLinhas; ++r)
                QCOMPARE(t.celula(0, r), antes[r][0]);
            if (!pergunta || gesto == Gesto::FecharNao)
                QCOMPARE(feitas, kLinhas);
        }
        if (operacao == Operacao::RepetidosExportacao && m_exportacao) {
            // Finished: one row per name; cut short, the rows are all there.
            const int linhas = m_exportacao->gridDados.rowCount();
            if (!pergunta || gesto == Gesto::FecharNao)
                QCOMPARE(linhas, 1 + 10);
            else
                QVERIFY(linhas == 1 + 10 || linhas == 1 + kLinhas);
        }
    }

    // A window that closes itself at the end of its own action is not a
    // person closing a busy window: it closes, and nothing is asked.
    void fechaASiMesma_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::newRow("editor, salvar") << "salvar";
        QTest::newRow("editor, cancelar") << "cancelar";
        QTest::newRow("fundir, concluida") << "fundir";
    }
    void fechaASiMesma()
    {
        QFETCH(QString, janela);
        QPointer<QWidget> w;
        if (janela == QLatin1String("fundir")) {
            fundirColunas(m_g->lista(), m_g);
            auto* f = m_g->findChild<TfrmFundirColunas*>();
            QVERIFY(f);
            f->cmbOrigem->setCurrentIndex(0);
            f->cmbDestino->setCurrentIndex(1);
            f->rbJuntar->setChecked(true);
            w = f;
            QTest::mouseClick(f->btnExecutar, Qt::LeftButton);
            QCOMPARE(m_msgs->textos(1), QStringList{QStringLiteral("A fusão foi efetuada")});
        } else {
            auto* e = new TfrmEdit;
            e->gGrid = &m_g->lista().gridDados;
            e->gLinha = 1;
            e->exibirRegistro();
            e->show();
            w = e;
            QTest::mouseClick(janela == QLatin1String("salvar") ? e->btnSalvar : e->btnCancelar, Qt::LeftButton);
        }
        QTRY_VERIFY(w.isNull());
        QVERIFY(m_msgs->textos(4).isEmpty());
    }

    // A sweep with numbers WhatsApp Web never answered says so, and three in
    // a row (the connection is most likely gone) stop it with a question.
    void varreduraSemResposta_data()
    {
        QTest::addColumn<QString>("respostas"); // per number: 's' answered, '-' silent
        QTest::addColumn<QList<int>>("continuar"); // answers to the question, in order
        QTest::addColumn<int>("enviados");
        QTest::addColumn<QString>("fim");
        const QString resto = QStringLiteral(". Os números sem resposta continuam com o campo \"válido\" vazio e "
                                             "podem ser validados de novo.");
        const QString inicio = QStringLiteral("A varredura de validação terminou: ");
        QTest::newRow("todos respondem") << "sss" << QList<int>{} << 3
                                         << QStringLiteral("A varredura de validação foi concluída!");
        QTest::newRow("dois soltos sem resposta")
            << "s-s-s" << QList<int>{} << 5
            << inicio + QStringLiteral("3 números validados, 2 sem resposta do WhatsApp Web") + resto;
        QTest::newRow("tres seguidos, para")
            << "s---ss" << QList<int>{7} << 4
            << inicio + QStringLiteral("1 número validado, 3 sem resposta do WhatsApp Web") + resto;
        QTest::newRow("tres seguidos, continua")
            << "s---ss" << QList<int>{6} << 6
            << inicio + QStringLiteral("3 números validados, 3 sem resposta do WhatsApp Web") + resto;
        QTest::newRow("seis seguidos, continua uma vez")
            << "-------" << QList<int>{6, 7} << 6
            << inicio + QStringLiteral("0 números validados, 6 sem resposta do WhatsApp Web") + resto;
    }
    void varreduraSemResposta()
    {
        QFETCH(QString, respostas);
        QFETCH(QList<int>, continuar);
        QFETCH(int, enviados);
        QFETCH(QString, fim);
        EscalaRelogio rapido(0.001);
        configurar(QStringLiteral("texto campo mensagem"), QStringLiteral("Digite uma mensagem"));
        configurar(QStringLiteral("tempo limite validação"), QStringLiteral("8"));
        for (int i = 1; i <= respostas.size(); ++i)
            QVERIFY(m_dtm->numeroAdicionar(QStringLiteral("1198765000%1").arg(i)));
        m_dtm->tbNumerosAbrir();
        m_pagina = new PaginaNumeros(*m_dtm);
        m_g->layoutValidador()->addWidget(m_pagina);
        // Each number's page answers as its row says.
        m_passo->aoMostrar = [&](const QString& nota) {
            if (!nota.startsWith(QStringLiteral("Validando o número: 55119876500")))
                return;
            const int i = nota.right(1).toInt() - 1;
            m_nav->fonte = respostas.at(i) == u's' ? QStringLiteral("<div>Digite uma mensagem</div>") : QString();
        };
        for (int r : continuar)
            m_msgs->responder(r);
        m_pagina->btnValidarTodos->click();
        QCOMPARE(int(m_nav->navegacoes.size()), enviados);
        QCOMPARE(m_msgs->textos(4), QStringList(qsizetype(continuar.size()), RespostasVarredura::pergunta()));
        QCOMPARE(m_msgs->pendentes(), 0);
        const QStringList finais = m_msgs->textos(1) + m_msgs->textos(3);
        QCOMPARE(finais.value(finais.size() - 1), fim);
        QVERIFY(!finais.contains(QStringLiteral("A varredura de validação foi concluída!")) || !fim.contains(u':'));
        const QStringList v = validos();
        for (int i = 0; i < v.size(); ++i)
            QCOMPARE(v[i], i < enviados && respostas.at(i) == u's' ? QStringLiteral("sim") : QString());
    }

    // Completing contacts: rows whose info panel never opens are counted,
    // and three in a row stop the sweep with the same question.
    void completarSemResposta_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<int>("abertas");
        QTest::addColumn<QString>("fim");
        QTest::newRow("para") << 7 << 3
                              << QStringLiteral("O preenchimento dos contatos terminou: 0 contatos completados, 3 sem "
                                                "resposta do WhatsApp Web.");
        QTest::newRow("continua") << 6 << 5
                                  << QStringLiteral("O preenchimento dos contatos terminou: 0 contatos completados, 5 "
                                                    "sem resposta do WhatsApp Web.");
    }
    void completarSemResposta()
    {
        QFETCH(int, resposta);
        QFETCH(int, abertas);
        QFETCH(QString, fim);
        EscalaRelogio rapido(0.001);
        configurar(QStringLiteral("barra do contato"), QStringLiteral("700,30"));
        Grade grade;
        preencherCelulas(grade, {{"nome", "whatsapp", "tipo", "origem"},
                                 {"", "5511987650001", "", ""},
                                 {"", "5511987650002", "", ""},
                                 {"", "5511987650003", "", ""},
                                 {"", "5511987650004", "", ""},
                                 {"", "5511987650005", "", ""}});
        grade.setRow(1);
        CLNegGrid neg;
        QString nome, numero;
        ContextoCompletar ctx{grade, neg, nome, numero};
        m_nav->enderecoCampo = QStringLiteral("https://web.whatsapp.com/");
        // The chat opens, its info panel never does.
        m_nav->texto = QStringLiteral("Conversa aberta");
        m_msgs->responder(resposta);
        whatsappCompletarTodos(ctx);
        int conversas = 0;
        for (const FakeNavegador::Navegacao& n : m_nav->navegacoes)
            conversas += n.url.contains(QLatin1String("phone=")) ? 1 : 0;
        QCOMPARE(conversas, abertas);
        QCOMPARE(m_msgs->textos(4), QStringList{RespostasVarredura::pergunta()});
        QCOMPARE(m_msgs->textos(3), QStringList{fim});
        QCOMPARE(celulasColuna(grade, 0), QStringList(5, QString()));
    }
};

QTEST_MAIN(TstGestos)
#include "tst_gestos.moc"
