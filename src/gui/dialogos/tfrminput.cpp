/*
 * Provides one large text window that is created on demand and reused, either to collect pasted
 * text or to show a listing. Callers create it, fill in the labels and text, show it and read
 * gResult afterwards. Showing clears that result and hiding restores the scroll bars and wrapping,
 * so those do not carry over from one use to the next.
 */
#include "gui/dialogos/tfrminput.h"

#include "base/acao.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TfrmInput* g_frmInput = nullptr;
}

// Null until criarFrmInput() has run.
TfrmInput* frmInput() { return g_frmInput; }
void criarFrmInput()
{
    // Later calls keep the existing window, so pointers to it stay good.
    if (!g_frmInput)
        g_frmInput = new TfrmInput;
}

TfrmInput::TfrmInput(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmInput"));
    setStyleSheet(QStringLiteral("TfrmInput{background:white;}"));
    resize(582, 576);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* topo = new QVBoxLayout;
    topo->setContentsMargins(12, 10, 12, 8);
    lbTitle = new QLabel;
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setStyleSheet(QStringLiteral("font-size:21px;"));
    lbTitle->setWordWrap(true);
    lbDesc = new QLabel;
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setWordWrap(true);
    // Callers' texts are shown as written, never as markup.
    lbTitle->setTextFormat(Qt::PlainText);
    lbDesc->setTextFormat(Qt::PlainText);
    topo->addWidget(lbTitle);
    topo->addWidget(lbDesc);
    raiz->addLayout(topo);

    mmoInput = new QPlainTextEdit;
    mmoInput->setObjectName(QStringLiteral("mmoInput"));
    mmoInput->setFrameShape(QFrame::NoFrame);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(15);
    mmoInput->setFont(mono);
    mmoInput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoInput->installEventFilter(this);
    raiz->addWidget(mmoInput, 1);

    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(12, 8, 12, 8);
    btnFechar = new QPushButton(QStringLiteral("Ok"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // Keeps Enter from reaching Ok as the dialog's default button, since in this window Enter
    // belongs to the text.
    btnFechar->setAutoDefault(false);
    btnFechar->setMinimumSize(100, 30);
    barra->addWidget(btnFechar);
    barra->addStretch();
    barra->addWidget(new QLabel(QStringLiteral("Pressione ESC para fechar")));
    raiz->addLayout(barra);

    conectarAcao(btnFechar, &QPushButton::clicked, this, [this] {
        // Set before accept(), which hides the window and lets a waiting exec() return to a caller
        // that reads it.
        gResult = 1;
        accept();
    });
}

void TfrmInput::showEvent(QShowEvent* e)
{
    // Esc and the close box never touch gResult, so this reset is what makes them read as 0 after
    // an earlier Ok.
    gResult = 0;
    QDialog::showEvent(e);
}

void TfrmInput::hideEvent(QHideEvent* e)
{
    // A listing may have switched on both scroll bars.
    mmoInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoInput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines must wrap again, because with the horizontal bar off they would run out of sight.
    mmoInput->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QDialog::hideEvent(e);
}

bool TfrmInput::eventFilter(QObject* o, QEvent* e)
{
    // The selection waits for the next turn of the event loop: when a click brings the focus, the
    // mouse press is handled after this event and would clear a selection made now. Passing
    // mmoInput as context drops the call if the box is gone by then.
    if (o == mmoInput && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, mmoInput, [this] { mmoInput->selectAll(); });
    return QDialog::eventFilter(o, e);
}
