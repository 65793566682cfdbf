#include "app/tform1.h"

#include "base/acao.h"
#include "gui/dialogos/icones.h"
#include "base/mensagens.h"
#include "base/paralelo.h"
#include "base/progresso.h"
#include "gui/dialogos/tfrmsplash.h"
#include "gui/dialogos/tfrmupdateapps.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "base/texto.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "table/planilha.h"
#include "table/tipoarquivo.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Set by criarForm1() only after the constructor has returned, so Form1() is still null while the
// window is being built. The destructor clears it.
TForm1* g_form1 = nullptr;

constexpr int kLarguraMenu = 250;
const char* const kEnderecoTutorial = "https://www.youtube.com/results?search_query=Quorvin+tutorial";

// The status tip is the text that event() later passes to a contact manager; the tooltip is the
// usual pop-up.
void dica(QWidget* w, const QString& texto)
{
    w->setToolTip(texto);
    w->setStatusTip(texto);
}

QPushButton* botaoMenu(const QString& texto, const char* icone, QStyle::StandardPixmap alternativa)
{
    auto* b = new QPushButton(iconeTema(icone, alternativa), texto);
    b->setFlat(true);
    b->setIconSize(QSize(24, 24));
    b->setMinimumHeight(40);
    b->setStyleSheet(QStringLiteral("QPushButton{text-align:left; padding-left:14px; color:white; font-size:14px; border:none;}"
                                    "QPushButton:hover{background:#3b4a5a;}"
                                    "QPushButton:disabled{color:#8a96a3;}"));
    return b;
}

QLabel* categoria(const QString& texto)
{
    auto* l = new QLabel(texto);
    l->setStyleSheet(QStringLiteral("color:#c9d3dd; font-size:13px; font-weight:bold; padding:10px 14px 4px 14px;"));
    return l;
}

} // namespace

