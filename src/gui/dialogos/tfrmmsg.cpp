/*
 * Shows a message, question or tip and reports how it was closed through the dialog's result. The
 * caller first fills it with exibirMensagem or showTip, which choose the title, picture, buttons
 * and optional closing timer, may then set gAltura, and finally runs exec(). Clicks give 6 or 7,
 * Enter 1, Esc and the close box 2, and the timer 7. A tip is checked against the stored silenced
 * ones before anything is filled in.
 */
#include "gui/dialogos/tfrmmsg.h"

#include "base/acao.h"
#include "gui/dialogos/icones.h"
#include "storage/dicas.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// An unknown type gives a null icon, which exibirMensagem takes as a sign to set no picture.
QIcon iconeDoTipo(int tipo)
{
    switch (tipo) {
    case 1: return iconeTema("dialog-information", QStyle::SP_MessageBoxInformation);
    case 2: return iconeTema("dialog-error", QStyle::SP_MessageBoxCritical);
    case 3: return iconeTema("dialog-warning", QStyle::SP_MessageBoxWarning);
    case 4: return iconeTema("dialog-question", QStyle::SP_MessageBoxQuestion);
    case 5: return iconeTema("help-hint", QStyle::SP_MessageBoxInformation);
    case 6: return iconeTema("help-browser", QStyle::SP_DialogHelpButton);
    default: return {};
    }
}

QFrame* faixa(const char* cor, int altura)
{
    auto* f = new QFrame;
    f->setFixedHeight(altura);
    f->setStyleSheet(QStringLiteral("background:%1;").arg(QLatin1String(cor)));
    return f;
}

} // namespace

TfrmMsg::TfrmMsg(QWidget* parent)
    // A plain top-level window, not a tool one: tool windows get no task-bar
    // entry and go down with the window that is busy or minimised.
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMsg"));
    // Callers may keep the dialog on the stack, as MensagensJanelas does; deleting itself on close
    // would then destroy it twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfrmMsg{background:white;}"));
    resize(740, 249);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(faixa("#2e8b57", 5));

    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(16, 12, 12, 12);
    meio->setSpacing(16);
    imgTipo = new QLabel;
    imgTipo->setFixedSize(80, 80);
    imgTipo->setAlignment(Qt::AlignCenter);
    meio->addWidget(imgTipo, 0, Qt::AlignTop);

    scbMsg = new QScrollArea;
    scbMsg->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the scroll area, so its text wraps there and only the height
    // scrolls.
    scbMsg->setWidgetResizable(true);
    scbMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scbMsg->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget{background:white;}"));
    lbMsg = new QLabel;
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setWordWrap(true);
    lbMsg->setMinimumWidth(550);
    lbMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Message texts may hold angle brackets or other markup, which must appear as typed.
    lbMsg->setTextFormat(Qt::PlainText);
    lbMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbMsg->setStyleSheet(QStringLiteral("color:#404040; font-size:16px; background:white;"));
    scbMsg->setWidget(lbMsg);
    meio->addWidget(scbMsg, 1);
    raiz->addLayout(meio, 1);

    raiz->addWidget(faixa("silver", 2));
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(12, 8, 12, 8);
    btnOk = new QPushButton(QStringLiteral("Ok"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    ckbHide = new QCheckBox(QStringLiteral("Não exibir mais essa mensagem"));
    ckbHide->setObjectName(QStringLiteral("ckbHide"));
    // Only showTip() brings this box up; ordinary messages have no tip to silence.
    ckbHide->hide();
    for (QPushButton* b : {btnOk, btnCancelar}) {
        // Enter is ours to interpret (only while "Não" is hidden).
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumSize(110, 32);
    }
    barra->addWidget(btnOk);
    barra->addStretch();
    barra->addWidget(ckbHide);
    barra->addStretch();
    barra->addWidget(btnCancelar);
    raiz->addLayout(barra);

    // Clicking Ok gives 6 whether it reads "Ok" or "Sim", while Enter gives 1, so a caller testing
    // for confirmation has to know both.
    conectarAcao(btnOk, &QPushButton::clicked, this, [this] { done(6); });
    conectarAcao(btnCancelar, &QPushButton::clicked, this, [this] { done(7); });
    conectarAcao(ckbHide, &QCheckBox::clicked, this, [this](bool marcado) { updateTip(gTipID, !marcado); });

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // Counts from construction, not from showing; a dialog closed or still hidden after that
    // second is not raised.
    Timer1->setInterval(1000);
    conectarAcao(Timer1, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        raise();
        activateWindow();
    });
    Timer1->start();

    tmFechar = new QTimer(this);
    tmFechar->setSingleShot(true);
    // Running out of time gives the same result as clicking "Não".
    conectarAcao(tmFechar, &QTimer::timeout, this, [this] { done(7); });

    lbMsg->installEventFilter(this);
    // Wheel events reach the viewport rather than the scroll area itself, so the filter has to sit
    // there.
    scbMsg->viewport()->installEventFilter(this);
}

