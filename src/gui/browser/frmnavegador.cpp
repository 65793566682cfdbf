/*
 * Hosts the embedded browser page and implements the Navegador interface on it. Creation is
 * asynchronous: showEvent or navegar builds the page, m_timer1 retries while the engine is
 * unavailable, and m_criado turns true from the event loop after the first load starts. Page reads
 * send a request and wait on a shared slot; clicks and keys go as Qt events to the widget cached
 * in m_gHandleNavegador. The waits run the event loop, so fecharNavegador may clear the page and
 * that widget in the middle of an operation, and both need testing again after a wait.
 */
#include "gui/browser/frmnavegador.h"

#include "base/abortosilencioso.h"
#include "base/acao.h"
#include "base/mensagens.h"
#include "gui/browser/motor.h"
#include "platform/relogio.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

TfrmNavegador* g_instancia = nullptr;

// Above about 2 GiB of backing store (width x height x 4 bytes) the engine
// crashes; stay well below it.
constexpr qint64 kLimiteBytesEsticado = qint64(1536) * 1024 * 1024;

// Links, window.open and "open in new tab" all end here: nothing opens.
class PaginaNavegador final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// A result slot per request: the engine may answer after the caller gave up,
// so the callback holds its own reference. Callbacks arrive on this thread.
using Resultado = std::shared_ptr<std::optional<QString>>;

// Waits ms milliseconds (of the shared clock's scale) running the event
// loop the whole time. The engine's own work is pumped by this thread's
// event loop, one batch per pass: a loop that sleeps between single passes
// holds a page load back by seconds, so the browser's waits keep the loop
// running instead.
void esperarPassos(const Resultado& slot, int passos)
{
    // The slot is tested between passes of 100 ms, so an answer ends the wait within about one
    // pass. The callers' 30, 51 and 200 passes give up after about 3, 5 and 20 seconds.
    for (int i = 0; i < passos && !slot->has_value(); ++i)
        relogio::aguardarMs(100);
}

QPixmap desenharMira()
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 2));
    g.drawLine(1, 1, 8, 1);
    g.drawLine(1, 1, 1, 8);
    g.drawLine(1, 1, 18, 18);
    return p;
}

} // namespace

QString TfrmNavegador::enderecoPadrao() { return QStringLiteral("https://www.quorvin.com.br/"); }

TfrmNavegador* frmNavegador() { return g_instancia; }

