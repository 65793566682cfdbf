#include "gui/whatsapp/tfrmwhatsbasic.h"

#include "base/acao.h"
#include "base/ocupado.h"
#include "gui/dialogos/icones.h"
#include "gui/dialogos/ocupadojanelas.h"
#include "base/mensagens.h"
#include "base/progresso.h"
#include "platform/pastas.h"
#include "gui/table/configggrid.h"
#include "gui/table/gradetabela.h"
#include "gui/table/teclasdesfazer.h"
#include "gui/table/tfrmedit.h"
#include "gui/whatsapp/layoutfluxo.h"
#include "table/avancarlinha.h"
#include "base/texto.h"
#include "whatsapp/telefones.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <vector>

namespace {

// Becomes null by itself when the window is destroyed, so frmWhatsBasic() can return null and
// callers have to test it. With several windows, the one built last holds this place.
QPointer<TfrmWhatsBasic> g_frmWhatsBasic;
// The window that was shown last, set by ativarDicas. It also turns null when that window is
// destroyed, and gerenciadorDicas() then falls back to g_frmWhatsBasic.
QPointer<TfrmWhatsBasic> g_gerenciadorDicas;

// The vector is created on first use, so a registration made while another unit's globals are
// still being initialised finds it ready.
std::vector<std::function<void(TfrmWhatsBasic&)>>& montagens()
{
    static std::vector<std::function<void(TfrmWhatsBasic&)>> m;
    return m;
}

void dica(QWidget* w, const QString& texto)
{
    w->setToolTip(texto);
    w->setStatusTip(texto);
}

// Workflow buttons start disabled because they have no action of their own here. The object name
// is what definirAcao searches for to connect and enable one, so renaming a button here breaks the
// module that asks for it.
QPushButton* botaoEtapa(const QString& nome, const QString& texto, const QString& hint)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(nome);
    b->setMinimumHeight(34);
    b->setEnabled(false);
    b->setStyleSheet(QStringLiteral("QPushButton{text-align:left; padding-left:10px;}"));
    dica(b, hint);
    return b;
}

QLabel* secao(const QString& texto, const QString& hint = QString())
{
    auto* l = new QLabel(texto);
    l->setStyleSheet(QStringLiteral("background:#25a244; color:white; font-weight:bold; padding:6px 8px;"));
    if (!hint.isEmpty())
        dica(l, hint);
    return l;
}

// An empty text gives an icon-only button, as for btnNovaLinha; otherwise the text stands beside
// the icon. The name is also the key under which definirAcao finds the button.
QToolButton* botaoBarra(const QString& nome, const QString& texto, const char* icone, QStyle::StandardPixmap alt)
{
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setText(texto);
    b->setIcon(iconeTema(icone, alt));
    b->setIconSize(QSize(22, 22));
    b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumHeight(34);
    return b;
}

QLabel* rotulo(const QString& texto, bool negrito = false)
{
    auto* l = new QLabel(texto);
    if (negrito)
        l->setStyleSheet(QStringLiteral("font-weight:bold;"));
    return l;
}

} // namespace

TfrmWhatsBasic* frmWhatsBasic() { return g_frmWhatsBasic.data(); }
// Returns the window shown last, or the one built last if that is gone. With no window left the
// result is null.
TfrmWhatsBasic* TfrmWhatsBasic::gerenciadorDicas()
{
    return g_gerenciadorDicas ? g_gerenciadorDicas.data() : g_frmWhatsBasic.data();
}

// One set of callbacks shared by the windows of this class. Its members may be unset, which is why
// showStatus and showEvent test them before calling.
TfrmWhatsBasic::Principal& TfrmWhatsBasic::principal()
{
    static Principal p;
    return p;
}

// The function is only stored here; the constructor runs it at its end. A window that already
// exists does not get a registration made later.
void TfrmWhatsBasic::registrarMontagem(std::function<void(TfrmWhatsBasic&)> montagem)
{
    montagens().push_back(std::move(montagem));
}