TForm1* Form1() { return g_form1; }
TForm1* criarForm1()
{
    if (!g_form1) {
        g_form1 = new TForm1;
        // The first function tells whether the browser button has been given its action, since it
        // starts disabled. The second only moves the highlight to btnContatos: setChecked() does
        // not emit clicked, so the handler that changes the manager's page does not run.
        TfrmWhatsBasic::principal() = {
            [] { return g_form1 && g_form1->btnNavegador->isEnabled(); },
            [] {
                if (g_form1)
                    g_form1->btnContatos->setChecked(true);
            }};
    }
    return g_form1;
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Inicializando..."));
    setAcceptDrops(true);
    resize(1280, 900);

    auto* central = new QWidget;
    auto* raiz = new QVBoxLayout(central);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    pnOpcoes = new QWidget;
    pnOpcoes->setObjectName(QStringLiteral("pnOpcoes"));
    pnOpcoes->setFixedHeight(41);
    pnOpcoes->setAttribute(Qt::WA_StyledBackground, true);
    pnOpcoes->setStyleSheet(QStringLiteral("#pnOpcoes{background:white; border-bottom:1px solid #d0d0d0;}"
                                           "QPushButton{padding:4px 12px; border:none;} QPushButton:hover{background:#e8f5e9;}"
                                           "QPushButton:checked{background:#c8e6c9;}"));
    auto* barra = new QHBoxLayout(pnOpcoes);
    barra->setContentsMargins(6, 2, 6, 2);
    barra->setSpacing(4);
    btnMenu = new QToolButton;
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setText(QStringLiteral("☰"));
    btnMenu->setAutoRaise(true);
    btnMenu->setStyleSheet(QStringLiteral("font-size:20px;"));
    btnMenu->setFixedSize(40, 36);
    dica(btnMenu, QStringLiteral("Menu"));
    btnNavegador = new QPushButton(QStringLiteral("Abrir Whatsapp Web"));
    btnNavegador->setObjectName(QStringLiteral("btnNavegador"));
    QFont negrito = btnNavegador->font();
    negrito.setBold(true);
    btnNavegador->setFont(negrito);
    btnNavegador->setEnabled(false);
    btnContatos = new QPushButton(QStringLiteral("Extrair Contatos"));
    btnContatos->setObjectName(QStringLiteral("btnContatos"));
    dica(btnContatos, QStringLiteral("Módulo extrator de contatos. Obtenha facilmente os contatos das conversas recentes e também dos grupos que participa no Whatsapp"));
    btnDados = new QPushButton(QStringLiteral("Validar números"));
    btnDados->setObjectName(QStringLiteral("btnDados"));
    dica(btnDados, QStringLiteral("Valide uma lista de números, identificando quais deles tem uma conta de Whatsapp associada"));
    for (QPushButton* b : {btnContatos, btnDados}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    btnContatos->setChecked(true);
    barra->addWidget(btnMenu);
    barra->addWidget(btnNavegador);
    barra->addWidget(btnContatos);
    barra->addWidget(btnDados);
    barra->addStretch();

    pnAtualizacao = new QWidget;
    pnAtualizacao->setObjectName(QStringLiteral("pnAtualizacao"));
    auto* atualizacao = new QHBoxLayout(pnAtualizacao);
    atualizacao->setContentsMargins(0, 0, 0, 0);
    lbAtualizacao = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:red;\">Tem atualização!!</a>"));
    lbAtualizacao->setObjectName(QStringLiteral("lbAtualizacao"));
    atualizacao->addWidget(lbAtualizacao);
    pnAtualizacao->hide();

    lbAviso = new QLabel;
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setStyleSheet(QStringLiteral("QLabel{color:#1b5e20;background:#e8f5e9;border:1px solid #a5d6a7;"
                                          "border-radius:3px;padding:2px 8px;}"));
    lbAviso->setCursor(Qt::PointingHandCursor);
    lbAviso->hide();
    m_tmAviso = new QTimer(this);
    m_tmAviso->setSingleShot(true);
    connect(m_tmAviso, &QTimer::timeout, lbAviso, &QWidget::hide);
    connect(lbAviso, &QLabel::linkActivated, lbAviso, &QWidget::hide);

    btnOrganizar = new QToolButton;
    btnOrganizar->setObjectName(QStringLiteral("btnOrganizar"));
    btnOrganizar->setIcon(iconeTema("view-grid", QStyle::SP_TitleBarNormalButton));
    btnOrganizar->setIconSize(QSize(22, 22));
    btnOrganizar->setAutoRaise(true);
    btnOrganizar->setFixedSize(40, 36);
    dica(btnOrganizar, QStringLiteral("Organizar as janelas lado a lado"));
    SpeedButton3 = new QPushButton(QStringLiteral("Sair"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    barra->addWidget(lbAviso);
    barra->addWidget(btnOrganizar);
    barra->addWidget(SpeedButton3);
    barra->addWidget(pnAtualizacao);
    raiz->addWidget(pnOpcoes);

    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("areaCliente"));
    auto* margens = new QHBoxLayout(area);
    margens->setContentsMargins(6, 0, 6, 0);
    mdiArea = new QMdiArea;
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(QColor(0xe9, 0xec, 0xef));
    margens->addWidget(mdiArea);
    raiz->addWidget(area, 1);
    setCentralWidget(central);

    splitv = new QFrame(area);
    splitv->setObjectName(QStringLiteral("splitv"));
    splitv->setStyleSheet(QStringLiteral("#splitv{background:#2b3845;}"));
    auto* menu = new QVBoxLayout(splitv);
    menu->setContentsMargins(0, 6, 0, 6);
    menu->setSpacing(2);
    menu->addWidget(categoria(QStringLiteral("Módulos")));
    btnTarnelo = botaoMenu(QStringLiteral("Nova janela"), "window-new", QStyle::SP_FileDialogNewFolder);
    btnTarnelo->setObjectName(QStringLiteral("btnTarnelo"));
    btnBackup = botaoMenu(QStringLiteral("Bases de dados"), "drive-harddisk", QStyle::SP_DriveHDIcon);
    btnBackup->setObjectName(QStringLiteral("btnBackup"));
    menu->addWidget(btnTarnelo);
    menu->addWidget(btnBackup);
    menu->addWidget(categoria(QStringLiteral("Opções")));
    btnConfig = botaoMenu(QStringLiteral("Configurações"), "preferences-system", QStyle::SP_FileDialogDetailedView);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));
    btnConfig->setEnabled(false);
    btnSobre = botaoMenu(QStringLiteral("Sobre o Quorvin"), "help-about", QStyle::SP_MessageBoxInformation);
    btnSobre->setObjectName(QStringLiteral("btnSobre"));
    btnTutorial = botaoMenu(QStringLiteral("Tutoriais em vídeo"), "video-display", QStyle::SP_MediaPlay);
    btnTutorial->setObjectName(QStringLiteral("btnTutorial"));
    menu->addWidget(btnConfig);
    menu->addWidget(btnSobre);
    menu->addWidget(btnTutorial);
    menu->addStretch();
    splitv->hide();
    area->installEventFilter(this);

    popBackup = new QMenu(this);
    popBackup->setObjectName(QStringLiteral("popBackup"));
    actFazerBackup = popBackup->addAction(QStringLiteral("Fazer backup agora"));
    actFazerBackup->setObjectName(QStringLiteral("actFazerBackup"));
    actAbrirBase = popBackup->addAction(QStringLiteral("Abrir base de dados"));
    actAbrirBase->setObjectName(QStringLiteral("actAbrirBase"));
    actAbrirPastaBackups = popBackup->addAction(QStringLiteral("Abrir pasta dos backups"));
    actAbrirPastaBackups->setObjectName(QStringLiteral("actAbrirPastaBackups"));
    actZerarDados = popBackup->addAction(QStringLiteral("Zerar dados do banco"));
    actZerarDados->setObjectName(QStringLiteral("actZerarDados"));
    for (QAction* a : {actFazerBackup, actAbrirBase, actAbrirPastaBackups, actZerarDados})
        a->setEnabled(false);
    popTutoriais = new QMenu(this);
    popTutoriais->setObjectName(QStringLiteral("popTutoriais"));
    actTutorial = popTutoriais->addAction(QStringLiteral("Apresentação e tutorial inicial"));
    actTutorial->setObjectName(QStringLiteral("actTutorial"));

    m_animacao = new QVariantAnimation(this);
    m_animacao->setDuration(80);
    connect(m_animacao, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_larguraMenu = v.toInt();
        posicionarMenuLateral();
    });
    connect(m_animacao, &QVariantAnimation::finished, this, [this] {
        if (!m_menuAberto)
            splitv->hide();
    });

    conectarAcao(btnMenu, &QToolButton::clicked, this, [this] {
        abrirMenuLateral(!m_menuAberto);
        QApplication::processEvents();
    });
    conectarAcao(btnContatos, &QPushButton::clicked, this, [] {
        if (TfrmWhatsBasic* g = frmWhatsBasic())
            g->pgcMain->setCurrentIndex(0);
    });
    conectarAcao(btnDados, &QPushButton::clicked, this, [] {
        if (TfrmWhatsBasic* g = frmWhatsBasic())
            g->pgcMain->setCurrentIndex(1);
    });
    conectarAcao(btnOrganizar, &QToolButton::clicked, this, &TForm1::btnOrganizarClick);
    // "Sair" is never refused: during an operation it asks to cancel it.
    connect(SpeedButton3, &QPushButton::clicked, this, comoAcao([this] { SpeedButton3Click(); }));
    conectarAcao(btnTarnelo, &QPushButton::clicked, this, &TForm1::btnTarneloClick);
    // The settings window opens beside the browser and the lists: the side
    // menu closes first, as for "Nova janela", instead of covering them.
    conectarAcao(btnConfig, &QPushButton::clicked, this, [this] { abrirMenuLateral(false); });
    conectarAcao(btnBackup, &QPushButton::clicked, this, [this] { showPopMenu(btnBackup, popBackup); });
    conectarAcao(btnTutorial, &QPushButton::clicked, this, [this] { showPopMenu(btnTutorial, popTutoriais); });
    conectarAcao(btnSobre, &QPushButton::clicked, this, [] {
        criarFrmSplash();
        frmSplash()->exibirSobre();
    });
    conectarAcao(actTutorial, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kEnderecoTutorial))); });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        if (sub)
            if (auto* g = qobject_cast<TfrmWhatsBasic*>(sub->widget()))
                g->ativarDicas();
    });
}

