/*
 * Drives a GradeTabela view over a Grade with synthetic keys and mouse events and checks that both
 * hold the same table. The Grade keeps the titles in its row 0, so grid row r is model row r - 1.
 * What a test changes in the Grade is handed to the view by sincronizar() or by the event loop,
 * whereas the view's own changes are expected in the Grade at once. The key and title-click rules
 * come from configGGrid, whose returned object gives the tests the click state. Prompts those
 * rules raise are answered by a FakeMensagens loaded beforehand.
 */
#include "support/gradeteste.h"
#include "gui/dialogos/tfrmselecionarcoluna.h"
#include "gui/table/configggrid.h"
#include "gui/table/grademodelo.h"
#include "gui/table/gradetabela.h"
#include "support/fakemensagens.h"
#include "table/clneggrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include "support/modal.h"
#include <QVBoxLayout>

namespace {

// Centre of a column's title in the header's viewport.
QPoint titulo(GradeTabela& t, int col)
{
    // The x is read from the view at call time, so the point is right for the current widths and
    // scroll: a column at 100 that is 60 wide gives x = 130. Take it again after anything that
    // moves or resizes columns.
    return QPoint(t.columnViewportPosition(col) + t.columnWidth(col) / 2, t.horizontalHeader()->height() / 2);
}

// Centre of a cell in the view's viewport. The row counts as in the Grade, so celula(t, 0, 1) is
// the first data row; row 0 is the title and needs titulo() instead.
QPoint celula(GradeTabela& t, int col, int row)
{
    return t.visualRect(t.modelo()->index(row - 1, col)).center();
}

// The grid's view in a window, above a line edit that takes the focus when
// the view hides.
struct JanelaComTabela {
    // Owns both children: adding them to the layout makes them children of this window, so they go
    // with it. The Grade is not owned and has to be declared before this struct in a test, to
    // outlive the view.
    QWidget janela;
    GradeTabela* tabela;
    QLineEdit* campo;
    explicit JanelaComTabela(Grade& g) : tabela(new GradeTabela(&g)), campo(new QLineEdit)
    {
        // The view is added first and the line edit after it, which leaves campo as the one other
        // place in the window for the focus to go.
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(tabela);
        layout->addWidget(campo);
        janela.resize(500, 400);
    }
    // Shown and active, the focus in the view.
    bool mostrar()
    {
        // The order matters: a widget gets the keyboard focus only in an active window, and a
        // window can be activated only once it is on screen. Each wait gives up after its timeout
        // and returns false, which the callers turn into a failure through QVERIFY.
        janela.show();
        if (!QTest::qWaitForWindowExposed(&janela))
            return false;
        janela.activateWindow();
        if (!QTest::qWaitForWindowActive(&janela))
            return false;
        tabela->setFocus();
        return QTest::qWaitFor([this] { return tabela->hasFocus(); });
    }
};

// Shows the view, makes (col, row) current and opens its in-place editor
// with F2; null when no editor opened.
QLineEdit* editarCelula(GradeTabela& t, Grade& g, int col, int row)
{
    // The current cell is set in the Grade and then pushed to the view with sincronizar(), because
    // F2 edits the view's current index; without the push it would open whatever cell the view had
    // before. The cast also gives null if the open editor is not a QLineEdit.
    t.show();
    if (!QTest::qWaitForWindowExposed(&t))
        return nullptr;
    t.setFocus();
    g.setCelulaAtual(col, row);
    t.sincronizar();
    QTest::keyClick(&t, Qt::Key_F2);
    return qobject_cast<QLineEdit*>(t.editorAberto());
}

} // namespace

// Qt Test runs the private slots in the order declared here. One ending in _data is not a test: it
// fills the rows its namesake runs through.
class TstGradeTabela : public QObject {
    Q_OBJECT
private slots:
    void milhaoDeLinhas();
    void espelhoNosDoisSentidos();
    void teclasPadrao();
    void colarComEditorAberto();
    void regrasComEditorAberto_data();
    void regrasComEditorAberto();
    void editorSobreviveAMudancasDaGrade();
    void cliqueNoTitulo();
    void selecaoArrastando();
    void arrastoEntreTituloECelulas_data();
    void arrastoEntreTituloECelulas();
    void seletorDeColuna_data();
    void seletorDeColuna();
    void ocultarComFocoNaoMoveACelula();
    void ordenarPeloTituloDevolveOFoco();
    void larguraAjustadaComoMedida_data();
    void larguraAjustadaComoMedida();
};