TfrmWhatsBasic::TfrmWhatsBasic(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWhatsBasic"));
    instalarOcupadoJanelas();
    setWindowTitle(QStringLiteral("Gerenciador"));
    resize(1048, 842);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    pnTopo = new QWidget;
    auto* topo = new QHBoxLayout(pnTopo);
    topo->setContentsMargins(4, 2, 4, 2);
    topo->addStretch();
    auto* btnRestaurar = new QToolButton;
    btnRestaurar->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    btnRestaurar->setToolTip(QStringLiteral("Restaurar"));
    auto* btnMinimizar = new QToolButton;
    btnMinimizar->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    btnMinimizar->setToolTip(QStringLiteral("Minimizar"));
    auto* btnMaximizar = new QToolButton;
    btnMaximizar->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    btnMaximizar->setToolTip(QStringLiteral("Maximizar"));
    btnMaximizar->hide();
    topo->addWidget(btnMinimizar);
    topo->addWidget(btnMaximizar);
    topo->addWidget(btnRestaurar);
    conectarAcao(btnRestaurar, &QToolButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showNormal();
    });
    conectarAcao(btnMinimizar, &QToolButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMinimized();
    });
    pnTopo->hide();
    raiz->addWidget(pnTopo);

    pgcMain = new QStackedWidget;
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    // Tiled side by side the window gets narrower than its pages: they
    // scroll instead of squeezing texts and buttons.
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(QStringLiteral("scbPaginas"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setWidget(pgcMain);
    raiz->addWidget(rolagem, 1);
    montarPagina0();

    auto* validador = new QWidget;
    validador->setObjectName(QStringLiteral("tsValidador"));
    validador->setWindowTitle(QStringLiteral("Validador"));
    m_layoutValidador = new QVBoxLayout(validador);
    pgcMain->addWidget(validador);

    // Only the page shown counts for the size: the numbers page's wide grid
    // must not make the contacts page scroll sideways in a narrow window.
    auto soPaginaAtual = [this](int atual) {
        for (int i = 0; i < pgcMain->count(); ++i)
            pgcMain->widget(i)->setSizePolicy(i == atual ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                              i == atual ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    };
    connect(pgcMain, &QStackedWidget::currentChanged, this, soPaginaAtual);
    soPaginaAtual(pgcMain->currentIndex());

    pnhint = new QWidget;
    pnhint->setObjectName(QStringLiteral("pnhint"));
    pnhint->setAttribute(Qt::WA_StyledBackground, true);
    pnhint->setStyleSheet(QStringLiteral("#pnhint{background:#fff8dc; border-top:1px solid #e0d8b0;}"));
    auto* hint = new QHBoxLayout(pnhint);
    hint->setContentsMargins(8, 4, 8, 4);
    lbhint = new QLabel;
    lbhint->setObjectName(QStringLiteral("lbhint"));
    lbhint->setWordWrap(true);
    hint->addWidget(lbhint);
    pnhint->hide();
    raiz->addWidget(pnhint);

    tmStatus = new QTimer(this);
    tmStatus->setInterval(2000);
    conectarAcao(tmStatus, &QTimer::timeout, this, &TfrmWhatsBasic::showStatus);
    tmStatus->start();

    // The status line follows the list; every action of this window also
    // holds the list busy, and a busy list keeps this window in use.
    connect(&m_lista, &ListaContatos::mudou, this, &TfrmWhatsBasic::showStatus);
    connect(&m_lista, &ListaContatos::alteracaoConcluida, this, [this] {
        if (!m_lista.ultimaSemDesfazer()) {
            relatarAlteracao();
            return;
        }
        lbAlteracao->setText(QStringLiteral("A última alteração não pode ser desfeita."));
        showStatus();
    });
    Ocupacao::instancia().ocuparTambem(this, &m_lista);
    g_frmWhatsBasic = this;
    for (const auto& m : montagens())
        m(*this);
    showStatus();
}

// The contact manager's own table rules, run after the standard ones.
class TfrmWhatsBasic::ManipuladorGerenciador final : public ManipuladorGrade {
public:
    explicit ManipuladorGerenciador(TfrmWhatsBasic& janela) : m_janela(janela) {}

    bool teclaPressionada(GradeTabela& tabela, QKeyEvent* e, bool editor) override
    {
        bool consumiu = false;
        // Errors inside the table's handlers are ignored.
        try {
            consumiu = tecla(tabela, e, editor);
        } catch (...) {
        }
        return consumiu;
    }
    void celulaEditada(GradeTabela&, int, int) override { m_janela.m_lista.gEditou = true; }

private:
    bool tecla(GradeTabela& tabela, QKeyEvent* e, bool editor)
    {
        Grade& g = m_janela.m_lista.gridDados;
        const int k = e->key();
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (enter && shift) {
            m_janela.btnEditarClick();
            return true;
        }
        if (enter && !editor) {
            avancarLinha(g, m_janela.m_lista.gNegGrid);
            tabela.sincronizar();
            return true;
        }
        if (k == Qt::Key_N && ctrl) {
            m_janela.btnNovaLinhaClick();
            return true;
        }
        // In the cell editor Ctrl+Z and Ctrl+Y are the editor's own.
        if (teclaRefazer(e) && !editor) {
            m_janela.btnRefazerClick();
            return true;
        }
        if (e->matches(QKeySequence::Undo) && !editor) {
            m_janela.btnDesfazerClick();
            return true;
        }
        // A key that may change a cell marks the list; one that cannot (a
        // modifier alone, moving, selecting, copying) must not, or closing
        // asks about changes that were never made. The table's own keys
        // (Delete, Enter, paste) are marked by the change they make.
        const bool daTabela = k == Qt::Key_Delete || enter || (ctrl && k == Qt::Key_V);
        if (!daTabela && !naoAltera(e))
            m_janela.m_lista.gEditou = true;
        return false;
    }
    static bool naoAltera(const QKeyEvent* e)
    {
        switch (e->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            break;
        }
        return e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy);
    }
    TfrmWhatsBasic& m_janela;
};

// Gives the undo step its name, which the user later reads in the tool tip of "Desfazer".
// Shift+Del becomes "Excluir linhas" and Del alone "Excluir", for example, and an event other than
// a key press counts as a click. The cast to QKeyEvent is valid only after the type test.
QString TfrmWhatsBasic::nomeDaEntrada(QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QStringLiteral("Clique na tabela");
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->matches(QKeySequence::Paste))
        return QStringLiteral("Colar");
    if (k->key() == Qt::Key_Delete)
        return (k->modifiers() & Qt::ShiftModifier) ? QStringLiteral("Excluir linhas") : QStringLiteral("Excluir");
    return QStringLiteral("Edição");
}