QString TfrmMsg::legendaTipo(int tipoMSG)
{
    switch (tipoMSG) {
    case 1: return QStringLiteral("Informação");
    case 2: return QStringLiteral("Erro");
    case 3: return QStringLiteral("Aviso");
    case 4: return QStringLiteral("Pergunta");
    case 5: return QStringLiteral("Dica");
    case 6: return QStringLiteral("Ajuda");
    default: return {};
    }
}

void TfrmMsg::exibirMensagem(const QString& texto, int tipoMSG, int tempoSeg)
{
    const QString legenda = legendaTipo(tipoMSG);
    // An unknown type leaves the window title as it was.
    if (!legenda.isEmpty())
        setWindowTitle(legenda);
    QString t = texto;
    // The pattern matches a backslash followed by n or N, two typed characters rather than a real
    // break: a text holding A, backslash, n, B is shown as A and B on two lines.
    static const QRegularExpression barraN(QStringLiteral("\\\\n"), QRegularExpression::CaseInsensitiveOption);
    t.replace(barraN, QStringLiteral("\n"));
    const QIcon icone = iconeDoTipo(tipoMSG);
    if (!icone.isNull()) {
        // Qt's own pictures come at 32 pixels; the dialog shows them at 64.
        QPixmap figura = icone.pixmap(80, 80);
        // An icon may hand back less than the size asked for: a 32-pixel picture is doubled to 64,
        // while one of 64 or more stays as it is.
        if (figura.width() < 64)
            figura = figura.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        imgTipo->setPixmap(figura);
    }
    // Hiding the second button does more than tidy the bar: keyPressEvent reads it to decide
    // whether Enter may close the dialog.
    if (tipoMSG == 4) {
        btnOk->setText(QStringLiteral("&Sim"));
        btnCancelar->setText(QStringLiteral("&Não"));
        btnCancelar->show();
    } else {
        btnOk->setText(QStringLiteral("Ok"));
        btnCancelar->hide();
    }
    lbMsg->setText(t);
    if (tempoSeg > 0) {
        // Seconds become milliseconds, so 5 gives 5000. The countdown starts here, before the
        // dialog is shown, and 0 or less means no timer.
        tmFechar->setInterval(tempoSeg * 1000);
        tmFechar->start();
    }
}

bool TfrmMsg::showTip(const QString& id, const QString& texto, int tipoMSG)
{
    if (Dicas::silenciada(id))
        return false;
    exibirMensagem(texto, tipoMSG, 0);
    // Kept for the check box, whose handler needs to know which tip it concerns.
    gTipID = id;
    ckbHide->show();
    return true;
}

void TfrmMsg::updateTip(const QString& id, bool naoexibir) { Dicas::atualizar(id, naoexibir); }

void TfrmMsg::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        done(2);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A question has to be answered on purpose: with "Não" showing, Enter is swallowed and the
        // dialog stays. isHidden() tests the button's own flag.
        if (btnCancelar->isHidden())
            done(1);
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TfrmMsg::showEvent(QShowEvent* e)
{
    // Applied before the base class handles the event; 0 keeps the present height.
    if (gAltura != 0)
        resize(width(), gAltura);
    QDialog::showEvent(e);
}

// The close box and Esc both end in reject(): result 2.
void TfrmMsg::reject() { done(2); }

bool TfrmMsg::eventFilter(QObject* o, QEvent* e)
{
    if (o == lbMsg && e->type() == QEvent::Enter) {
        // Moving the pointer over the text gives the scroll area the focus, so the arrow and page
        // keys scroll it.
        scbMsg->setFocus();
    } else if (o == scbMsg->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        QScrollBar* barra = scbMsg->verticalScrollBar();
        // A usual wheel notch of 120 moves 12 pixels: from 30, a notch down (-120) goes to 42 and
        // a notch up to 18.
        const int pos = barra->value() - w->angleDelta().y() / 10;
        barra->setValue(qBound(0, pos, barra->maximum()));
        // Consumed here, or the scroll area would add its own scrolling to this one.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
