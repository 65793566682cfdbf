/*
 * Shows two pages of notes fetched through atualizacao() in a window that stays on top and remains
 * hidden until the first text arrives. criarFrmNotasOnline builds it and starts buscarNotas, which
 * hands over one callback per page; each fills its page and shows the window if needed. The first
 * showEvent sizes and centres it and starts a timer that brings it to the front. Closing deletes
 * the window, so both the global pointer and the callbacks hold it through QPointer.
 */
#include "gui/dialogos/tfrmnotasonline.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "platform/clatualizacao.h"
#include "platform/relogio.h"
#include "platform/servidor.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Becomes null by itself when the closed window is deleted, so criarFrmNotasOnline can then build
// a new one, and frmNotasOnline() returns null in between.
QPointer<TfrmNotasOnline> g_frmNotasOnline;

// Created without a parent; adding it to the tab widget gives it an owner.
QPlainTextEdit* memo(const char* nome, QFont fonte)
{
    auto* m = new QPlainTextEdit;
    m->setObjectName(QLatin1String(nome));
    m->setReadOnly(true);
    m->setFont(fonte);
    return m;
}

} // namespace

TfrmNotasOnline* frmNotasOnline() { return g_frmNotasOnline; }

void criarFrmNotasOnline()
{
    if (g_frmNotasOnline)
        return;
    // Hidden until a note arrives: without a server (or with blank notes)
    // an empty window on top of everything would only be in the way.
    g_frmNotasOnline = new TfrmNotasOnline;
    g_frmNotasOnline->buscarNotas();
}

QString TfrmNotasOnline::textoAjuda()
{
    return QStringLiteral("Aqui você pode ver informações importantes sobre o Quorvin, publicadas diretamente da sala "
                          "dos desenvolvedores. O objetivo é termos um canal rápido de informações, para você ficar "
                          "por dentro de tudo o que está acontecendo sobre o produto, do desenvolvimento até a "
                          "publicação de novas versões.");
}

TfrmNotasOnline::TfrmNotasOnline(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmNotasOnline"));
    setWindowTitle(QStringLiteral("Notas de desenvolvimento"));
    // close() thus ends the object, not just its display, whether it comes from the button, Escape
    // or the title bar.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 520);

    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Notas de desenvolvimento"));
    titulo->setObjectName(QStringLiteral("lbTitulo"));
    titulo->setStyleSheet(QStringLiteral("font-weight:bold; font-size:18px;"));
    btnAjuda = new QToolButton;
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnAjuda->setText(QStringLiteral("?"));
    btnAjuda->setToolTip(QStringLiteral("Ajuda"));
    cabecalho->addWidget(titulo);
    cabecalho->addStretch();
    cabecalho->addWidget(btnAjuda);
    raiz->addLayout(cabecalho);

    QFont destaque = font();
    destaque.setPixelSize(15);
    QFont log = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    log.setStyleHint(QFont::TypeWriter);
    log.setFixedPitch(true);
    log.setPixelSize(13);
    mmoDestaque = memo("mmoDestaque", destaque);
    mmoLog = memo("mmoLog", log);
    pgcNotas = new QTabWidget;
    pgcNotas->setObjectName(QStringLiteral("pgcNotas"));
    pgcNotas->addTab(mmoDestaque, QStringLiteral("Destaque"));
    pgcNotas->addTab(mmoLog, QStringLiteral("Log de atualizações"));
    raiz->addWidget(pgcNotas, 1);

    auto* rodape = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("&Ok"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnSuporte = new QPushButton(QStringLiteral("Falar com o suporte"));
    btnSuporte->setObjectName(QStringLiteral("btnSuporte"));
    auto* esc = new QLabel(QStringLiteral("ESC para fechar"));
    esc->setStyleSheet(QStringLiteral("color:grey;"));
    rodape->addWidget(btnOk);
    rodape->addWidget(btnSuporte);
    rodape->addStretch();
    rodape->addWidget(esc);
    raiz->addLayout(rodape);

    tmFrente = new QTimer(this);
    tmFrente->setObjectName(QStringLiteral("tmFrente"));
    tmFrente->setSingleShot(true);
    // Two seconds times the clock scale, kept to at least 1 ms: a scale of 0.5 gives 1000, and
    // 0.0001 rounds to 0 and is raised to 1.
    tmFrente->setInterval(std::max(1, int(std::lround(2000 * relogio::escala()))));
    // The timer is a child of the window and is deleted with it, so closing before it fires leaves
    // nothing to run on a dead window.
    conectarAcao(tmFrente, &QTimer::timeout, this, [this] {
        raise();
        activateWindow();
        btnOk->setFocus();
    });
    connect(btnOk, &QPushButton::clicked, this, &QWidget::close);
    conectarAcao(btnSuporte, &QPushButton::clicked, this, [] { atualizacao().abrir(servidor::enderecoSuporte()); });
    conectarAcao(btnAjuda, &QToolButton::clicked, this, [] { msgAjuda(textoAjuda(), 0, 300); });
}

void TfrmNotasOnline::buscarNotas()
{
    // One request per window; a window created after this one was closed fetches again.
    if (m_buscou)
        return;
    m_buscou = true;
    // The answers may arrive after the window has been closed and deleted. The callbacks capture
    // this pointer instead of this, so they can tell.
    QPointer<TfrmNotasOnline> janela = this;
    // Each page fills in when its answer arrives (only a note with text
    // comes), and the first one shows the window; a closed window takes none.
    auto receber = [janela](QPlainTextEdit* TfrmNotasOnline::*pagina) {
        // The pointer to member tells the two callbacks apart: the same code fills mmoDestaque or
        // mmoLog, looked up in the window only after the check that it still exists.
        return [janela, pagina](const QString& t) {
            if (!janela)
                return;
            (janela->*pagina)->setPlainText(t);
            // Whichever answer comes first opens the window; the other just fills its page.
            if (!janela->isVisible())
                janela->show();
        };
    };
    atualizacao().obterNotas(receber(&TfrmNotasOnline::mmoDestaque), receber(&TfrmNotasOnline::mmoLog));
}

void TfrmNotasOnline::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Size and position are set on the first showing alone, so a later one keeps where the user
    // left the window.
    if (m_mostrada)
        return;
    m_mostrada = true;
    if (QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        // 70% of the full screen height, with the width unchanged: on a 1080-pixel screen, 756.
        // The resize must precede the move, which centres by the new height within the area free
        // of task bars.
        resize(width(), int(tela->geometry().height() * 0.7));
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Started even when no screen was found, so the window still comes to the front.
    tmFrente->start();
}

void TfrmNotasOnline::keyPressEvent(QKeyEvent* e)
{
    // A plain QWidget does not close on Escape as a QDialog does, so the key is handled here;
    // other keys go on to the base class.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