TfrmWhatsBasic::~TfrmWhatsBasic()
{
    // The pages go with the window: no size policy for half-gone pages.
    disconnect(pgcMain, nullptr, this, nullptr);
    if (gradeView)
        gradeView->removerManipulador(m_manipulador.get());
}


void TfrmWhatsBasic::montarPagina0()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tsDados"));
    auto* h = new QHBoxLayout(pagina);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    // Left tool strip, collapsible to a narrow bar.
    pnEtapas = new QWidget;
    pnEtapas->setObjectName(QStringLiteral("pnEtapas"));
    pnEtapas->setFixedWidth(250);
    auto* etapas = new QVBoxLayout(pnEtapas);
    etapas->setContentsMargins(6, 6, 6, 6);
    etapas->setSpacing(4);
    auto* cabeca = new QHBoxLayout;
    auto* titulo1 = secao(QStringLiteral("Etapa 1"));
    auto* btnRecolher = new QToolButton;
    btnRecolher->setObjectName(QStringLiteral("btnRecolher"));
    btnRecolher->setArrowType(Qt::LeftArrow);
    btnRecolher->setToolTip(QStringLiteral("Recolher"));
    cabeca->addWidget(titulo1, 1);
    cabeca->addWidget(btnRecolher);
    etapas->addLayout(cabeca);
    btnMostrarConversas = botaoEtapa(QStringLiteral("btnMostrarConversas"), QStringLiteral("Mostrar conversas recentes"),
                                     QStringLiteral("Abre o Whatsapp Web no navegador. Somente após isso você pode executar as outras ações"));
    etapas->addWidget(btnMostrarConversas);
    etapas->addSpacing(8);
    etapas->addWidget(secao(QStringLiteral("Etapa 2"),
                            QStringLiteral("As funções da Etapa 2 só fazem sentido depois de você abrir o Whatsapp Web por meio da Etapa 1")));
    btnExtrairRecentes = botaoEtapa(QStringLiteral("btnExtrairRecentes"), QStringLiteral("Extrair contatos recentes"),
                                    QStringLiteral("Extrai os dados do histórico de conversas do Whatsapp. Consideramos esses os contatos mais valiosos para qualquer ação de marketing. Antes de executar essa função, primeiro execute a Etapa 1"));
    btnExtracaoForcada = botaoEtapa(QStringLiteral("btnExtracaoForcada"), QStringLiteral("Extração forçada"),
                                    QStringLiteral("Tenta localizar contatos por caracteres para poder obter mais contatos"));
    btnExtrairGrupo = botaoEtapa(QStringLiteral("btnExtrairGrupo"), QStringLiteral("Extrair contatos do grupo"),
                                 QStringLiteral("Para extrair os contatos de um grupo, primeiro vá no navegador e entre no grupo. Clique então nos dados do grupo e expanda a lista para todos os contatos serem listados. Por fim, clique nesse botão para os contatos serem obtidos"));
    btnExtracaoBruta = botaoEtapa(QStringLiteral("btnExtracaoBruta"), QStringLiteral("Extração bruta de números"),
                                  QStringLiteral("Faz uma extração visceral no código-fonte, servindo como alternativa de extração, caso esteja enfrentando problemas para obter os contatos pelos outros métodos"));
    btnListarGrupos = botaoEtapa(QStringLiteral("btnListarGrupos"), QStringLiteral("Listar grupos do Whatsapp"),
                                 QStringLiteral("Lista rapidamente o nome de todos os seus grupos do Whatsapp"));
    btnListasTransmissao = botaoEtapa(QStringLiteral("btnListasTransmissao"), QStringLiteral("Obter listas de transmissão"),
                                      QStringLiteral("Lista rapidamente o nome de todas as listas de transmissão"));
    btnListasTransmissao->hide();
    for (QPushButton* b : {btnExtrairRecentes, btnExtracaoForcada, btnExtrairGrupo, btnExtracaoBruta, btnListarGrupos,
                           btnListasTransmissao})
        etapas->addWidget(b);
    etapas->addSpacing(8);
    etapas->addWidget(secao(QStringLiteral("Ações na tabela de dados"),
                            QStringLiteral("A tabela de dados (tabela do lado direito) é o local onde os contatos extraídos são colocados. A partir dela você pode realizar ações gerenciais e exportar os dados")));
    btnCompletarSelecionado = botaoEtapa(QStringLiteral("btnCompletarSelecionado"), QStringLiteral("Completar contato selecionado"),
                                         QStringLiteral("Clique (selecione) um contato na tabela de dados (lado direito). Clicando nesse botão, o sistema irá tentar completar as informações que estão faltando desse contato (nome ou número)"));
    btnCompletarTodos = botaoEtapa(QStringLiteral("btnCompletarTodos"), QStringLiteral("Completar todos os contatos"),
                                   QStringLiteral("Essa função faz a mesma coisa que o botão acima, só que o procedimento será efetuado na tabela toda (lado direito) ou a partir de uma certa posição"));
    btnIrParaContato = botaoEtapa(QStringLiteral("btnIrParaContato"), QStringLiteral("Ir para contato  selecionado"),
                                  QStringLiteral("Primeiro selecione um contato na tabela ao lado direito. Clicando nesse botão, o navegador web conectado ao Whatsapp Web vai iniciar uma conversa"));
    for (QPushButton* b : {btnCompletarSelecionado, btnCompletarTodos, btnIrParaContato})
        etapas->addWidget(b);
    etapas->addStretch();
    h->addWidget(pnEtapas);

    pnEtapasRecolhido = new QWidget;
    pnEtapasRecolhido->setObjectName(QStringLiteral("pnEtapasRecolhido"));
    pnEtapasRecolhido->setFixedWidth(28);
    auto* recolhido = new QVBoxLayout(pnEtapasRecolhido);
    recolhido->setContentsMargins(2, 6, 2, 6);
    auto* btnExpandir = new QToolButton;
    btnExpandir->setObjectName(QStringLiteral("btnExpandir"));
    btnExpandir->setArrowType(Qt::RightArrow);
    btnExpandir->setToolTip(QStringLiteral("Expandir"));
    recolhido->addWidget(btnExpandir);
    recolhido->addStretch();
    pnEtapasRecolhido->hide();
    h->addWidget(pnEtapasRecolhido);
    conectarAcao(btnRecolher, &QToolButton::clicked, this, [this] {
        pnEtapas->hide();
        pnEtapasRecolhido->show();
    });
    conectarAcao(btnExpandir, &QToolButton::clicked, this, [this] {
        pnEtapasRecolhido->hide();
        pnEtapas->show();
    });

    auto* linhaVertical = new QFrame;
    linhaVertical->setFrameShape(QFrame::VLine);
    linhaVertical->setStyleSheet(QStringLiteral("color:#d0d0d0;"));
    h->addWidget(linhaVertical);

    // Right part: the toolbar, the tools side panel and the data table.
    pgcEnvio = new QStackedWidget;
    pgcEnvio->setObjectName(QStringLiteral("pgcEnvio"));
    auto* tsGrade = new QWidget;
    tsGrade->setObjectName(QStringLiteral("tsGrade"));
    auto* direita = new QVBoxLayout(tsGrade);
    direita->setContentsMargins(4, 4, 4, 2);
    direita->setSpacing(2);

    // Tiled beside the browser the window gets narrow: the bar wraps onto a
    // second row rather than cutting its last buttons off.
    auto* barra = new LayoutFluxo(2);
    auto* funcoes = new QWidget;
    funcoes->setObjectName(QStringLiteral("pnDestaqueFuncoes"));
    auto* f = new QHBoxLayout(funcoes);
    f->setContentsMargins(0, 0, 0, 0);
    btnFuncoes = botaoBarra(QStringLiteral("btnFuncoes"), QStringLiteral("Funções"), "applications-utilities", QStyle::SP_FileDialogListView);
    f->addWidget(btnFuncoes);
    m_destaqueFuncoes = funcoes;
    funcoes->setAttribute(Qt::WA_StyledBackground, true);
    barra->addWidget(funcoes);
    btnNova = botaoBarra(QStringLiteral("btnNova"), QStringLiteral("Nova"), "document-new", QStyle::SP_FileIcon);
    btnAbrir = botaoBarra(QStringLiteral("btnAbrir"), QStringLiteral("Abrir"), "document-open", QStyle::SP_DialogOpenButton);
    btnNovaLinha = botaoBarra(QStringLiteral("btnNovaLinha"), QString(), "list-add", QStyle::SP_FileDialogNewFolder);
    dica(btnNovaLinha, QStringLiteral("Nova Linha"));
    btnEditar = botaoBarra(QStringLiteral("btnEditar"), QStringLiteral("Editar"), "document-edit", QStyle::SP_FileDialogContentsView);
    btnSalvarGrid = botaoBarra(QStringLiteral("btnSalvarGrid"), QStringLiteral("Salvar"), "document-save", QStyle::SP_DialogSaveButton);
    btnExportar = botaoBarra(QStringLiteral("btnExportar"), QStringLiteral("Exportar"), "document-send", QStyle::SP_ArrowRight);
    btnExcluir = botaoBarra(QStringLiteral("btnExcluir"), QStringLiteral("Excluir"), "edit-delete", QStyle::SP_TrashIcon);
    btnFiltrar = botaoBarra(QStringLiteral("btnFiltrar"), QStringLiteral("Filtrar"), "view-filter", QStyle::SP_FileDialogContentsView);
    btnDesfazer = botaoBarra(QStringLiteral("btnDesfazer"), QStringLiteral("Desfazer"), "edit-undo", QStyle::SP_ArrowBack);
    btnDesfazer->setEnabled(false);
    btnRefazer = botaoBarra(QStringLiteral("btnRefazer"), QStringLiteral("Refazer"), "edit-redo", QStyle::SP_ArrowForward);
    btnRefazer->setEnabled(false);
    for (QToolButton* b : {btnNova, btnAbrir, btnNovaLinha, btnEditar, btnSalvarGrid, btnExportar, btnExcluir, btnFiltrar,
                           btnDesfazer, btnRefazer})
        barra->addWidget(b);
    // Export and filter windows belong to other modules; until they lend
    // their actions these stay disabled, like the tools side panel.
    btnExportar->setEnabled(false);
    btnFiltrar->setEnabled(false);
    btnExportar->setProperty("semAcao", true);
    btnFiltrar->setProperty("semAcao", true);
    direita->addLayout(barra);

    auto* meio = new QHBoxLayout;
    meio->setSpacing(4);
    pnFerramentas = new QScrollArea;
    pnFerramentas->setObjectName(QStringLiteral("pnFerramentas"));
    pnFerramentas->setWidgetResizable(true);
    pnFerramentas->setFixedWidth(260);
    auto* ferramentas = new QWidget;
    m_layoutFerramentas = new QVBoxLayout(ferramentas);
    m_layoutFerramentas->setContentsMargins(4, 4, 4, 4);
    m_layoutFerramentas->addWidget(secao(QStringLiteral("Ajuste nos números")));
    const struct {
        const char* nome;
        QString texto;
        void (*ferramenta)(Grade&, CLNegGrid&);
        QString hint;
    } ajustes[] = {
        {"btnDeixarSoNumeros", QStringLiteral("Deixar só números"), deixarSoNumeros, {}},
        {"btnFormatarNumero", QStringLiteral("Formatar número"), formatarNumero, {}},
        {"btnMascaraPersonalizada", QStringLiteral("Máscara personalizada"), mascaraPersonalizada, {}},
        {"btnAdicionarCodigo55", QStringLiteral("Adicionar cód. +55"), adicionarCodigo55, {}},
        {"btnAdicionarCodPais", QStringLiteral("Adicionar cód. país"), adicionarCodPais, {}},
        {"btnAdicionarDigito9", QStringLiteral("Adicionar digito 9"), adicionarDigito9, {}},
        {"btnRemoverDigito9", QStringLiteral("Remover dígito 9"), removerDigito9,
         QStringLiteral("Remove o nono dígito dos números de celular")},
    };
    for (const auto& a : ajustes) {
        auto* b = new QPushButton(a.texto);
        b->setObjectName(QLatin1String(a.nome));
        if (!a.hint.isEmpty())
            dica(b, a.hint);
        m_layoutFerramentas->addWidget(b);
        conectarAcao(b, &QPushButton::clicked, this, [this, f = a.ferramenta, nome = a.texto] {
            // The tools rewrite the phone column of the selected rows.
            ListaContatos& l = m_lista;
            const Selecao s = l.gridDados.selecao();
            const int coluna = l.gNegGrid.colunabyNameGetIndice(l.gridDados, QStringLiteral("whatsapp"));
            const size_t custo = coluna < 0 ? 0 : l.gDesfazer.custoCelulas(Selecao{coluna, s.top, coluna, s.bottom});
            l.alterar(nome, [&] { f(l.gridDados, l.gNegGrid); }, custo);
        });
    }
    m_layoutFerramentas->addStretch();
    pnFerramentas->setWidget(ferramentas);
    pnFerramentas->hide();
    pnFerramentas->installEventFilter(this);
    pnFerramentas->viewport()->installEventFilter(this);
    meio->addWidget(pnFerramentas);
    auto* tabela = new QVBoxLayout;
    montarTabela(tabela);
    meio->addLayout(tabela, 1);
    direita->addLayout(meio, 1);

    // The status line wraps like the toolbar: tiled narrow, it must not
    // widen the page past the window.
    auto* status = new LayoutFluxo(16);
    status->setContentsMargins(4, 2, 4, 2);
    lbItens = new QLabel;
    lbItens->setObjectName(QStringLiteral("lbItens"));
    lbPosicao = new QLabel;
    lbPosicao->setObjectName(QStringLiteral("lbPosicao"));
    lbEditouGrid = new QLabel(QStringLiteral("Não"));
    lbEditouGrid->setObjectName(QStringLiteral("lbEditouGrid"));
    lbArquivo = new QLabel(QStringLiteral("Arquivo:"));
    lbArquivo->setObjectName(QStringLiteral("lbArquivo"));
    // A file name is shown as written, never as markup.
    lbArquivo->setTextFormat(Qt::PlainText);
    dica(lbArquivo, QStringLiteral("Clique para copiar o caminho desse arquivo"));
    lbArquivo->setCursor(Qt::PointingHandCursor);
    // A long path is cut at the window's edge; it must not widen the page.
    lbArquivo->setMinimumWidth(40);
    lbArquivo->installEventFilter(this);
    // Each title stays beside its value.
    auto par = [](QLabel* titulo, QLabel* valor) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        l->addWidget(titulo);
        l->addWidget(valor);
        return w;
    };
    status->addWidget(par(rotulo(QStringLiteral("Itens:"), true), lbItens));
    status->addWidget(par(rotulo(QStringLiteral("Posição:"), true), lbPosicao));
    status->addWidget(par(rotulo(QStringLiteral("Editou:"), true), lbEditouGrid));
    status->addWidget(lbArquivo);
    lbAlteracao = new QLabel;
    lbAlteracao->setObjectName(QStringLiteral("lbAlteracao"));
    lbAlteracao->setStyleSheet(QStringLiteral("color:#8a4b00;"));
    lbAlteracao->setMinimumWidth(40);
    status->addWidget(lbAlteracao);
    direita->addLayout(status);

    pgcEnvio->addWidget(tsGrade);
    h->addWidget(pgcEnvio, 1);
    pgcMain->addWidget(pagina);

    conectarAcao(btnFuncoes, &QToolButton::clicked, this, &TfrmWhatsBasic::alternarFerramentas);
    conectarAcao(btnNova, &QToolButton::clicked, this, &TfrmWhatsBasic::btnNovaClick);
    conectarAcao(btnAbrir, &QToolButton::clicked, this, &TfrmWhatsBasic::btnAbrirClick);
    conectarAcao(btnSalvarGrid, &QToolButton::clicked, this, &TfrmWhatsBasic::btnSalvarGridClick);
    conectarAcao(btnNovaLinha, &QToolButton::clicked, this, &TfrmWhatsBasic::btnNovaLinhaClick);
    conectarAcao(btnEditar, &QToolButton::clicked, this, &TfrmWhatsBasic::btnEditarClick);
    conectarAcao(btnExcluir, &QToolButton::clicked, this, &TfrmWhatsBasic::btnExcluirClick);
    conectarAcao(btnDesfazer, &QToolButton::clicked, this, &TfrmWhatsBasic::btnDesfazerClick);
    conectarAcao(btnRefazer, &QToolButton::clicked, this, &TfrmWhatsBasic::btnRefazerClick);
    // "Mostrar conversas recentes" gets its press of "Abrir Whatsapp Web" from
    // the browser module, like every other workflow button.
}