// Clears the global pointer and the managers' functions together, so neither outlives the window.
// An instance that is not the registered one leaves both alone.
TForm1::~TForm1()
{
    if (g_form1 == this) {
        g_form1 = nullptr;
        TfrmWhatsBasic::principal() = {};
    }
}

// Looks for an action first, then a button, and last the one label that has a link. findChild()
// searches all descendants, so it reaches entries inside popBackup and buttons inside splitv, and
// also the contents of child windows; a name should be unique across them. Nothing here
// disconnects an action given earlier under the same name.
bool TForm1::definirAcao(const QString& nome, std::function<void()> acao)
{
    if (auto* a = findChild<QAction*>(nome)) {
        a->setEnabled(true);
        conectarAcao(a, &QAction::triggered, this, [acao] { acao(); });
        return true;
    }
    if (auto* b = findChild<QAbstractButton*>(nome)) {
        b->setEnabled(true);
        conectarAcao(b, &QAbstractButton::clicked, this, [acao] { acao(); });
        return true;
    }
    if (nome == QLatin1String("lbAtualizacao")) {
        conectarAcao(lbAtualizacao, &QLabel::linkActivated, this, [acao] { acao(); });
        return true;
    }
    acaoSemDestino(QStringLiteral("TForm1::definirAcao"), nome);
    return false;
}