// A view over a million rows must open, scroll to its end and take a thousand appended rows.
void TstGradeTabela::milhaoDeLinhas()
{
    // One row more than a million, as row 0 holds the titles; the model is then expected to report
    // 1,000,000.
    Grade g(5, 1000001);
    const std::string_view campos[5] = {"Ana", "5511999990000", "a@b.c", "São Paulo", "x"};
    for (int r = 1; r <= 1000000; ++r)
        g.setLinhaUtf8(r, campos, 5);
    GradeTabela t(&g);
    t.resize(800, 600);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QCOMPARE(t.modelo()->rowCount(), 1000000);
    // Fixed heights mean the header does not size rows by their contents, which would cost a
    // measurement per row at this size.
    QCOMPARE(t.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // Model row 999999 is grid row 1,000,000, the last one. Column 3 holds the non-ASCII text, so
    // this also checks that the UTF-8 given to setLinhaUtf8 comes out decoded.
    const QModelIndex ultima = t.modelo()->index(999999, 3);
    QCOMPARE(t.modelo()->data(ultima, Qt::DisplayRole).toString(), QStringLiteral("São Paulo"));
    // An invalid variant leaves the view's defaults in place, so cells carry no icon or font of
    // their own.
    QVERIFY(!t.modelo()->data(ultima, Qt::DecorationRole).isValid());
    QVERIFY(!t.modelo()->data(ultima, Qt::FontRole).isValid());
    t.scrollToBottom();
    // rowAt gives -1 where there is no row, which the + 1 turns into 0, so a view that stopped
    // short or left a blank strip fails as well. The 2 pixels keep the point inside the last
    // visible row.
    QTRY_COMPARE(t.rowAt(t.viewport()->height() - 2) + 1, 1000000);
    // Bulk appends reach the view once, as inserts.
    for (int i = 0; i < 1000; ++i)
        g.setLinhaUtf8(g.anexarLinha(), campos, 5);
    // Right after the loop the model still reports the old count: the appends wait for the event
    // loop, which QTRY_COMPARE runs until 1,000,000 has become 1,001,000.
    QCOMPARE(t.modelo()->rowCount(), 1000000);
    QTRY_COMPARE(t.modelo()->rowCount(), 1001000);
}

// Current cell, selection, widths, titles and visibility, carried from the grid to the view and,
// for the first three, back again.
void TstGradeTabela::espelhoNosDoisSentidos()
{
    Grade g;
    preencher(g, {"a|b|c", "1|2|3", "4|5|6", "7|8|9"});
    GradeTabela t(&g);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    // Column 2, grid row 3 must appear as model index (2, 2): rows shift by one, columns do not.
    QVERIFY(g.setCelulaAtual(2, 3));
    t.sincronizar();
    QCOMPARE(t.currentIndex(), t.modelo()->index(2, 2));
    // No sincronizar() on the way back: a change made in the view has to be in the grid by the
    // next statement.
    t.setCurrentIndex(t.modelo()->index(0, 1));
    QCOMPARE(g.row(), 1);
    QCOMPARE(g.col(), 1);
    // The fields run left, top, right, bottom, so this covers columns 0 to 1 and rows 1 to 2: four
    // cells, hence four indexes in the view.
    g.setSelecao({0, 1, 1, 2});
    t.sincronizar();
    QCOMPARE(t.selectionModel()->selectedIndexes().size(), 4);
    t.selectionModel()->select(QItemSelection(t.modelo()->index(1, 1), t.modelo()->index(2, 2)),
                               QItemSelectionModel::ClearAndSelect);
    QCOMPARE(g.selecao(), (Selecao{1, 2, 2, 3}));
    // Select all from the keyboard; an emptied view selection leaves the
    // grid's as it was.
    QTest::keyClick(&t, Qt::Key_A, Qt::ControlModifier);
    // Everything means the data rows 1 to 3; the title row 0 stays out of the selection.
    QCOMPARE(g.selecao(), (Selecao{0, 1, 2, 3}));
    t.selectionModel()->clearSelection();
    QCOMPARE(g.selecao(), (Selecao{0, 1, 2, 3}));
    g.setLargura(1, 150);
    t.sincronizar();
    QCOMPARE(t.columnWidth(1), 150);
    t.horizontalHeader()->resizeSection(2, 90);
    QCOMPARE(g.largura(2), 90);
    g.setCelula(0, 0, QStringLiteral("título"));
    t.sincronizar();
    QCOMPARE(t.modelo()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("título"));
    // Hidden while the grid is busy and shown again after, and only when it
    // was shown.
    {
        // The inner guard ends while the outer one still holds the grid, so the view must stay
        // hidden until the last of them is gone.
        const GradeOcupada ocupada(g);
        QVERIFY(!t.isVisible());
        {
            const GradeOcupada dentro(g);
        }
        QVERIFY(!t.isVisible());
    }
    QVERIFY(t.isVisible());
    // This view was not shown before its grid became busy, so the end of the busy period must not
    // make it appear.
    GradeTabela solta;
    Grade outra;
    solta.setGrade(&outra);
    {
        const GradeOcupada ocupada(outra);
    }
    QVERIFY(!solta.isVisible());
}

// One grid goes through the keys in sequence, and each step starts from the table the one before
// left.
void TstGradeTabela::teclasPadrao()
{
    FakeMensagens msg;
    Grade g;
    preencher(g, {"a|b", "1|2", "3|4"});
    GradeTabela t(&g);
    CLNegGrid neg;
    const auto regras = configGGrid(neg, g);
    QCOMPARE(regras->estado.gGridMaster, &g);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    t.setFocus();

    // Starts in the last row, where Down has no row to move to and appends a blank one instead:
    // three grid rows become four and the current row is 3.
    g.setCelulaAtual(0, 2);
    t.sincronizar();
    QTest::keyClick(&t, Qt::Key_Down);
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(g.row(), 3); // the view moved onto the new row
    // The first Right goes from column 0 to 1, the last; the second finds no column there and adds
    // column 2.
    QTest::keyClick(&t, Qt::Key_Right);
    QTest::keyClick(&t, Qt::Key_Right);
    QCOMPARE(g.colCount(), 3);
    QCOMPARE(g.col(), 2);

    g.setSelecao({0, 1, 1, 2});
    t.sincronizar();
    // Copied text has tabs between cells and a CRLF after each row, the last one included.
    QTest::keyClick(&t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1\t2\r\n3\t4\r\n"));

    g.setSelecao({1, 1, 1, 2});
    t.sincronizar();
    // Delete blanks the selected cells and keeps their rows; with Shift, below, the whole row goes
    // although just one of its cells is selected.
    QTest::keyClick(&t, Qt::Key_Delete);
    QCOMPARE(textoLinhas(g), (QStringList{"a|b|", "1||", "3||", "||"}));
    g.setSelecao({1, 2, 1, 2});
    t.sincronizar();
    QTest::keyClick(&t, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(textoLinhas(g), (QStringList{"a|b|", "1||", "||"}));

    // The pasted rows go below the existing ones, semicolons splitting the cells. The empty third
    // column disappears afterwards, while the blank row stays as "|".
    QGuiApplication::clipboard()->setText(QStringLiteral("x;y\nz;w"));
    QTest::keyClick(&t, Qt::Key_V, Qt::ControlModifier);
    // Pasting ends by removing the blank columns.
    QCOMPARE(textoLinhas(g), (QStringList{"a|b", "1|", "|", "x|y", "z|w"}));
    QCOMPARE(t.modelo()->rowCount(), 4);
    // None of these keys went through an in-place editor; in colarComEditorAberto, where an edit
    // is finished with Return, the same flag ends up true.
    QVERIFY(!neg.gEditou);
    QCOMPARE(msg.exibidas.size(), 0);
}

// With an editor open, one pasted line goes into the cell's text; several lines close the editor
// and become rows of the table.
void TstGradeTabela::colarComEditorAberto()
{
    Grade g;
    preencher(g, {"a|b", "1|2"});
    GradeTabela t(&g);
    CLNegGrid neg;
    const auto regras = configGGrid(neg, g);
    auto* editor = editarCelula(t, g, 1, 1);
    QVERIFY(g.editorMode());
    QVERIFY(editor);
    // Selecting the text first makes the paste replace the cell's old "2" instead of adding to it.
    editor->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("uma linha"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), QStringLiteral("uma linha"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!g.editorMode());
    QCOMPARE(g.celula(1, 1), QStringLiteral("uma linha"));
    QVERIFY(neg.gEditou);

    // The cell stays current after Return, so F2 reopens it. The pointer is fetched again because
    // the earlier editor has been closed.
    QTest::keyClick(&t, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(t.editorAberto());
    QVERIFY(editor);
    QGuiApplication::clipboard()->setText(QStringLiteral("p\tq\r\nr\ts"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // Checked without waiting: the editor must already be closed when the paste returns, or its
    // late closing could write over the table the paste has just changed.
    QVERIFY(!g.editorMode());
    QVERIFY(!t.editorAberto());
    QCOMPARE(textoLinhas(g), (QStringList{"a|b", "1|uma linha", "p|q", "r|s"}));
}

void TstGradeTabela::regrasComEditorAberto_data()
{
    // Each expected table starts with its title row. Where the edited row survives it must contain
    // "3zz", the old text plus what was typed; for the two deletions that text goes away with its
    // row.
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("shift+delete") << "shift+delete" << QStringList{"nome|n", "b|2", "c|1"};
    QTest::newRow("seta abaixo na ultima linha") << "abaixo" << QStringList{"nome|n", "b|2", "c|1", "a|3zz", "|"};
    QTest::newRow("seta direita na ultima coluna") << "direita"
                                                   << QStringList{"nome|n|", "b|2|", "c|1|", "a|3zz|"};
    QTest::newRow("clique no titulo") << "ordenar" << QStringList{"nome|n", "c|1", "b|2", "a|3zz"};
    QTest::newRow("renomear titulo") << "renomear" << QStringList{"tel|n", "b|2", "c|1", "a|3zz"};
    QTest::newRow("linha excluida pelo programa") << "excluir" << QStringList{"nome|n", "b|2", "c|1"};
}

// The in-place editor holds what was typed until it closes: the rules that
// change the table close it first, keeping the text, and the grid never
// believes an editor is open after it went away.
void TstGradeTabela::regrasComEditorAberto()
{
    QFETCH(QString, acao);
    QFETCH(QStringList, esperado);
    FakeMensagens msg;
    Grade g;
    preencher(g, {"nome|n", "b|2", "c|1", "a|3"});
    GradeTabela t(&g);
    CLNegGrid neg;
    const auto regras = configGGrid(neg, g);
    t.resize(500, 300);
    // Opens column 1 of grid row 3, which holds "3". End then puts the cursor after it, so the
    // typed letters give "3zz".
    auto* editor = editarCelula(t, g, 1, 3);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "zz");
    QWidget* cabecalho = t.horizontalHeader()->viewport();
    if (acao == "shift+delete") {
        // The key goes to the editor, the widget that has the focus during an edit, so the rule
        // must also work from there.
        QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    } else if (acao == "abaixo") {
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(g.row(), 4);
    } else if (acao == "direita") {
        QTest::keyClick(editor, Qt::Key_Right);
        QCOMPARE(g.col(), 2);
    } else if (acao == "ordenar") {
        QTest::mouseClick(cabecalho, Qt::LeftButton, {}, titulo(t, 1));
    } else if (acao == "renomear") {
        // The answer is loaded before the click because the prompt appears while the click is
        // still being handled.
        msg.responder(QStringLiteral("tel"));
        QTest::mouseClick(cabecalho, Qt::RightButton, {}, titulo(t, 0));
    } else {
        // The row under the editor is removed from outside, with no key or click involved;
        // sincronizar() is what tells the view.
        g.excluirLinha(3);
        t.sincronizar();
    }
    // Both sides are checked: the view may have dropped its editor while the grid still believed
    // it was in editor mode.
    QTRY_VERIFY(!t.editorAberto());
    QTRY_VERIFY(!g.editorMode());
    QCOMPARE(textoLinhas(g), esperado);
    // The next key reaches the rules again: Delete empties the selected cell.
    t.setFocus();
    // Cell (1, 1) exists in all six outcomes, so this last step suits every data row.
    g.setSelecao({1, 1, 1, 1});
    t.sincronizar();
    QTest::keyClick(&t, Qt::Key_Delete);
    QCOMPARE(g.celula(1, 1), QString());
}

// Rows added and other cells changed while a cell is being edited leave the
// typed text alone; a change of that very cell shows in the editor.
void TstGradeTabela::editorSobreviveAMudancasDaGrade()
{
    Grade g;
    preencher(g, {"nome|n", "b|2", "c|1"});
    GradeTabela t(&g);
    auto* editor = editarCelula(t, g, 0, 1);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "zz");
    // Neither change touches cell (0, 1), the one being edited, so "bzz" must survive the new row
    // and the redraw that sincronizar() brings.
    g.setLinha(g.anexarLinha(), {"d", "4"});
    g.setCelula(1, 2, QStringLiteral("9"));
    t.sincronizar();
    QCOMPARE(t.modelo()->rowCount(), 3);
    QCOMPARE(editor->text(), QStringLiteral("bzz"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!g.editorMode());
    QCOMPARE(textoLinhas(g), (QStringList{"nome|n", "bzz|2", "c|9", "d|4"}));

    QTest::keyClick(&t, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(t.editorAberto());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("bzz"));
    // Now the edited cell itself changes, and the new value takes the place of the text in the
    // open editor.
    g.setCelula(0, 1, QStringLiteral("outro"));
    t.sincronizar();
    QCOMPARE(editor->text(), QStringLiteral("outro"));
}

// Left clicks on a title sort by that column and reverse the order on a repeat; a right click
// renames the column.
void TstGradeTabela::cliqueNoTitulo()
{
    FakeMensagens msg;
    Grade g;
    preencher(g, {"nome|n", "b|2", "c|1", "a|3"});
    GradeTabela t(&g);
    CLNegGrid neg;
    const auto regras = configGGrid(neg, g);
    const EstadoCliquesGrade& estado = regras->estado;
    t.resize(500, 300);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QWidget* cabecalho = t.horizontalHeader()->viewport();

    // The first click on column 1 sorts it ascending (1, 2, 3), the second descending (3, 2, 1).
    QTest::mouseClick(cabecalho, Qt::LeftButton, {}, titulo(t, 1));
    QCOMPARE(textoLinhas(g), (QStringList{"nome|n", "c|1", "b|2", "a|3"}));
    QTest::mouseClick(cabecalho, Qt::LeftButton, {}, titulo(t, 1));
    QCOMPARE(textoLinhas(g), (QStringList{"nome|n", "a|3", "b|2", "c|1"}));
    // Column 0 starts as "already sorted ascending": its first click is descending.
    QTest::mouseClick(cabecalho, Qt::LeftButton, {}, titulo(t, 0));
    QCOMPARE(estado.gSortedColumn, 0);
    QVERIFY(!estado.gDesc);
    QCOMPARE(textoLinhas(g), (QStringList{"nome|n", "a|3", "b|2", "c|1"}));
    // The click before left the names as a, b, c with gDesc false; this one flips the flag and
    // gives c, b, a.
    QTest::mouseClick(cabecalho, Qt::LeftButton, {}, titulo(t, 0));
    QVERIFY(estado.gDesc);
    QCOMPARE(textoLinhas(g), (QStringList{"nome|n", "c|1", "b|2", "a|3"}));

    // Pressed and released at different points: a drag, no sort.
    QTest::mousePress(cabecalho, Qt::LeftButton, {}, titulo(t, 1));
    QTest::mouseRelease(cabecalho, Qt::LeftButton, {}, titulo(t, 1) + QPoint(6, 0));
    QCOMPARE(textoLinhas(g), (QStringList{"nome|n", "c|1", "b|2", "a|3"}));

    msg.responder(QStringLiteral("telefone"));
    QTest::mouseClick(cabecalho, Qt::RightButton, {}, titulo(t, 1));
    QCOMPARE(g.celula(1, 0), QStringLiteral("telefone"));
    // The fake records the prompt as its title and its text joined by a bar. pendentes() at 0 then
    // shows that the loaded answer was used.
    QCOMPARE(msg.ultimoPrompt, QStringLiteral("Renomear coluna|Defina o nome desta coluna"));
    QCOMPARE(msg.pendentes(), 0);
}

void TstGradeTabela::selecaoArrastando()
{
    Grade g;
    preencher(g, {"a|b|c", "1|2|3", "4|5|6", "7|8|9"});
    GradeTabela t(&g);
    CLNegGrid neg;
    const auto regras = configGGrid(neg, g);
    const EstadoCliquesGrade& estado = regras->estado;
    t.resize(500, 300);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QTest::mousePress(t.viewport(), Qt::LeftButton, {}, celula(t, 0, 1));
    // The press is remembered in grid coordinates, so the first data row counts as 1.
    QCOMPARE(estado.gMouseDownRow, 1);
    QCOMPARE(estado.gMouseDownCol, 0);
    // Built by hand so the move says that the left button is held (buttons) though no button
    // caused it (button). That is how a drag looks to the widget.
    QMouseEvent mover(QEvent::MouseMove, celula(t, 1, 3), t.viewport()->mapToGlobal(celula(t, 1, 3)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.viewport(), &mover);
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, celula(t, 1, 3));
    const Selecao s = g.selecao();
    // From cell (0, 1) to cell (1, 3): columns 0 to 1, rows 1 to 3. Column c is outside, so the
    // copied text has two cells per row.
    QCOMPARE(QList<int>({s.left, s.top, s.right, s.bottom}), QList<int>({0, 1, 1, 3}));
    QCOMPARE(neg.copiarSelecionados(g, true), QStringLiteral("1\t2\r\n4\t5\r\n7\t8\r\n"));
}

void TstGradeTabela::arrastoEntreTituloECelulas_data()
{
    QTest::addColumn<bool>("doTitulo");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QList<int>>("selecao");
    // From the title straight down: the press counts as row 1 and the release
    // is over the cells, so the column is selected and not sorted.
    QTest::newRow("titulo ate a celula") << true << QStringList{"nome|n", "b|2", "c|1", "a|3"}
                                         << QList<int>{1, 1, 1, 3};
    // From a cell up to its title, released at the press's x: a title click.
    QTest::newRow("celula ate o titulo") << false << QStringList{"nome|n", "c|1", "b|2", "a|3"}
                                         << QList<int>{1, 1, 1, 1};
}

void TstGradeTabela::arrastoEntreTituloECelulas()
{
    QFETCH(bool, doTitulo);
    QFETCH(QStringList, esperado);
    QFETCH(QList<int>, selecao);
    Grade g;
    preencher(g, {"nome|n", "b|2", "c|1", "a|3"});
    GradeTabela t(&g);
    CLNegGrid neg;
    const auto regras = configGGrid(neg, g);
    t.resize(500, 300);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QWidget* cabecalho = t.horizontalHeader()->viewport();
    // The widget pressed keeps the mouse: every event goes to it.
    QWidget* alvo = doTitulo ? cabecalho : t.viewport();
    // Both points are expressed in the coordinates of the widget that was pressed, by way of the
    // screen. For the cells' viewport the title then lies above its top edge, at a negative y.
    const QPoint noTitulo = alvo->mapFromGlobal(cabecalho->mapToGlobal(titulo(t, 1)));
    const QPoint naCelula(noTitulo.x(),
                          alvo->mapFromGlobal(t.viewport()->mapToGlobal(celula(t, 1, doTitulo ? 3 : 2))).y());
    const QPoint de = doTitulo ? noTitulo : naCelula;
    const QPoint ate = doTitulo ? naCelula : noTitulo;
    // The cell's point borrows its x from the title's. An equal x at press and release is what
    // lets the upward drag count as a title click.
    QCOMPARE(de.x(), ate.x());
    QTest::mousePress(alvo, Qt::LeftButton, {}, de);
    QMouseEvent mover(QEvent::MouseMove, ate, alvo->mapToGlobal(ate), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(alvo, &mover);
    QTest::mouseRelease(alvo, Qt::LeftButton, {}, ate);
    QCOMPARE(textoLinhas(g), esperado);
    // Just the drag from the title compares the selection; for the other one the sorted rows are
    // the proof.
    if (doTitulo) {
        const Selecao s = g.selecao();
        QCOMPARE(QList<int>({s.left, s.top, s.right, s.bottom}), selecao);
    }
}

void TstGradeTabela::seletorDeColuna_data()
{
    QTest::addColumn<int>("indiceDefault");
    QTest::addColumn<QList<int>>("teclas");
    QTest::addColumn<int>("esperado");
    // The result is an index into the list of columns, with -1 for nothing chosen. Two Downs from
    // index 0 give 2.
    QTest::newRow("enter aceita o padrao") << 1 << QList<int>{Qt::Key_Return} << 1;
    QTest::newRow("esc cancela") << 1 << QList<int>{Qt::Key_Escape} << -1;
    QTest::newRow("seta muda a escolha") << 0 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 2;
    QTest::newRow("sem padrao nada escolhido") << -1 << QList<int>{Qt::Key_Return} << -1;
}

void TstGradeTabela::seletorDeColuna()
{
    QFETCH(int, indiceDefault);
    QFETCH(QList<int>, teclas);
    QFETCH(int, esperado);
    QString rotulo;
    QString titulo;
    // Registered before the call because exibirSeletorColuna returns only after its window has
    // closed. Were this window not the one opened, both texts would stay empty and the last
    // comparisons fail.
    quandoAbrir([&](QWidget* w) {
        auto* janela = qobject_cast<TfrmSelecionarColuna*>(w);
        if (!janela)
            return;
        // Read before any key is sent, since Return or Escape closes the window.
        rotulo = janela->lblTitulo->text();
        titulo = janela->windowTitle();
        for (int k : teclas)
            QTest::keyClick(janela->cmbColunas, Qt::Key(k));
    });
    const int obtido = exibirSeletorColuna(QStringLiteral("Copiar coluna:"), {"nome", "whatsapp", "Coluna 3"},
                                           indiceDefault);
    QCOMPARE(obtido, esperado);
    QCOMPARE(rotulo, QStringLiteral("Copiar coluna:"));
    QCOMPARE(titulo, QStringLiteral("Selecionar uma coluna"));
}

// A view hides itself while loads and saves keep its grid busy; the focus
// leaving a hidden table must not act as a Tab press on it.
void TstGradeTabela::ocultarComFocoNaoMoveACelula()
{
    Grade g(4, 5);
    for (int r = 1; r < 5; ++r)
        g.setLinha(r, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    JanelaComTabela j(g);
    QVERIFY(j.mostrar());
    // The cell is set and the events processed before the grid becomes busy, so the view already
    // has cell (1, 2) current when it hides. A Tab taken by mistake would leave column 2.
    g.setCol(1);
    g.setRow(2);
    QApplication::processEvents();
    {
        const GradeOcupada ocupada(g);
        QApplication::processEvents();
    }
    QApplication::processEvents();
    QCOMPARE(g.col(), 1);
    QCOMPARE(g.row(), 2);
}

// The table is out of sight while it sorts, so the focus leaves it; the
// keys go on in the sorted table, not in the next widget.
void TstGradeTabela::ordenarPeloTituloDevolveOFoco()
{
    FakeMensagens msg;
    Grade g;
    preencher(g, {"nome|n", "b|2", "c|1", "a|3"});
    JanelaComTabela j(g);
    CLNegGrid neg;
    const auto regras = configGGrid(neg, g);
    QVERIFY(j.mostrar());
    bool focoFora = false;
    // Notes whether the line edit got the focus at any moment during the sort.
    QObject::connect(qApp, &QApplication::focusChanged, &j.janela, [&](QWidget*, QWidget* agora) {
        if (agora == j.campo)
            focoFora = true;
    });
    QTest::mouseClick(j.tabela->horizontalHeader()->viewport(), Qt::LeftButton, {}, titulo(*j.tabela, 1));
    QCOMPARE(textoLinhas(g), (QStringList{"nome|n", "c|1", "b|2", "a|3"}));
    // Without this the last check would also pass if the focus had stayed in the table all along.
    QVERIFY(focoFora);
    QTRY_VERIFY(j.tabela->hasFocus());
}

void TstGradeTabela::larguraAjustadaComoMedida_data()
{
    // 0 points keeps the default font. Rows include the title row, so 4001 means 4000 data rows.
    QTest::addColumn<int>("pontos");
    QTest::addColumn<int>("colunas");
    QTest::addColumn<int>("linhas");
    QTest::newRow("fonte_padrao") << 0 << 5 << 4001;
    QTest::newRow("fonte_grande") << 15 << 5 << 4001;
    // Thousands of sections resized at once reach the header in one go.
    QTest::newRow("seis_mil_colunas") << 0 << 6000 << 3;
}

// Fitting skips cells that cannot beat the widest one so far; the widths must
// still be exactly those of measuring every cell.
void TstGradeTabela::larguraAjustadaComoMedida()
{
    QFETCH(int, pontos);
    QFETCH(int, colunas);
    QFETCH(int, linhas);
    // Whole characters, emoji and a fallback-font ideograph among them, as
    // names copied from WhatsApp carry them.
    const QString texto = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;-()+@_'\"/|iIlWMmçãéÁÕü")
                          + QString::fromUtf8("\xF0\x9F\x8E\x89\xE4\xB8\xAD\xEF\xB7\xBD\xF0\x9F\x91\x8D");
    // Split by code point, not by QChar: an emoji takes two QChars, and half of one would be no
    // valid character.
    QStringList letras;
    for (const char32_t u : texto.toUcs4())
        letras << QString::fromUcs4(&u, 1);
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator rnd(20261221);
    Grade g(colunas, linhas);
    GradeTabela t(&g);
    if (pontos > 0) {
        // Advances taken in the old font must not outlive the change.
        QVERIFY(t.gradeLarguraLimite("W") > 0);
        QFont f = t.font();
        f.setPointSize(pontos);
        t.setFont(f);
    }
    // Taken after the font change, so the expected widths are in the font the view now uses.
    const QFontMetrics fm(t.font());
    // 60 is the smallest text width a column is given, even if all its texts are narrower.
    std::vector<int> esperado(colunas, 60);
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList linha;
        for (int c = 0; c < colunas; ++c) {
            // Column c holds texts of up to 4 + 12*c characters, so some
            // columns stay under the 400-pixel cap and some reach it.
            const int n = int(rnd.bounded(4 + 12 * (c % 5))) + 1;
            QString v;
            for (int i = 0; i < n; ++i)
                v += letras[int(rnd.bounded(letras.size()))];
            linha << v;
            const int exata = fm.horizontalAdvance(v);
            const QByteArray u = v.toUtf8();
            // The quick limit may overestimate but must not fall below the true width: a cell
            // judged too narrow to matter would be skipped and the column end up too small.
            QVERIFY2(t.gradeLarguraLimite(std::string_view(u.constData(), size_t(u.size()))) >= exata,
                     qPrintable(v));
            esperado[size_t(c)] = std::max(esperado[size_t(c)], exata);
        }
        g.setLinha(r, linha);
    }
    CLNegGrid n;
    n.AutoSizeGrid(g);
    for (int c = 0; c < colunas; ++c) {
        // The cap comes before the margin, so widths run from 60 + 10 = 70 to 400 + 10 = 410.
        // Columns 2 and 3 have a floor of 100: a widest text of 70 gives 80 there and is raised to
        // 100.
        int w = std::min(esperado[size_t(c)], 400) + 10;
        if ((c == 2 || c == 3) && w < 100)
            w = 100;
        QCOMPARE(g.largura(c), w);
    }
    // AutoSizeGrid set the widths in the grid; this hands them to the header, which must then
    // agree column by column.
    t.sincronizar();
    for (int c = 0; c < colunas; ++c)
        QCOMPARE(t.columnWidth(c), g.largura(c));
}

// Supplies main() with the application object that widgets need. The .moc include under it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstGradeTabela)
#include "tst_gradetabela.moc"