void TfrmWhatsBasic::alternarFerramentas()
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while some
    // parent is hidden, and the toggle would then open a panel that is already open.
    const bool abrir = pnFerramentas->isHidden();
    pnFerramentas->setVisible(abrir);
    // Only the panel behind the button: a sheet reaching the button would
    // restyle it and shift the whole toolbar.
    m_destaqueFuncoes->setStyleSheet(
        abrir ? QStringLiteral("#pnDestaqueFuncoes{background:#c8e6c9; border-radius:3px;}") : QString());
}

bool TfrmWhatsBasic::definirAcao(const QString& nome, std::function<void()> acao)
{
    auto* b = findChild<QAbstractButton*>(nome);
    if (!b) {
        acaoSemDestino(QStringLiteral("TfrmWhatsBasic::definirAcao"), nome);
        return false;
    }
    b->setProperty("semAcao", false);
    b->setEnabled(true);
    conectarAcao(b, &QAbstractButton::clicked, this, [this, b, acao] { m_lista.alterar(b->text(), acao); });
    return true;
}

void TfrmWhatsBasic::relatarAlteracao()
{
    if (m_lista.gDesfazer.passoAberto())
        return;
    const Desfazer::Resultado& r = m_lista.gDesfazer.ultimo();
    if (!r.alterou)
        return;
    if (!r.desfazivel)
        lbAlteracao->setText(QStringLiteral("A última alteração não pode ser desfeita: era grande demais para a "
                                            "memória reservada ao Desfazer."));
    else if (r.esvaziadas == 1)
        lbAlteracao->setText(QStringLiteral("1 célula foi esvaziada. Ctrl+Z a traz de volta."));
    else if (r.esvaziadas > 1)
        lbAlteracao->setText(QStringLiteral("%1 células foram esvaziadas. Ctrl+Z as traz de volta.")
                                 .arg(formatarContagem(r.esvaziadas)));
    else
        lbAlteracao->clear();
    showStatus();
}