// Holds a single function: a later call replaces the earlier one. It returns nothing, so it can
// delay the close but not refuse it.
void TForm1::definirConsultaFechamento(std::function<void()> consulta) { m_consultaFechamento = std::move(consulta); }
void TForm1::definirVerificacaoAtualizacoes(std::function<void()> v) { m_verificacaoAtualizacoes = std::move(v); }

void TForm1::mostrarAtualizacao()
{
    if (auto* barra = qobject_cast<QHBoxLayout*>(pnOpcoes->layout())) {
        // Removed before the position is read, so a repeated call gives the same result. With
        // btnMenu at 0 and the stretch at 4, lbAviso is 5 and btnOrganizar 6; the panel goes in at
        // 6 and pushes btnOrganizar to 7.
        barra->removeWidget(pnAtualizacao);
        barra->insertWidget(barra->indexOf(btnOrganizar), pnAtualizacao);
    }
    // The hand shows over the link only: an application-wide hand pointer
    // would stay over every window for the rest of the run.
    lbAtualizacao->setCursor(Qt::PointingHandCursor);
    pnAtualizacao->show();
}

// The text is escaped because the label shows it as rich text; a file name with "<" would
// otherwise be read as markup.
void TForm1::mostrarAviso(const QString& texto, const QString& dica)
{
    lbAviso->setText(QStringLiteral("<a href=\"#\" style=\"color:#1b5e20;text-decoration:none;\">%1</a>")
                         .arg(texto.toHtmlEscaped()));
    lbAviso->setToolTip(dica);
    lbAviso->show();
    // Starting a running timer restarts it, so a new notice gets its full time. The delay follows
    // the clock's scale: at 1 it is 60000 ms, at 0.5 it is 30000. The lower bound of 1 keeps a
    // tiny scale from giving 0.
    m_tmAviso->start(std::max(1, int(kAvisoMs * relogio::escala())));
}

// The frame wraps the widget in a sub-window and owns it; the returned pointer is for positioning
// only. The explicit show() is needed because a child added to a visible parent stays hidden.
QMdiSubWindow* TForm1::adicionarFilha(QWidget* janela)
{
    QMdiSubWindow* sub = mdiArea->addSubWindow(janela);
    janela->show();
    return sub;
}

TfrmWhatsBasic* TForm1::novaJanela()
{
    auto* g = new TfrmWhatsBasic;
    QMdiSubWindow* sub = adicionarFilha(g);
    // At least 1048 by 842, but never larger than the visible frame. A hint of 900x700 in a
    // 1200x780 viewport becomes 1048x842, then 1048x780.
    sub->resize(g->sizeHint().expandedTo(QSize(1048, 842)).boundedTo(mdiArea->viewport()->size()));
    return g;
}

void TForm1::btnTarneloClick()
{
    novaJanela();
    abrirMenuLateral(false);
    organizarLadoALado();
}

// Gives each visible, non-minimized child an equal column. Creation order keeps every window in
// its place whichever one is active.
void TForm1::organizarLadoALado()
{
    QList<QMdiSubWindow*> janelas;
    for (QMdiSubWindow* s : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !s->isMinimized())
            janelas << s;
    // Also guards the division by n below.
    if (janelas.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const int n = int(janelas.size());
    const int largura = area.width() / n;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* s = janelas[i];
        // A maximized window has to return to its normal state before it can take a column's
        // geometry.
        if (s->isMaximized())
            s->showNormal();
        // The last column takes what the integer division leaves over. An area 1000 wide with 3
        // windows gives 333 each, at 0, 333 and 666, and the last is 334 wide, so no gap remains
        // at the right edge.
        const int w = i == n - 1 ? area.width() - largura * i : largura;
        s->setGeometry(area.left() + largura * i, area.top(), w, area.height());
    }
}

