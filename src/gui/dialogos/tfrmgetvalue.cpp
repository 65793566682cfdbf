/*
 * Asks the user for one value, keeping a one-line field and a multi-line box in the same column
 * with just one of them shown. The caller sets the prompt, passes the starting value, which picks
 * the editor, runs the dialog and then reads the value back from the editor that was picked. Ok,
 * or Enter in the one-line field, ends with 1; the other ways out end with 2.
 */
#include "gui/dialogos/tfrmgetvalue.h"

#include "base/acao.h"
#include "gui/dialogos/icones.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmGetValue::TfrmGetValue(QWidget* parent)
    // A plain top-level window, not a tool one: tool windows get no task-bar
    // entry and go down with the window that is busy or minimised.
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmGetValue"));
    setWindowTitle(QStringLiteral("Entrada de valor"));
    setStyleSheet(QStringLiteral("TfrmGetValue{background:white;}"));
    resize(707, 231);

    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(16, 16, 16, 12);
    raiz->setSpacing(16);
    auto* figura = new QLabel;
    figura->setFixedSize(64, 64);
    figura->setPixmap(iconeTema("document-edit", QStyle::SP_FileDialogDetailedView).pixmap(64, 64));
    raiz->addWidget(figura, 0, Qt::AlignTop);

    auto* coluna = new QVBoxLayout;
    lbtitle = new QLabel;
    lbtitle->setObjectName(QStringLiteral("lbtitle"));
    lbtitle->setWordWrap(true);
    // Scripts pass their own prompts: shown as written, never as markup.
    lbtitle->setTextFormat(Qt::PlainText);
    lbtitle->setFixedWidth(500);
    QFont negrito = lbtitle->font();
    negrito.setBold(true);
    lbtitle->setFont(negrito);
    // In a row of its own the layout measures the wrapped prompt at the
    // label's 500 pixels, not at the wider column's width.
    auto* linhaTitulo = new QHBoxLayout;
    linhaTitulo->setContentsMargins(0, 0, 0, 0);
    linhaTitulo->addWidget(lbtitle);
    linhaTitulo->addStretch();
    coluna->addLayout(linhaTitulo);
    edtValor = new QLineEdit;
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setFixedWidth(512);
    coluna->addWidget(edtValor);
    mmoValor = new QPlainTextEdit;
    mmoValor->setObjectName(QStringLiteral("mmoValor"));
    mmoValor->setFixedSize(512, 77);
    mmoValor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoValor->hide();
    coluna->addWidget(mmoValor);
    coluna->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnOk, btnCancelar}) {
        // Without this, Enter in the field would also press a button through QDialog's
        // default-button handling; now it confirms through returnPressed alone.
        b->setAutoDefault(false);
        b->setMinimumSize(100, 30);
        botoes->addWidget(b);
    }
    coluna->addLayout(botoes);
    raiz->addLayout(coluna, 1);

    conectarAcao(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    conectarAcao(edtValor, &QLineEdit::returnPressed, this, [this] { done(1); });
    conectarAcao(btnCancelar, &QPushButton::clicked, this, [this] { done(2); });

    auto* frente = new QTimer(this);
    frente->setSingleShot(true);
    // Brings the window forward once more a second after construction, in case another window
    // covered it; a dialog already closed or not yet shown is left alone.
    conectarAcao(frente, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        raise();
        activateWindow();
    });
    frente->start(1000);
}

void TfrmGetValue::definirValor(const QString& inicial)
{
    // Either kind of line break counts: "a\r\nb" opens the box, "ab" the field. The choice is kept
    // as the editors' visibility, which valor() reads later.
    const bool linhas = inicial.contains(QLatin1Char('\n')) || inicial.contains(QLatin1Char('\r'));
    edtValor->setVisible(!linhas);
    mmoValor->setVisible(linhas);
    if (linhas)
        mmoValor->setPlainText(inicial);
    else
        edtValor->setText(inicial);
}

QString TfrmGetValue::valor() const
{
    // isVisibleTo() ignores whether the dialog itself is on screen. After exec() the dialog is
    // hidden, so isVisible() would be false for both editors and the box's text would never be
    // returned.
    if (!mmoValor->isVisibleTo(this))
        return edtValor->text();
    // The box reports its breaks as a single LF. One trailing break is dropped before the rest are
    // widened: "a\nb\n" becomes "a\nb", then "a\r\nb".
    QString t = mmoValor->toPlainText();
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

// Esc and the close box arrive here; QDialog's own version would end with 0 instead of the cancel
// result 2.
void TfrmGetValue::reject() { done(2); }

void TfrmGetValue::setVisible(bool visible)
{
    // A long prompt (scripts ask their own questions) makes the window taller
    // rather than being cut; done before showing, so it opens centred.
    if (visible && layout() && layout()->hasHeightForWidth()) {
        // The height is worked out for the current width and only ever grows: at 707 by 231, a
        // prompt that needs 300 gives 707 by 300, while one that needs 180 changes nothing.
        const int precisa = layout()->totalHeightForWidth(width());
        if (precisa > height())
            resize(width(), precisa);
    }
    QDialog::setVisible(visible);
}

void TfrmGetValue::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    raise();
    activateWindow();
    if (mmoValor->isVisibleTo(this)) {
        mmoValor->setFocus();
    } else {
        edtValor->setFocus();
        // With the starting value selected, the first key typed replaces it.
        edtValor->selectAll();
    }
}