void TfrmWhatsBasic::btnDesfazerClick()
{
    if (gradeView && gradeView->editorAberto())
        gradeView->fecharEditorAberto();
    if (m_lista.desfazer()) {
        lbAlteracao->clear();
        if (gradeView)
            gradeView->sincronizar();
    }
    showStatus();
}

void TfrmWhatsBasic::btnRefazerClick()
{
    if (gradeView && gradeView->editorAberto())
        gradeView->fecharEditorAberto();
    if (m_lista.refazer()) {
        lbAlteracao->clear();
        if (gradeView)
            gradeView->sincronizar();
    }
    showStatus();
}

bool TfrmWhatsBasic::podeDescartarLista()
{
    return !m_lista.gEditou
           || msgPergunta(QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")) == 6;
}

void TfrmWhatsBasic::showStatus()
{
    lbItens->setText(QString::number(m_lista.gridDados.rowCount() - 1));
    lbPosicao->setText(QString::number(m_lista.gridDados.row()));
    lbEditouGrid->setText(m_lista.gEditou ? QStringLiteral("Sim") : QStringLiteral("Não"));
    btnSalvarGrid->setEnabled(m_lista.gEditou);
    if (!btnExportar->property("semAcao").toBool())
        btnExportar->setEnabled(m_lista.gridDados.rowCount() > 2 || !m_lista.gridDados.celulaVazia(0, 1));
    btnEditar->setEnabled(m_lista.gridDados.row() > 0);
    lbArquivo->setText(QStringLiteral("Arquivo: ") + m_lista.gGridFile);
    btnDesfazer->setEnabled(m_lista.gDesfazer.podeDesfazer() && !m_lista.gDesfazer.passoAberto());
    btnDesfazer->setToolTip(m_lista.gDesfazer.podeDesfazer()
                                ? QStringLiteral("Desfazer: %1 (Ctrl+Z)").arg(m_lista.gDesfazer.nomeProximo())
                                : QStringLiteral("Nada para desfazer (Ctrl+Z)"));
    btnRefazer->setEnabled(m_lista.gDesfazer.podeRefazer() && !m_lista.gDesfazer.passoAberto());
    btnRefazer->setToolTip(m_lista.gDesfazer.podeRefazer()
                               ? QStringLiteral("Refazer: %1 (Ctrl+Y)").arg(m_lista.gDesfazer.nomeProximoRefazer())
                               : QStringLiteral("Nada para refazer (Ctrl+Y)"));
    if (principal().navegadorHabilitado)
        btnMostrarConversas->setEnabled(principal().navegadorHabilitado());
}

void TfrmWhatsBasic::mostrarDica(const QString& texto)
{
    lbhint->setText(texto);
    // A text of nothing but blanks hides the whole bar instead of leaving an empty strip.
    pnhint->setVisible(!aparar(texto).isEmpty());
}

void TfrmWhatsBasic::ativarDicas() { g_gerenciadorDicas = this; }

void TfrmWhatsBasic::btnNovaClick()
{
    if (!podeDescartarLista())
        return;
    m_lista.nova();
    lbAlteracao->clear();
    showStatus();
}

// Warns with a message for each kind of failure and returns false. The folder test comes first
// because a folder also exists and would pass the second test. Opening the file is the real proof
// of permission; it is closed again when f goes out of scope.
bool TfrmWhatsBasic::verificarArquivoLegivel(const QString& caminho)
{
    const QFileInfo fi(caminho);
    if (fi.isDir()) {
        msgAviso(QStringLiteral("\"%1\" é uma pasta, não um arquivo de lista.").arg(caminho));
        return false;
    }
    if (!fi.exists()) {
        msgAviso(QStringLiteral("O arquivo \"%1\" não foi encontrado. Ele pode ter sido movido ou excluído.").arg(caminho));
        return false;
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        msgErro(QStringLiteral("Sem permissão para ler o arquivo \"%1\".").arg(caminho));
        return false;
    }
    return true;
}

void TfrmWhatsBasic::btnAbrirClick()
{
    if (m_lista.gEditou
        && msgPergunta(QStringLiteral("Já existem dados na tabela atual. Abrindo outro arquivo, os dados dele serão inseridos no final. Deseja continuar?"))
               != 6)
        return;
    const QString escolha = mensagens().getFileSelect(caminhoPrograma(QStringLiteral("dados/listas")),
                                                   QStringLiteral("*.*"), QString(), true);
    QStringList arquivos;
    for (const QString& linha : escolha.split(QLatin1Char('\n'))) {
        const QString a = aparar(linha);
        if (!a.isEmpty())
            arquivos << a;
    }
    abrirArquivos(arquivos);
}

void TfrmWhatsBasic::abrirArquivos(const QStringList& escolhidos)
{
    QStringList arquivos;
    for (const QString& a : escolhidos)
        if (verificarArquivoLegivel(a))
            arquivos << a;
    if (arquivos.isEmpty()) {
        showStatus();
        return;
    }
    // A file refused or unreadable leaves the list as it was, its file name
    // and its unsaved mark included: only a load that brought rows names
    // the file.
    if (m_lista.abrir(arquivos).cancelado)
        msgInfo(QStringLiteral("Processamento cancelado"));
    showStatus();
}

bool TfrmWhatsBasic::carregarArquivoArrastado(const QString& caminho)
{
    // Not over an operation that still works on the table.
    if (m_lista.ocupada() || !verificarArquivoLegivel(caminho) || !podeDescartarLista())
        return false;
    {
        GuardaOcupado guarda(Ocupacao::instancia().alvosDe(this));
        m_lista.carregar(caminho);
    }
    lbAlteracao->clear();
    showStatus();
    return true;
}

void TfrmWhatsBasic::btnSalvarGridClick()
{
    const QString pasta = m_lista.gGridFile.isEmpty() ? caminhoPrograma(QStringLiteral("dados/listas"))
                                              : QFileInfo(m_lista.gGridFile).absolutePath();
    const QString arquivo = mensagens().getFileSave(pasta, m_lista.gGridFile, QStringLiteral(".txt"));
    if (arquivo.isEmpty())
        return;
    const DesfechoLista d = m_lista.salvarComo(arquivo);
    if (!d.erro.isEmpty())
        msgErro(d.erro);
}

void TfrmWhatsBasic::btnNovaLinhaClick()
{
    // Owned by this window: it never outlives the table it writes into.
    auto* editor = new TfrmEdit(this);
    editor->gGrid = &m_lista.gridDados;
    editor->gNovo = true;
    connect(editor, &TfrmEdit::salvou, this, [this] {
        m_lista.gEditou = true;
        showStatus();
    });
    editor->exibirRegistro();
    editor->show();
}

void TfrmWhatsBasic::btnEditarClick()
{
    if (m_lista.gridDados.row() < 1)
        return;
    // Owned by this window: it never outlives the table it writes into.
    auto* editor = new TfrmEdit(this);
    editor->gGrid = &m_lista.gridDados;
    editor->gLinha = m_lista.gridDados.row();
    connect(editor, &TfrmEdit::salvou, this, [this] {
        m_lista.gEditou = true;
        showStatus();
    });
    editor->exibirRegistro();
    editor->show();
}

void TfrmWhatsBasic::btnExcluirClick()
{
    exibirDica(QStringLiteral("211805"),
               QStringLiteral("Use as teclas SHIFT + DEL para remover as linhas envolvidas no conteúdo selecionado"), 250);
    const Selecao s = m_lista.gridDados.selecao();
    const bool linhasInteiras = s.left == 0 && s.right == m_lista.gridDados.colCount() - 1;
    const Desfazer& d = m_lista.gDesfazer;
    const size_t custo = linhasInteiras ? d.custoLinhas(s.top, s.bottom - s.top + 1) : d.custoCelulas(s);
    m_lista.alterar(
        QStringLiteral("Excluir"), [this] { m_lista.gNegGrid.deletarConteudoSelecionado(m_lista.gridDados); }, custo);
    m_lista.gEditou = true;
    showStatus();
}

void TfrmWhatsBasic::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The frame hides a minimised child and shows it again on restore; only
    // the first showing picks the page, a restore keeps the user's.
    if (!m_exibida) {
        // Set before the pages are chosen, so this block runs once in the life of the window.
        m_exibida = true;
        pgcMain->setCurrentIndex(0);
        pgcEnvio->setCurrentIndex(0);
        if (principal().marcarContatos)
            principal().marcarContatos();
    }
    // Outside the test above on purpose: each showing, a restore included, makes this window the
    // one that receives the hints.
    ativarDicas();
}

