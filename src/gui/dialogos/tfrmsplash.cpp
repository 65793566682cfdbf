/*
 * Puts up a frameless start-up window that hides itself after four seconds and can return as the
 * about box. The constructor lays out, centres and shows the window, so criarFrmSplash alone is
 * enough to display it. The timer, the button and Escape hide it without destroying it, which lets
 * exibirSobre reuse the same object through the global pointer.
 */
#include "gui/dialogos/tfrmsplash.h"

#include "base/acao.h"
#include "gui/dialogos/icones.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TfrmSplash* g_frmSplash = nullptr;

// Builds one tile, a picture above its caption. It has no parent until its row joins the window's
// layout, which then adopts it.
QWidget* recurso(const char* icone, QStyle::StandardPixmap alternativa, const QString& legenda)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* figura = new QLabel;
    figura->setAlignment(Qt::AlignCenter);
    figura->setPixmap(iconeTema(icone, alternativa).pixmap(72, 72));
    auto* texto = new QLabel(legenda);
    texto->setAlignment(Qt::AlignCenter);
    texto->setStyleSheet(QStringLiteral("font-size:14px; color:#333;"));
    l->addWidget(figura);
    l->addWidget(texto);
    return w;
}
} // namespace

TfrmSplash* frmSplash() { return g_frmSplash; }
void criarFrmSplash()
{
    if (!g_frmSplash)
        g_frmSplash = new TfrmSplash;
}

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(694, 476);
    // The rule is tied to the object name set above, so the border applies to the window and is
    // not repeated on each child. A QWidget subclass does not draw a style sheet background by
    // itself, hence the attribute that follows.
    setStyleSheet(QStringLiteral("#frmSplash{background:white; border:3px solid #25a244;}"));
    setAttribute(Qt::WA_StyledBackground, true);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(24, 20, 24, 14);
    auto* logo = new QLabel(QStringLiteral("Quorvin"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(QStringLiteral("font-size:54px; font-weight:bold; color:#25a244;"));
    raiz->addWidget(logo);
    auto* titulo = new QLabel(QStringLiteral("Extrator e gerenciador de contatos para Whatsapp"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-size:20px; color:#222;"));
    raiz->addWidget(titulo);
    auto* ano = new QLabel(QStringLiteral("2022"));
    ano->setAlignment(Qt::AlignCenter);
    ano->setStyleSheet(QStringLiteral("font-size:15px; color:#555;"));
    raiz->addWidget(ano);
    raiz->addSpacing(16);

    auto* recursos = new QHBoxLayout;
    recursos->addWidget(recurso("system-users", QStyle::SP_DirHomeIcon, QStringLiteral("Extrator de contatos")));
    recursos->addWidget(recurso("x-office-spreadsheet", QStyle::SP_FileDialogDetailedView, QStringLiteral("Gestão de dados")));
    recursos->addWidget(recurso("emblem-ok", QStyle::SP_DialogApplyButton, QStringLiteral("Validador de números")));
    raiz->addLayout(recursos);
    raiz->addStretch();

    auto* rodape = new QHBoxLayout;
    auto* linha = new QLabel(QStringLiteral("Quorvin - edição 2022 - Build 150"));
    linha->setStyleSheet(QStringLiteral("color:#555;"));
    rodape->addWidget(linha);
    rodape->addStretch();
    btnFechar = new QPushButton(QStringLiteral("Fechar"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setMinimumSize(100, 30);
    // Stays hidden during start-up, when the timer ends the display; exibirSobre reveals it.
    btnFechar->hide();
    rodape->addWidget(btnFechar);
    raiz->addLayout(rodape);

    conectarAcao(btnFechar, &QPushButton::clicked, this, &QWidget::hide);

    tmFechar = new QTimer(this);
    // Fires once, and exibirSobre does not restart it, so an about box opened after those 4000 ms
    // stays until the user closes it.
    tmFechar->setSingleShot(true);
    tmFechar->setInterval(4000);
    conectarAcao(tmFechar, &QTimer::timeout, this, &QWidget::hide);
    tmFechar->start();

    // The fixed size makes rect() valid before the window is shown, so it can be placed first and
    // does not jump.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    // Showing only queues the painting; that and the timer need events to be processed after
    // construction.
    show();
}

// The button remains visible from here on. Raising and activating matter when the window is
// already open behind another one.
void TfrmSplash::exibirSobre()
{
    btnFechar->show();
    show();
    raise();
    activateWindow();
}

void TfrmSplash::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
