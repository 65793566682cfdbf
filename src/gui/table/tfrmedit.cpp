/*
 * Shows one row of a Grade as a form with a text field per column and writes the fields back on
 * saving. The owner sets gGrid, gLinha and gNovo and then calls exibirRegistro, which has
 * createField build the fields in column order; MemoChange resizes a field as its text grows. A
 * field's position in gMemos is its column number, and salvarRegistro relies on that. Line breaks
 * are kept in cells as "[enter]" markers, converted on the way in and out. Enter saves and closes
 * and Escape closes, whether the key reaches a field or the window itself.
 */
#include "gui/table/tfrmedit.h"

#include "gui/dialogos/ocupadojanelas.h"

#include "base/acao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr const char* kPainel = "painelCampo";
}

TfrmEdit::TfrmEdit(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Editar Registro"));
    setAttribute(Qt::WA_DeleteOnClose);
    instalarOcupadoJanelas();
    resize(580, 520);

    auto* raiz = new QVBoxLayout(this);
    m_rolagem = new QScrollArea;
    m_rolagem->setWidgetResizable(true);
    m_rolagem->setFrameShape(QFrame::NoFrame);
    m_campos = new QWidget;
    m_layoutCampos = new QVBoxLayout(m_campos);
    m_layoutCampos->setContentsMargins(0, 0, 0, 0);
    m_layoutCampos->setSpacing(0);
    // This stretch has to remain the last item: createField inserts each panel just before it,
    // which keeps the fields packed at the top.
    m_layoutCampos->addStretch();
    m_rolagem->setWidget(m_campos);
    // Stays hidden until exibirRegistro has built the fields and shows it.
    m_campos->hide();
    raiz->addWidget(m_rolagem, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnSalvar = new QPushButton(QStringLiteral("&Salvar e fechar"));
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnSalvar, btnCancelar}) {
        b->setMinimumSize(120, 30);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    conectarAcao(btnSalvar, &QPushButton::clicked, this, &TfrmEdit::salvarEFechar);
    // A close is a gesture, not an action: it asks when the window is busy.
    connect(btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

QString TfrmEdit::paraCampo(const QString& celula)
{
    // Static, so the expression is built once and reused for each field. "a[ENTER]b" becomes two
    // lines, "a" and "b".
    static const QRegularExpression marca(QStringLiteral("\\[enter\\]"), QRegularExpression::CaseInsensitiveOption);
    QString t = celula;
    t.replace(marca, QStringLiteral("\n"));
    return t;
}

QString TfrmEdit::paraCelula(const QString& campo)
{
    QString t = campo;
    // The pair goes first: replaced one character at a time, "a\r\nb" would get two markers and
    // gain an empty line. Markers come back in lower case, so a cell with "[Enter]" is saved as
    // "[enter]" even if the field was not edited.
    t.replace(QLatin1String("\r\n"), QLatin1String("[enter]"));
    t.replace(QLatin1Char('\n'), QLatin1String("[enter]"));
    t.replace(QLatin1Char('\r'), QLatin1String("[enter]"));
    return t;
}

// Builds the form from the table's current row; row 0 holds the titles. Fields are appended to
// gMemos and never cleared here, so it is meant to run once per window. Saving an existing record
// writes to gLinha, not to the current row, so the caller has to make the two agree.
void TfrmEdit::exibirRegistro()
{
    if (!gGrid)
        return;
    const int linha = gGrid->row();
    for (int c = 0; c < gGrid->colCount(); ++c) {
        const QString valor = gNovo ? QString() : gGrid->celula(c, linha);
        createField(gGrid->celula(c, 0), valor, c);
    }
    m_campos->show();
    if (gMemos.isEmpty())
        return;
    if (gNovo) {
        gMemos.first().second->setFocus();
        return;
    }
    // gMemos follows the column order, so the current column picks the field to edit. The bounds
    // cover a current column outside the form: with 5 fields, -1 gives 0 and 9 gives 4.
    const int c = qBound(0, gGrid->col(), int(gMemos.size()) - 1);
    QPlainTextEdit* memo = gMemos[c].second;
    memo->setFocus();
    // With everything selected, typing replaces the old value at once.
    memo->selectAll();
}

// Adds one labelled field at the end of the form. indiceColuna only goes into the object name; the
// column used on saving is the field's place in gMemos, so calls have to come in column order.
void TfrmEdit::createField(const QString& titulo, const QString& valorPadrao, int indiceColuna)
{
    auto* painel = new QWidget;
    painel->setObjectName(QLatin1String(kPainel));
    painel->setFixedHeight(35);
    auto* rotulo = new QLabel(titulo + QLatin1Char(':'), painel);
    rotulo->setGeometry(15, 10, 150, 20);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo->setTextFormat(Qt::PlainText); // the title comes from the file
    auto* memo = new QPlainTextEdit(painel);
    memo->setObjectName(QStringLiteral("memo%1").arg(indiceColuna));
    memo->setGeometry(180, 5, 350, 24);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves to the next field instead of typing a tab character into this one.
    memo->setTabChangesFocus(true);
    memo->setPlainText(paraCampo(valorPadrao));
    // The filter sees Enter and Escape before the text field can use them itself.
    memo->installEventFilter(this);
    // Connected after the initial text is set, so that filling the field does not fire it; the
    // explicit MemoChange call at the end sets the first size.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { MemoChange(memo); });
    m_layoutCampos->insertWidget(m_layoutCampos->count() - 1, painel);
    gMemos.append({titulo, memo});
    // Links this field after the previous one. It comes after the panel has entered the layout
    // because setTabOrder needs both widgets in the same window.
    if (gMemos.size() > 1)
        setTabOrder(gMemos[gMemos.size() - 2].second, memo);
    MemoChange(memo);
}

// Picks one of three heights from the text. Up to 100 characters with no line break stay at 24
// pixels; 101 to 249 characters, or any shorter text with a break, get 100; from 250 on it is 200.
// The panel is 11 pixels taller than the field in each case. The field must be a direct child of
// its panel, since the parent is resized too.
void TfrmEdit::MemoChange(QPlainTextEdit* memo)
{
    const QString t = memo->toPlainText();
    const int n = int(t.size());
    const bool quebra = t.contains(QLatin1Char('\n'));
    int alturaMemo = 24, alturaPainel = 35;
    // Tested first because text this long also satisfies the n > 100 test below.
    if (n >= 250) {
        alturaMemo = 200;
        alturaPainel = 211;
    } else if (n > 100 || quebra) {
        alturaMemo = 100;
        alturaPainel = 111;
    }
    const bool multilinha = alturaMemo > 24;
    // Tall fields wrap and scroll vertically; a single-line field does neither, and its text just
    // runs on sideways without a scroll bar.
    memo->setLineWrapMode(multilinha ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(multilinha ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFixedHeight(alturaMemo);
    memo->parentWidget()->setFixedHeight(alturaPainel);
}

void TfrmEdit::salvarRegistro()
{
    if (!gGrid)
        return;
    int alvo = gLinha;
    if (gNovo) {
        // A table whose only data row is blank has that row filled instead of getting a second
        // one: with 2 rows and row 1 blank, alvo is 1. In the other cases a row is appended, and
        // the target is the last row.
        if (!gGrid->linhaEmBranco(1) || gGrid->rowCount() > 2)
            gGrid->anexarLinha();
        alvo = gGrid->rowCount() - 1;
    }
    // Fields map to column positions as the table is now; columns added
    // meanwhile keep their cells, removed ones drop the extra fields.
    const int n = std::min<int>(int(gMemos.size()), gGrid->colCount());
    for (int i = 0; i < n; ++i)
        gGrid->setCelula(i, alvo, paraCelula(gMemos[i].second->toPlainText()));
    // Only a new record moves the current cell; saving an existing one leaves the user's position
    // alone.
    if (gNovo)
        gGrid->setCelulaAtual(0, alvo);
}

// The order matters: the cells are written before salvou, so listeners read the new values, and
// the window closes last because closing frees it.
void TfrmEdit::salvarEFechar()
{
    salvarRegistro();
    emit salvou();
    fecharProprio(this);
}

// Handles the keys of the text fields; returning true keeps the key from reaching the field.
// Shift+Enter breaks the line at the cursor, replacing any selection, while plain Enter on either
// keyboard block saves.
bool TfrmEdit::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(o)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (k->modifiers() & Qt::ShiftModifier) {
                static_cast<QPlainTextEdit*>(o)->insertPlainText(QStringLiteral("\n"));
                return true;
            }
            salvarEFechar();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmEdit::showEvent(QShowEvent* e)
{
    // Centres the window on its first show only, so a later show keeps the place where the user
    // left it. On a free area of 1920 by 1040 starting at 0,0, a 580 by 520 window goes to
    // 959-289, 519-259, that is 670,260.
    if (!m_posicionado) {
        m_posicionado = true;
        if (QScreen* tela = screen())
            move(tela->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(e);
}

// Covers the same keys when the focus is not in a text field, for instance on a button that leaves
// them unhandled. Shift+Enter is passed on, as there is no text here to break.
void TfrmEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ShiftModifier)) {
        salvarEFechar();
        return;
    }
    QWidget::keyPressEvent(e);
}