void TfrmWhatsBasic::closeEvent(QCloseEvent* e)
{
    // The frame closes this window for its close box and Ctrl+F4; a "no"
    // keeps it open, and so does a change still running.
    if (m_lista.gDesfazer.passoAberto() || !podeDescartarLista()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TfrmWhatsBasic::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The parent is looked up here rather than in the constructor, since the window is put into
    // its subwindow only after it is built. Outside such a frame the title strip stays hidden.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    pnTopo->setVisible(sub && sub->isMaximized());
    if (sub && !m_vigiandoEstado) {
        // The frame changes state after the resize; follow the state itself.
        m_vigiandoEstado = true;
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates agora) { pnTopo->setVisible(agora & Qt::WindowMaximized); });
    }
}

void TfrmWhatsBasic::keyPressEvent(QKeyEvent* e)
{
    // Accepting the event stops Escape here, so it is not passed on to the parent widgets.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmWhatsBasic::eventFilter(QObject* o, QEvent* e)
{
    if (o == lbArquivo && e->type() == QEvent::MouseButtonPress) {
        // The label promises to copy the list's path; it does.
        if (!m_lista.gGridFile.isEmpty())
            QApplication::clipboard()->setText(m_lista.gGridFile);
        return true;
    }
    if (gradeView && o == gradeView->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        btnEditarClick();
        return true;
    }
    if (o == pnFerramentas && e->type() == QEvent::Enter) {
        pnFerramentas->setFocus();
    } else if (o == pnFerramentas->viewport() && e->type() == QEvent::Wheel) {
        QScrollBar* barra = pnFerramentas->verticalScrollBar();
        const int pos = barra->value() - static_cast<QWheelEvent*>(e)->angleDelta().y() / 10;
        barra->setValue(qBound(0, pos, barra->maximum()));
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmWhatsBasic::montarTabela(QVBoxLayout* destino)
{
    gradeView = new GradeTabela(&m_lista.gridDados);
    gradeView->setObjectName(QStringLiteral("gridDados"));
    gradeView->setContextMenuPolicy(Qt::CustomContextMenu);
    gradeView->viewport()->installEventFilter(this);
    // Loads hide the table meanwhile; the status line stays where it is.
    QSizePolicy politica = gradeView->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    gradeView->setSizePolicy(politica);
    destino->addWidget(gradeView, 1);
    // The table's standard keys and mouse (delete, paste, copy, growing at
    // the edges, renaming and sorting by the titles) come from CLNegGrid;
    // this window adds its own rules after them.
    m_regras = configGGrid(m_lista.gNegGrid, m_lista.gridDados);
    m_manipulador = std::make_unique<ManipuladorGerenciador>(*this);
    gradeView->adicionarManipulador(m_manipulador.get());
    // What one key or click does to the table (a paste, a delete, a sort,
    // a rename, a new row) is one undo step; Ctrl+Z itself is none.
    gradeView->definirEnvoltorio([this](QEvent* e, const std::function<void()>& trabalho) {
        // A paste or a sort from the keys holds the window like a button.
        GuardaOcupado guarda(Ocupacao::instancia().alvosDe(this));
        if (e->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent*>(e)->matches(QKeySequence::Undo) || teclaRefazer(static_cast<QKeyEvent*>(e)))) {
            trabalho();
            return;
        }
        m_lista.alterar(nomeDaEntrada(e), trabalho);
    });
    conectarAcao(gradeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popGrid->popup(gradeView->viewport()->mapToGlobal(p)); });
    popGrid = new QMenu(this);
    popGrid->setObjectName(QStringLiteral("popGrid"));
    QFont fonteMenu = popGrid->font();
    fonteMenu.setPointSize(11);
    popGrid->setFont(fonteMenu);
    QAction* primeira = popGrid->addAction(QStringLiteral("  A primeira linha tem o nome das colunas     "));
    conectarAcao(primeira, &QAction::triggered, this, [this] {
        m_lista.alterar(QStringLiteral("A primeira linha tem o nome das colunas"),
                        [this] { m_lista.gNegGrid.setColunaPrimeiraLinha(m_lista.gridDados); });
        m_lista.gEditou = true;
        showStatus();
    });
}