// Brings the current contact manager forward before arranging. Its parent widget is the sub-window
// that frames it, and that is what has to be raised. Pending events are handled first so the focus
// change is done before the geometry is set.
void TForm1::btnOrganizarClick()
{
    if (TfrmWhatsBasic* g = frmWhatsBasic()) {
        g->setFocus();
        if (QWidget* sub = g->parentWidget())
            sub->raise();
        QApplication::processEvents();
    }
    organizarLadoALado();
}

// close() goes through closeEvent(), so an edited list can still keep the program open after this
// question.
void TForm1::SpeedButton3Click()
{
    if (msgPergunta(QStringLiteral("Fechar o Quorvin?")) == 6)
        close();
}

void TForm1::abrirMenuLateral(bool abrir)
{
    // Nothing to do when the menu is already in the wanted state, except when it is marked open
    // but the frame is hidden: then it is shown again.
    if (abrir == m_menuAberto && !(abrir && splitv->isHidden()))
        return;
    m_menuAberto = abrir;
    if (abrir) {
        splitv->show();
        splitv->raise();
    }
    m_animacao->stop();
    // Starts from the present width, not from an end position. If a closing menu is reopened at
    // 120, it grows from 120 to 250 without a jump.
    m_animacao->setStartValue(m_larguraMenu);
    m_animacao->setEndValue(abrir ? kLarguraMenu : 0);
    m_animacao->start();
}

// Called on every animation step and on every resize, so the width comes from the animation and
// the height from the client area.
void TForm1::posicionarMenuLateral()
{
    QWidget* area = splitv->parentWidget();
    splitv->setGeometry(0, 0, m_larguraMenu, area->height());
}

// popup() returns at once, unlike exec(), so the click handler ends while the menu is open just
// below its button.
void TForm1::showPopMenu(QWidget* botao, QMenu* menu)
{
    QFont f = menu->font();
    f.setPointSize(12);
    menu->setFont(f);
    menu->popup(botao->mapToGlobal(QPoint(0, botao->height())));
}

void TForm1::abrirArquivosArrastados(const QStringList& caminhos)
{
    for (QString caminho : caminhos) {
        caminho = aparar(caminho);
        QApplication::processEvents();
        const int nul = caminho.indexOf(QChar(0));
        if (nul >= 0)
            caminho.truncate(nul);
        // A folder or a vanished path is named and passed over; the rest of
        // the drop still loads.
        const QFileInfo fi(caminho);
        if (fi.isDir()) {
            msgAviso(QStringLiteral("\"%1\" é uma pasta. Arraste arquivos de lista, não pastas.").arg(caminho));
            continue;
        }
        if (!fi.isFile()) {
            msgAviso(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(caminho));
            continue;
        }
        // Binary files are told apart by their content, not their name; the
        // rest of the drop is not read. A workbook that cannot be read is
        // refused before the table it would replace is cleared.
        if (const QString recusa = recusaArquivoDeLista(caminho); !recusa.isEmpty()) {
            msgErro(recusa);
            return;
        }
        if (tipoPlanilha(caminho) != TipoPlanilha::Nenhuma) {
            // Opening a big workbook is long pure work: off this thread.
            QString erro;
            bool legivel = false;
            Progresso& progresso = frmProgress();
            progresso.setProgress(QStringLiteral("Abrindo a planilha..."), 0, fi.fileName());
            executarEmSegundoPlano([&] { legivel = abrirLeitorPlanilha(caminho, &erro) != nullptr; },
                                   [&] { progresso.stepProgress(); });
            progresso.fechar();
            if (!legivel) {
                msgErro(erro);
                return;
            }
        }
        TfrmWhatsBasic* g = frmWhatsBasic();
        if (!g || g->pgcMain->currentIndex() != 0 || g->pgcEnvio->currentIndex() != 0)
            continue;
        // A "no" to losing the edited list ends the drop.
        if (!g->carregarArquivoArrastado(caminho))
            return;
    }
}