TfrmNavegador::TfrmNavegador(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Navegador Web"));
    resize(sizeHint());

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    m_paginas = new QTabWidget(this);
    raiz->addWidget(m_paginas, 1);

    m_paginaNavegador = new QWidget;
    auto* lnav = new QVBoxLayout(m_paginaNavegador);
    lnav->setContentsMargins(0, 0, 0, 0);
    lnav->setSpacing(0);

    m_addressPnl = new QWidget;
    m_addressPnl->setObjectName(QStringLiteral("AddressPnl"));
    m_addressPnl->setFixedHeight(kAlturaBarraEndereco);
    m_addressPnl->setAutoFillBackground(true);
    QPalette branco = m_addressPnl->palette();
    branco.setColor(QPalette::Window, Qt::white);
    m_addressPnl->setPalette(branco);
    auto* lbar = new QHBoxLayout(m_addressPnl);
    lbar->setContentsMargins(5, 2, 5, 2);
    lbar->setSpacing(4);
    m_btnVoltar = new QPushButton(QStringLiteral("<"));
    m_btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    m_btnVoltar->setFixedWidth(28);
    m_edtUrl = new QLineEdit(enderecoPadrao());
    m_edtUrl->setObjectName(QStringLiteral("edtUrl"));
    m_btnGerenciador = new QPushButton(QStringLiteral("Gerenciador"));
    m_btnGerenciador->setObjectName(QStringLiteral("SpeedButton1"));
    m_btnReload = new QPushButton(QStringLiteral("Recarregar"));
    m_btnReload->setObjectName(QStringLiteral("btnReload"));
    m_goBtn = new QPushButton(QStringLiteral("Ir"));
    m_goBtn->setObjectName(QStringLiteral("GoBtn"));
    m_btnOpcoes = new QPushButton(QStringLiteral("Mais opções"));
    m_btnOpcoes->setObjectName(QStringLiteral("btnOpcoes"));
    lbar->addWidget(m_btnVoltar);
    lbar->addWidget(m_edtUrl, 1);
    lbar->addWidget(m_btnGerenciador);
    lbar->addWidget(m_btnReload);
    lbar->addWidget(m_goBtn);
    lbar->addWidget(m_btnOpcoes);
    // Stays disabled until aoCriarNavegador runs, so the user cannot navigate before the browser
    // exists.
    m_addressPnl->setEnabled(false);
    lnav->addWidget(m_addressPnl);

    m_scrollBox = new QScrollArea;
    m_scrollBox->setObjectName(QStringLiteral("scrollBox"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setWidgetResizable(true);
    m_cefWindowParent = new QWidget;
    m_cefWindowParent->setObjectName(QStringLiteral("CEFWindowParent1"));
    auto* lhost = new QVBoxLayout(m_cefWindowParent);
    lhost->setContentsMargins(0, 0, 0, 0);
    m_scrollBox->setWidget(m_cefWindowParent);
    lnav->addWidget(m_scrollBox, 1);
    m_paginas->addTab(m_paginaNavegador, QStringLiteral("Navegador"));

    m_mmoFonte = new QPlainTextEdit;
    m_mmoFonte->setObjectName(QStringLiteral("mmoFonte"));
    m_mmoFonte->setReadOnly(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    m_mmoFonte->setFont(mono);
    m_mmoFonte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_paginas->addTab(m_mmoFonte, QStringLiteral("Código-fonte"));

    // The marker lies on the browser page, above the view.
    m_pnMouse = new QWidget(m_paginaNavegador);
    m_pnMouse->setObjectName(QStringLiteral("pnMouse"));
    m_pnMouse->setFixedSize(24, 24);
    m_pnMouse->setAutoFillBackground(true);
    QPalette amarelo = m_pnMouse->palette();
    amarelo.setColor(QPalette::Window, Qt::yellow);
    m_pnMouse->setPalette(amarelo);
    auto* mira = new QLabel(m_pnMouse);
    mira->setPixmap(desenharMira());
    mira->setGeometry(2, 2, 20, 20);
    mira->setCursor(Qt::SizeAllCursor);
    // The label covers most of the marker and serves as its drag handle; eventFilter recognises it
    // by its parent being m_pnMouse.
    mira->installEventFilter(this);
    // This is page point 0,0, the same point m_edtMouse starts with: marker positions include the
    // address bar's height, the text does not.
    m_pnMouse->move(0, kAlturaBarraEndereco);
    m_pnMouse->raise();

    auto* status = new QWidget;
    status->setFixedHeight(25);
    auto* lst = new QHBoxLayout(status);
    lst->setContentsMargins(4, 0, 4, 0);
    m_lbStatus = new QLabel(QStringLiteral(" STATUS:"));
    m_speedButton2 = new QPushButton(QStringLiteral("pos. padrão"));
    m_speedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    m_speedButton2->setFlat(true);
    m_ckbRolarBaixo = new QCheckBox(QStringLiteral("Rolar para baixo"));
    m_ckbRolarBaixo->setObjectName(QStringLiteral("ckbRolarBaixo"));
    m_edtMouse = new QLineEdit(QStringLiteral("0,0"));
    m_edtMouse->setObjectName(QStringLiteral("edtMouse"));
    m_edtMouse->setFixedWidth(80);
    lst->addWidget(m_lbStatus, 1);
    lst->addWidget(m_speedButton2);
    lst->addWidget(m_ckbRolarBaixo);
    lst->addWidget(m_edtMouse);
    raiz->addWidget(status);

    m_popOpcoes = new QMenu(this);
    m_popOpcoes->addAction(QStringLiteral("Exibir código-fonte"), this, comoAcao([this] { exibirCodigoFonte(); }));
    m_popOpcoes->addAction(QStringLiteral("Obter texto da página"), this, comoAcao([this] { obterTextoPagina(); }));
    m_popOpcoes->addAction(QStringLiteral("Exibir posição relativa do mouse"), this, comoAcao([this] { alternarMarcador(); }));
    m_popOpcoes->addSeparator();
    m_popOpcoes->addAction(QStringLiteral("Tornar janela independente"), this, comoAcao([this] { tornarIndependente(); }));

    conectarAcao(m_edtUrl, &QLineEdit::returnPressed, this, &TfrmNavegador::irParaEndereco);
    conectarAcao(m_goBtn, &QPushButton::clicked, this, &TfrmNavegador::irParaEndereco);
    conectarAcao(m_btnReload, &QPushButton::clicked, this, &TfrmNavegador::irParaEndereco);
    conectarAcao(m_btnVoltar, &QPushButton::clicked, this, [this] {
        if (m_view)
            m_view->back();
    });
    conectarAcao(m_btnGerenciador, &QPushButton::clicked, this, [this] { trazerPrincipal(); });
    conectarAcao(m_btnOpcoes, &QPushButton::clicked, this, [this] {
        QFont f = m_popOpcoes->font();
        f.setPointSize(12);
        m_popOpcoes->setFont(f);
        m_popOpcoes->popup(m_btnOpcoes->mapToGlobal(QPoint(0, m_btnOpcoes->height())));
    });
    conectarAcao(m_speedButton2, &QPushButton::clicked, this, [this] { posicionarNavegador(false, 1000); });

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(2000);
    conectarAcao(m_timer1, &QTimer::timeout, this, &TfrmNavegador::aoTick1);
    m_tmScroll = new QTimer(this);
    m_tmScroll->setInterval(1000);
    conectarAcao(m_tmScroll, &QTimer::timeout, this, &TfrmNavegador::aoTickScroll);
    // Runs from the start, but aoTickScroll does nothing until the check box is on and a page
    // exists.
    m_tmScroll->start();

    m_gMomento = relogio::agoraMs();
    g_instancia = this;
    instalarNavegador(this);
}

TfrmNavegador::~TfrmNavegador()
{
    // Uninstalls only itself: another browser installed in the meantime stays in place.
    if (navegador() == this)
        instalarNavegador(nullptr);
    if (g_instancia == this)
        g_instancia = nullptr;
    // The view goes before the page it displays. After fecharNavegador both pointers are null and
    // these deletes do nothing.
    delete m_view;
    delete m_page;
}

QSize TfrmNavegador::sizeHint() const { return QSize(1059, 684); }

void TfrmNavegador::setJanelaPrincipal(QWidget* principal) { m_principal = principal; }

QWidget* TfrmNavegador::principal() const
{
    if (m_principal)
        return m_principal;
    // Without a window set through setJanelaPrincipal, the first top-level QMainWindow found is
    // used; callers must still cope with null when there is none.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

QWidget* TfrmNavegador::janela() const
{
    // Inside an MDI area the frame is what gets moved, sized and minimised, so geometry changes
    // must go to it; after tornarIndependente the widget is its own window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return const_cast<TfrmNavegador*>(this);
}

QWebEnginePage* TfrmNavegador::pagina() const { return m_page; }

// ---------------------------------------------------------------- creation

void TfrmNavegador::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // m_criado is set only after the first load starts, so a second show before that gets past
    // this test; criarNavegador then finds m_page and simply returns true.
    if (m_criado || m_fechando)
        return;
    m_iniciou = true;
    if (!criarNavegador())
        m_timer1->start();
}

// Builds the page and view once and starts the first load. False means the engine is not available
// yet, and the callers start m_timer1 to try again. True means only that the page object exists:
// readiness comes later, when loadStarted queues aoCriarNavegador and that sets m_criado.
bool TfrmNavegador::criarNavegador()
{
    if (m_page)
        return true;
    if (!motorDisponivel())
        return false;
    m_page = new PaginaNavegador(perfilNavegador());
    m_page->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    m_view = new QWebEngineView(m_cefWindowParent);
    m_view->setObjectName(QStringLiteral("navegador"));
    m_view->setPage(m_page);
    m_cefWindowParent->layout()->addWidget(m_view);
    m_pnMouse->raise();
    connect(m_page, &QWebEnginePage::urlChanged, this, &TfrmNavegador::aoMudarEndereco);
    // The first load proves the browser exists; act on it from the event
    // loop, as a posted message would.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { m_carregando = false; });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_carregando = true;
        if (!m_criado)
            QMetaObject::invokeMethod(this, &TfrmNavegador::aoCriarNavegador, Qt::QueuedConnection);
    });
    m_page->load(QUrl::fromUserInput(m_edtUrl->text()));
    return true;
}

void TfrmNavegador::aoCriarNavegador()
{
    // Each loadStarted that arrives before m_criado is set queues another call, so later ones must
    // end here or navegadorCriado would be emitted twice.
    if (m_criado)
        return;
    m_criado = true;
    m_addressPnl->setEnabled(true);
    emit navegadorCriado();
}

void TfrmNavegador::aoTick1()
{
    // Each tick makes one attempt. The timer is started again only after a failure, so the retries
    // end by themselves once the page is there.
    m_timer1->stop();
    if (!criarNavegador() && !m_criado)
        m_timer1->start();
}

bool TfrmNavegador::iniciado() const { return m_criado; }

void TfrmNavegador::tentarIniciar()
{
    // Starting a running QTimer begins its interval anew, so without the isActive test frequent
    // calls could keep pushing the retry back.
    if (!m_criado && !m_timer1->isActive())
        m_timer1->start();
}

void TfrmNavegador::aoMudarEndereco(const QUrl& url)
{
    m_gCurrentUrl = url.toString();
    // Redirects and links followed in the page replace the field's text too, including an address
    // the user was still typing.
    m_edtUrl->setText(m_gCurrentUrl);
}

// -------------------------------------------------------------- operations

void TfrmNavegador::navegar(const QString& url, bool calibrar)
{
    // A workflow may navigate before the window was ever shown, when showEvent has not yet asked
    // for the browser.
    if (!m_iniciou) {
        m_iniciou = true;
        if (!criarNavegador())
            m_timer1->start();
    }
    // There is no time limit here: the wait ends when the first load has started or when the
    // shutdown begins. Running the event loop is essential, since both m_timer1 and the queued
    // aoCriarNavegador need it.
    while (!m_criado && !m_fechando)
        relogio::aguardarMs(100);
    // Shut down while the caller waited (the main window closed in one of
    // its pauses): nothing is left to load into, the operation just ends.
    if (!m_page)
        throw AbortoSilencioso();
    // Set at once: the engine announces the load start only later.
    m_carregando = true;
    // The texts are compared exactly, so an address written without the trailing slash that the
    // engine adds counts as a different one and takes this branch.
    if (urlAtual() != url) {
        // Without calibrar this stays null, and janelaRenderizacao looks the widget up at the next
        // click or key.
        m_gHandleNavegador = nullptr;
        m_page->load(QUrl::fromUserInput(url));
        m_edtUrl->setText(url);
        if (calibrar) {
            relogio::processarEventos();
            relogio::aguardarMs(2000);
            relogio::processarEventos();
            m_gHandleNavegador = getNavegadorHandle();
            if (!m_gHandleNavegador) {
                msgErro(QStringLiteral("Falhou. Por favor clique antes no botão \"Abrir Whatsapp Web\""));
                throw AbortoSilencioso();
            }
        }
    } else {
        m_page->load(QUrl::fromUserInput(url));
    }
}

QString TfrmNavegador::urlAtual() const { return m_page ? m_page->url().toString() : QString(); }

QString TfrmNavegador::endereco() const { return m_edtUrl->text(); }

void TfrmNavegador::esticar(int alcance)
{
    // At least 1, because the width is a divisor in the next step and the viewport may have none
    // yet.
    const int largura = std::max(1, m_scrollBox->viewport()->width());
    // For a view 1000 pixels wide this is 1610612736 / 4000, so at most 402653 pixels of height; a
    // larger alcance is cut to that.
    const qint64 maximo = kLimiteBytesEsticado / (qint64(largura) * 4);
    const int altura = int(std::min<qint64>(alcance, maximo));
    // Must come before the resize: while the scroll area manages its widget's size, it would fit
    // the host back to the viewport.
    m_scrollBox->setWidgetResizable(false);
    m_cefWindowParent->resize(largura, altura);
}

void TfrmNavegador::restaurarLayout()
{
    m_scrollBox->setWidgetResizable(true);
}

// After a resize the page answers slowly and a virtualised list adds rows
// over several frames: wait until the viewport has its new height and the
// number of elements stops changing.
void TfrmNavegador::aguardarDomEstavel(int alcance)
{
    // esticar may have cut the height, so the host's real height counts when it is smaller than
    // alcance. Two pixels of slack are allowed: 5000 asked for and granted makes 4998 enough.
    const int esperada = std::min(alcance, m_cefWindowParent->height()) - 2;
    int anterior = -1;
    // The limit is tested only between rounds, and a round may itself wait about 3 seconds for an
    // answer, so the total can run somewhat past 8 seconds.
    const qint64 limite = relogio::agoraMs() + 8000;
    while (relogio::agoraMs() < limite && m_page) {
        auto slot = std::make_shared<std::optional<QString>>();
        m_page->runJavaScript(QStringLiteral("window.innerHeight + ':' + document.getElementsByTagName('*').length"),
                              [slot](const QVariant& v) { *slot = v.toString(); });
        esperarPassos(slot, 30);
        // A page that does not answer in time ends the wait without an error, and getFonte goes on
        // to read the source as it is.
        if (!slot->has_value())
            return;
        const QStringList partes = slot->value().split(QLatin1Char(':'));
        const int altura = partes.value(0).toInt();
        const int elementos = partes.value(1).toInt();
        if (altura >= esperada && elementos == anterior)
            return;
        // Only counts taken at full height are compared. Readings of 700 high with 300 elements,
        // then 5000 with 300, 5000 with 420 and 5000 with 420 store -1, 300 and 420 in turn, and
        // the fourth returns.
        anterior = altura >= esperada ? elementos : -1;
        relogio::aguardarMs(300);
    }
}

// Optionally stretches the view, waits for the page to settle, then asks for its HTML and waits
// for the answer. It blocks its caller for at least a second while other handlers keep running.
QString TfrmNavegador::getFonte(int alcance, int pausaExtra)
{
    if (!m_page)
        return {};
    // The destructor undoes the stretch on every way out, the early returns and exceptions
    // included, and lets aoTickScroll work again.
    struct Restaurar {
        TfrmNavegador* f;
        ~Restaurar()
        {
            f->m_esticada = false;
            f->restaurarLayout();
        }
    } restaurar{this};
    try {
        if (alcance != 0) {
            // Set before stretching, because a scroll tick during the waits would call
            // restaurarLayout and shrink the view before it was read.
            m_esticada = true;
            esticar(alcance);
        }
        // One second is the minimum: pausaExtra 2 makes it 3000 ms.
        relogio::aguardarMs(1000 + pausaExtra * 1000);
        relogio::processarEventos();
        if (alcance != 0)
            aguardarDomEstavel(alcance);
        // The waits run the event loop: the shutdown may have let the page go.
        if (!m_page)
            return {};
        auto slot = std::make_shared<std::optional<QString>>();
        // The callback holds its own copy of the slot, so an answer that comes after the wait has
        // ended still writes to valid memory.
        m_page->toHtml([slot](const QString& html) { *slot = html; });
        esperarPassos(slot, 200);
        return slot->value_or(QString());
    } catch (const AbortoSilencioso&) {
        // Placed ahead of the general handler so that an abort reaches the caller without a
        // message; other standard exceptions are shown and read as an empty page.
        throw;
    } catch (const std::exception& e) {
        msgErro(QString::fromUtf8(e.what()));
        return {};
    }
}

QString TfrmNavegador::getTexto()
{
    if (!m_page)
        return {};
    auto slot = std::make_shared<std::optional<QString>>();
    m_page->toPlainText([slot](const QString& texto) { *slot = texto; });
    esperarPassos(slot, 51);
    return slot->value_or(QString());
}

QWidget* TfrmNavegador::getNavegadorHandle() const
{
    if (!m_view || !isVisible() || janela()->isMinimized())
        return nullptr;
    // The view's focus proxy is the engine's inner widget that takes mouse and keyboard input;
    // events sent to the view itself would not reach the page.
    QWidget* alvo = m_view->focusProxy();
    if (!alvo)
        return nullptr;
    // The widget is accepted only when it is what lies at the centre of this window. With the
    // source tab in front, or another window of the program over that point, the result is null
    // even though the page exists.
    const QPoint centro = mapToGlobal(QPoint(width() / 2, height() / 2));
    return QApplication::widgetAt(centro) == alvo ? alvo : nullptr;
}

// Returns the cached input widget, or brings the window forward and looks once more when there is
// none. The result is never null, because a failed search throws. The cache is emptied by navegar
// for a new address and by fecharNavegador.
QWidget* TfrmNavegador::janelaRenderizacao()
{
    if (!m_gHandleNavegador) {
        exibir();
        if (QWidget* p = principal()) {
            QWidget* w = janela();
            // Leaves 45 pixels free at the right: a main window 1600 wide and a browser window
            // 1000 wide give x = 555. The height on screen is kept.
            w->move(p->width() - w->width() - 45, w->y());
        }
        QCoreApplication::processEvents();
        m_gHandleNavegador = getNavegadorHandle();
    }
    if (!m_gHandleNavegador)
        throw AbortoSilencioso();
    return m_gHandleNavegador;
}

void TfrmNavegador::teclaPagina(int tecla)
{
    QWidget* alvo = janelaRenderizacao();
    // The page gets the keyboard too, as after a click: what follows the
    // key is meant for it as well.
    alvo->setFocus(Qt::OtherFocusReason);
    // Escape carries its control character as text; other keys are sent with no text, so this
    // suits command keys and not typing.
    const QString texto = tecla == Qt::Key_Escape ? QString(QChar(0x1b)) : QString();
    QKeyEvent pressionar(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &pressionar);
    // sendEvent delivers the press before returning, and what it sets off may have shut the
    // browser down; the release is then dropped because alvo can no longer be relied on.
    if (!m_gHandleNavegador)
        return;
    QKeyEvent soltar(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &soltar);
}

QString TfrmNavegador::descreverFoco()
{
    if (!m_page)
        return {};
    // Focus on anything but an editable element, INPUT or TEXTAREA gives an empty text. The limit
    // of 5 includes the focused element itself, so at most four ancestors are read, nearest first.
    static const QString script = QStringLiteral(
        "(function () {"
        "  var e = document.activeElement;"
        "  if (!e || !(e.isContentEditable || e.tagName === 'INPUT' || e.tagName === 'TEXTAREA')) return '';"
        "  var nomes = [];"
        "  for (var n = e, i = 0; n && n.getAttribute && i < 5; n = n.parentElement, ++i)"
        "    ['placeholder', 'aria-label', 'aria-placeholder', 'title', 'data-testid'].forEach(function (a) {"
        "      var v = n.getAttribute(a); if (v) nomes.push(v); });"
        "  return nomes.join('\\n');"
        "})()");
    auto slot = std::make_shared<std::optional<QString>>();
    m_page->runJavaScript(script, [slot](const QVariant& v) { *slot = v.toString(); });
    esperarPassos(slot, 51);
    return slot->value_or(QString());
}

// Gets the input widget, shows the marker at the point, gives the page the focus, then posts a
// press and, 100 ms later, a release. The coordinates are already relative to the input widget, so
// no bar height is added here.
void TfrmNavegador::cliqueNavegador(int x, int y)
{
    QWidget* alvo = janelaRenderizacao();
    moverMarcador(QPoint(x, y));
    // A real click would give the page the keyboard; the keys and pastes
    // that follow go to the focused widget.
    alvo->setFocus(Qt::MouseFocusReason);
    const QPointF local(x, y);
    const QPointF global = alvo->mapToGlobal(QPoint(x, y));
    // postEvent takes ownership of the event, which is why it is allocated and not deleted here.
    // It is delivered during the wait that follows, so the page handles the press before the
    // release is posted.
    QCoreApplication::postEvent(alvo, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
    relogio::aguardarMs(100);
    // The wait may have run the shutdown, which clears the cached widget; alvo must not be used
    // then.
    if (m_gHandleNavegador)
        QCoreApplication::postEvent(alvo, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Converts a page point to the coordinates of the tab that holds both bar and page, where the
// marker lives; posicaoMarcador does the reverse.
QPoint TfrmNavegador::pontoDaPagina(const QPoint& p) const { return QPoint(p.x(), p.y() + kAlturaBarraEndereco); }

void TfrmNavegador::moverMarcador(const QPoint& ponto)
{
    m_pnMouse->move(pontoDaPagina(ponto));
    m_pnMouse->show();
    m_pnMouse->raise();
    m_edtMouse->show();
    m_edtMouse->setText(QStringLiteral("%1,%2").arg(ponto.x()).arg(ponto.y()));
}

QPoint TfrmNavegador::posicaoMarcador() const
{
    return QPoint(m_pnMouse->x(), m_pnMouse->y() - kAlturaBarraEndereco);
}

// Asks whether the marker was hidden explicitly. isVisible() would also say no while the other tab
// is in front or the window is minimised.
bool TfrmNavegador::marcadorVisivel() const { return !m_pnMouse->isHidden(); }

void TfrmNavegador::setMarcadorVisivel(bool visivel)
{
    m_pnMouse->setVisible(visivel);
    m_edtMouse->setVisible(visivel);
    if (visivel)
        m_pnMouse->raise();
}

void TfrmNavegador::exibir()
{
    QWidget* w = janela();
    w->showNormal();
    show();
    // The MDI area keeps its own active window, so raising the frame alone would not make it the
    // current one.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    w->raise();
    w->activateWindow();
    if (m_view)
        m_view->setFocus();
    else
        setFocus();
    QCoreApplication::processEvents();
}

bool TfrmNavegador::visible() const { return isVisible(); }

void TfrmNavegador::posicionarNavegador(bool centralizar, int largura)
{
    QWidget* w = janela();
    w->showNormal();
    // A window fixed for the click-driven workflows keeps its fixed border
    // but still takes the new size.
    if (w->minimumSize() == w->maximumSize())
        w->setFixedSize(largura, 900);
    else
        w->resize(largura, 900);
    // Keeps the horizontal position unless centring is asked for. With a main window 1600 wide and
    // largura 1000, centring gives x = 300.
    w->move(w->x(), 1);
    if (centralizar) {
        if (QWidget* p = principal())
            w->move((p->width() - w->width()) / 2, 1);
    }
}

void TfrmNavegador::travarJanela(int largura, int altura, int topo, int margemDireita)
{
    QWidget* w = janela();
    w->showNormal();
    // A single border whose only button is the system menu (with its close).
    const Qt::WindowFlags borda = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (qobject_cast<QMdiSubWindow*>(w))
        w->setWindowFlags(Qt::SubWindow | borda);
    else
        w->setWindowFlags(Qt::Window | (w->windowFlags() & Qt::WindowStaysOnTopHint) | borda
                          | Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes are also how posicionarNavegador later recognises a locked
    // window.
    w->setFixedSize(largura, altura);
    // Without a main window the next line comes to x = 0. With one 1600 wide, largura 1000 and
    // margemDireita 45, it gives x = 555.
    const int larguraPrincipal = principal() ? principal()->width() : largura + margemDireita;
    w->move(larguraPrincipal - largura - margemDireita, topo);
    // Changing the window flags hides a window in Qt, so it has to be shown again.
    w->show();
}

void TfrmNavegador::momentoStart() { m_gMomento = relogio::agoraMs(); }

int TfrmNavegador::momentoSegundos() const { return int((relogio::agoraMs() - m_gMomento) / 1000); }

// ------------------------------------------------------------ user actions

void TfrmNavegador::irParaEndereco() { navegar(m_edtUrl->text(), true); }

void TfrmNavegador::exibirCodigoFonte()
{
    m_mmoFonte->clear();
    // The tab is switched before reading, since getFonte(0, 2) takes 3 seconds or more and the
    // cleared page shows that work has begun.
    m_paginas->setCurrentWidget(m_mmoFonte);
    m_mmoFonte->setPlainText(getFonte(0, 2));
}

void TfrmNavegador::obterTextoPagina()
{
    m_mmoFonte->setPlainText(getTexto());
    m_paginas->setCurrentWidget(m_mmoFonte);
}

void TfrmNavegador::alternarMarcador() { setMarcadorVisivel(m_pnMouse->isHidden()); }

void TfrmNavegador::tornarIndependente()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Taken while the widget is still in its frame, because its position is no longer in screen
    // terms once setParent has run.
    const QPoint onde = janela()->mapToGlobal(QPoint(0, 0));
    setParent(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    // The frame goes only after the widget has left it, as deleting a parent deletes its children.
    // deleteLater puts that off until the event loop, when no handler of the frame is still
    // running.
    if (sub)
        sub->deleteLater();
    move(onde);
    // setParent hides the widget, so it must be shown again.
    show();
    raise();
    activateWindow();
}

void TfrmNavegador::trazerPrincipal()
{
    if (QWidget* p = principal()) {
        p->raise();
        p->activateWindow();
    }
}

void TfrmNavegador::setRolarParaBaixo(bool ligado) { m_ckbRolarBaixo->setChecked(ligado); }
bool TfrmNavegador::rolarParaBaixo() const { return m_ckbRolarBaixo->isChecked(); }
QString TfrmNavegador::textoPonto() const { return m_edtMouse->text(); }
QString TfrmNavegador::textoStatus() const { return m_lbStatus->text(); }

void TfrmNavegador::aoTickScroll()
{
    if (!m_ckbRolarBaixo->isChecked() || !m_page || m_esticada)
        return;
    m_page->runJavaScript(QStringLiteral("window.scrollTo(0,document.body.scrollHeight);"));
    QCoreApplication::processEvents();
    // Draws 0 to 4 and turns 0 into 1, so the next scroll comes after 1 second in two cases of
    // five and after 2, 3 or 4 seconds in one case each.
    const int segundos = int(QRandomGenerator::global()->bounded(5));
    m_tmScroll->setInterval((segundos == 0 ? 1 : segundos) * 1000);
    restaurarLayout();
}

bool TfrmNavegador::eventFilter(QObject* o, QEvent* e)
{
    if (o->parent() != m_pnMouse)
        return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            break;
        m_pnMouse->raise();
        m_arrastando = true;
        // Stores the distance from the marker's corner to the pointer, so the marker does not jump
        // when grabbed. Pointer at 500,400 and marker at 100,50 give 400,350; a pointer moved to
        // 510,400 then puts the marker at 110,50.
        m_arrasteInicio = me->globalPosition().toPoint() - m_pnMouse->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_arrastando) {
            m_pnMouse->move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_arrasteInicio);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_arrastando) {
            m_arrastando = false;
            // The text is updated only at the end of a drag, in page coordinates and in the "x,y"
            // form that setPoint reads.
            m_edtMouse->setText(QStringLiteral("%1,%2").arg(m_pnMouse->x()).arg(m_pnMouse->y() - kAlturaBarraEndereco));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmNavegador::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The window's own size, as "pos. padrão" sets it: the frame's when a child.
    const QWidget* w = janela();
    m_lbStatus->setText(QStringLiteral("altura: %1, largura: %2").arg(w->height()).arg(w->width()));
}

// ---------------------------------------------------------------- shutdown

void TfrmNavegador::closeEvent(QCloseEvent* e)
{
    // A close request hides nothing and leaves the browser running; only
    // the shutdown protocol lets the window go.
    if (m_podeFechar)
        e->accept();
    else
        e->ignore();
}

// Runs in two turns of the event loop: the first frees the browser objects, the second sets
// m_podeFechar and closes the window, which closeEvent refuses until then. m_fechando is set at
// once, so navegar stops waiting and a later show does not create the browser again.
void TfrmNavegador::fecharNavegador()
{
    if (m_fechando)
        return;
    m_fechando = true;
    // Stopped first so that no retry can build a new page after the old one is freed.
    m_timer1->stop();
    m_tmScroll->stop();
    // Free the view and its page from the event loop (the engine may still
    // be delivering to them now), then report that the window may close.
    QTimer::singleShot(0, this, [this] {
        // The order matters: the view shows the page, and a web engine profile must outlive the
        // pages that use it, so the profile is released last.
        delete m_view;
        m_view = nullptr;
        m_gHandleNavegador = nullptr;
        delete m_page;
        m_page = nullptr;
        liberarPerfilNavegador();
        QTimer::singleShot(0, this, [this] {
            m_podeFechar = true;
            close();
        });
    });
}

// Closes the browser window and returns only once it may go. It runs the event loop meanwhile, so
// other handlers can run before it returns.
void aguardarFechamentoNavegador()
{
    TfrmNavegador* f = frmNavegador();
    if (!f)
        return;
    f->close();
    QCoreApplication::processEvents();
    if (!f->gIniciou())
        return;
    if (!f->fClosing())
        f->fecharNavegador();
    // The teardown in fecharNavegador is started by zero-delay timers, so the wait has to run the
    // event loop; a plain sleep here would never end.
    while (!f->fCanClose())
        relogio::aguardarMs(100);
}