// Status tips travel up from the widget under the pointer to this window, and are sent on to a
// contact manager instead of a status bar. The event counts as handled even when no manager takes
// it. An empty tip, sent when the pointer leaves, is passed on too.
bool TForm1::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        if (TfrmWhatsBasic* g = TfrmWhatsBasic::gerenciadorDicas())
            g->mostrarDica(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Show events come again whenever the window is hidden and reshown; the start-up work below
    // must run once only.
    if (m_mostrado)
        return;
    m_mostrado = true;
    abrirMenuLateral(false);
    setWindowTitle(QStringLiteral("Quorvin - versão 1.0 - Build: 150"));
    if (m_verificacaoAtualizacoes) {
        m_verificacaoAtualizacoes();
        // Lets the results of the check reach the screen before start-up goes on.
        QApplication::processEvents();
    }
    // mkpath() creates missing parent folders and accepts existing ones, so it can run at every
    // start.
    for (const QString& pasta : {pastaDados(), pastaListas(), pastaMensagens()})
        QDir().mkpath(pasta);
}

void TForm1::encerrarOferecendoSalvar()
{
    // The save dialog runs events: a window may go away meanwhile.
    QList<QPointer<QMdiSubWindow>> filhas;
    for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder))
        filhas << sub;
    for (const QPointer<QMdiSubWindow>& sub : filhas) {
        QPointer<TfrmWhatsBasic> g = sub ? qobject_cast<TfrmWhatsBasic*>(sub->widget()) : nullptr;
        if (!g)
            continue;
        mdiArea->setActiveSubWindow(sub);
        // "Sim" until the list is saved (a cancelled or failed save asks
        // again); "Não" leaves it.
        while (g && g->lista().gEditou
               && msgPergunta(QStringLiteral("O Quorvin será fechado. Deseja salvar as alterações desta lista antes?"))
                      == 6)
            executarAcao([g] {
                if (g)
                    g->btnSalvarGridClick();
            });
    }
    m_encerrando = true;
    close();
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // Every edited list asks before it is lost; any answer but "Sim" keeps
    // the program open, with that list in front. An ending that already
    // offered the save asks nothing more.
    const QList<QMdiSubWindow*> filhas =
        m_encerrando ? QList<QMdiSubWindow*>() : mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : filhas) {
        auto* g = qobject_cast<TfrmWhatsBasic*>(sub->widget());
        if (!g || !g->lista().gEditou)
            continue;
        mdiArea->setActiveSubWindow(sub);
        if (!g->podeDescartarLista()) {
            e->ignore();
            return;
        }
    }
    // The update's download runs on its own, with no action to hold it:
    // ending the program ends it, so the person says so first. "Não" keeps
    // both going.
    if (TfrmUpdateApps* atualizacao = frmUpdateApps(); atualizacao && atualizacao->baixando()) {
        if (msgPergunta(QStringLiteral("Deseja cancelar esse processamento?")) != 6) {
            e->ignore();
            return;
        }
        atualizacao->cancelarDownload();
    }
    if (m_consultaFechamento)
        m_consultaFechamento();
    QMainWindow::closeEvent(e);
    m_fechada = true;
    QCoreApplication::quit();
}

void TForm1::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    posicionarMenuLateral();
}

// The layout can resize the client area apart from the window's own resize event, so the menu's
// height is also corrected here. The event is only observed and goes on to its target.
bool TForm1::eventFilter(QObject* o, QEvent* e)
{
    if (o == splitv->parentWidget() && e->type() == QEvent::Resize)
        posicionarMenuLateral();
    return QMainWindow::eventFilter(o, e);
}

// Accepts anything that carries URLs, web links included; dropEvent() then keeps the local files
// alone.
void TForm1::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

// The paths are copied out because the event and its data end with this handler, while the loading
// runs later from the event loop. A drop without local files queues an empty list, which loads
// nothing.
void TForm1::dropEvent(QDropEvent* e)
{
    QStringList caminhos;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            caminhos << url.toLocalFile();
    e->acceptProposedAction();
    // Out of the drop handler, so the desktop's drag ends before any message.
    QMetaObject::invokeMethod(this, [this, caminhos] { abrirArquivosArrastados(caminhos); }, Qt::QueuedConnection);
}
