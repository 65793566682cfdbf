/*
 * Exercises the settings window and the numbers page end to end against a database set up per
 * test: rows are seeded, real widgets are shown and driven with clicks and keys, and the outcome
 * is read back from the grid, the database or files. The message, progress and browser fakes stand
 * in for dialogs and the outside world, so replies are queued before the click that asks. Seeding
 * that bypasses the model needs a re-read before the grid can show it. A second group of helpers
 * further down serves the undo and redo tests.
 */
#include "ambientebanco.h"

#include "browser/navegador.h"
#include "platform/pastas.h"
#include "storage/configuracao.h"
#include "storage/dadosconfig.h"
#include "storage/datasetordenado.h"
#include "storage/historicoregistros.h"
#include "storage/tabelasql.h"
#include "storage/tdtmprincipal.h"
#include "gui/storage/gradedados.h"
#include "gui/storage/tfrmconfig.h"
#include "support/fakemensagens.h"
#include "support/fakenavegador.h"
#include "support/fakeprogresso.h"
#include "gui/whatsapp/paginanumeros.h"
#include "gui/table/tfrmexport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QToolButton>

#include <memory>

namespace {

// Writes straight to the database through the shared connection, past any open model, so a window
// that is already showing needs a re-read to see the row. QVERIFY returns only from this helper: a
// failed insert marks the test as failed but the caller keeps running.
void inserirConfig(const QString& categoria, const QString& nome, const QString& valor)
{
    QSqlQuery q(dtmPrincipal().fdConnection());
    q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor) values (?, ?, ?)"));
    q.addBindValue(categoria);
    q.addBindValue(nome);
    q.addBindValue(valor);
    QVERIFY(q.exec());
}

// Returns one field as the grid shows it, from the top row down, so the result reflects both the
// filter and the sort order. The view's model must be a DatasetOrdenado itself; the cast result is
// used without a null check, so a view on another model cannot be passed here.
QStringList coluna(QTableView* v, const QString& campo)
{
    auto* ds = qobject_cast<DatasetOrdenado*>(v->model());
    const int c = ds->colunaCampo(campo);
    QStringList s;
    for (int r = 0; r < ds->rowCount(); ++r)
        s.append(ds->index(r, c).data().toString());
    return s;
}

// Saves a picture of a window when QUORVIN_CAPTURAS names a folder.
void capturar(QWidget* w, const QString& nome)
{
    // With the variable unset the string is empty and nothing is saved. The result of save is not
    // tested, so pictures never decide whether a test passes.
    const QString pasta = qEnvironmentVariable("QUORVIN_CAPTURAS");
    if (!pasta.isEmpty())
        w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}

} // namespace

// QTest runs the private slots in declaration order, with init and cleanup around each test
// function, and around each data row where a slot of the same name ending in _data supplies rows.
// QObject has to stay the first base for moc, and Q_OBJECT in a .cpp file is why the .moc file is
// included further down.
class TstStorageJanelas : public QObject, private AmbienteBanco {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void configFiltroPorCategoriaETexto();
    void configTodasSemTextoMantemFaixa();
    void configEscLimpaFiltro();
    void configColunasEPonto();
    void configSalvarEFecharERestaurar();
    void configSalvarGrandeDemaisAvisaEMantemArquivo();
    void configNavegadorInsereEExclui();
    void configInserirSemDigitar();
    void configFecharGuardaEdicao();
    void configPontoInvalidoRecusado_data();
    void configPontoInvalidoRecusado();
    void configRestaurarJanelaNaoRele();

    void paginaBotoesEStatus();
    void paginaStatusNoPadraoDeContagem();
    void paginaTituloMantemSelecao();
    void paginaInserirNumeros();
    void paginaSalvar();
    void paginaTituloOrdenaEFiltro();
    void paginaLayoutGrid();
    void paginaExportar();

    void excluirSelecionadosOuAtual();
    void excluirGuardaEdicaoDeLinhaQueFica();

    void paginaDesfazerRefazer_data();
    void paginaDesfazerRefazer();
    void paginaNovaAlteracaoDescartaRefazer();
    void paginaDesfazerRegistroQueSumiu_data();
    void paginaDesfazerRegistroQueSumiu();
    void historicoNumerosNoOrcamento();
};

void TstStorageJanelas::init() { iniciar(); }

// Runs after a failed test too. Windows are locals of the test functions, so they are already
// destroyed when the environment is taken down here; a window kept alive longer would outlast its
// database.
void TstStorageJanelas::cleanup()
{
    encerrar();
}

// Follows the two filter inputs, category and text, through the three ways of applying them:
// choosing a category, Return in the edit, and the button.
void TstStorageJanelas::configFiltroPorCategoriaETexto()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    inserirConfig("whatsapp", "menu grupos", "2,2");
    inserirConfig("outra", "campo extra", "3,3");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Three rows but two distinct categories, plus the fixed first entry, make 3. The categories
    // come sorted, which is why "outra" is at index 1 and "whatsapp" at 2 although "whatsapp" was
    // inserted first.
    QCOMPARE(janela.cmbCategorias->count(), 3);
    QCOMPARE(janela.cmbCategorias->itemText(0), QString("todas as categorias"));
    QCOMPARE(janela.cmbCategorias->itemText(1), QString("outra"));
    QVERIFY(!janela.pnFiltro->isVisible());

    janela.cmbCategorias->setCurrentIndex(2); // whatsapp
    QCOMPARE(coluna(janela.dbgConfig, "nome"), (QStringList{"campo de pesquisa", "menu grupos"}));
    QVERIFY(janela.pnFiltro->isVisible());
    janela.edtFiltro->setFocus();
    // Typed in capitals on purpose: the match with "campo de pesquisa" has to ignore case.
    // Category and text apply together here, so "campo extra" of the other category stays out.
    QTest::keyClicks(janela.edtFiltro, "CAMPO");
    QTest::keyClick(janela.edtFiltro, Qt::Key_Return);
    QCOMPARE(coluna(janela.dbgConfig, "nome"), QStringList{"campo de pesquisa"});
    // A new category filters by the category alone; the text is not used.
    janela.cmbCategorias->setCurrentIndex(1);
    QCOMPARE(coluna(janela.dbgConfig, "nome"), QStringList{"campo extra"});
    QCOMPARE(janela.edtFiltro->text(), QString("CAMPO"));
    // "Exibir" takes both again; text alone searches every category.
    janela.cmbCategorias->setCurrentIndex(0);
    // Index 0 lifts the category while the edit still holds "CAMPO", so the button finds both
    // names containing it and leaves out "menu grupos".
    QTest::mouseClick(janela.btnFiltrar, Qt::LeftButton);
    QCOMPARE(coluna(janela.dbgConfig, "nome"), (QStringList{"campo de pesquisa", "campo extra"}));
    // The text is plain text, never part of an expression.
    janela.edtFiltro->setText("%' or nome like '%");
    QTest::mouseClick(janela.btnFiltrar, Qt::LeftButton);
    // Spliced into an SQL condition, this text would match all three rows. No row at all shows
    // that it is searched for literally.
    QCOMPARE(coluna(janela.dbgConfig, "nome"), QStringList{});
    capturar(&janela, "config-filtrada");
}

// Going back to "all categories" with an empty text shows both rows again but leaves the filter
// strip on screen; it takes a click on the strip to hide it. The row count stays 2 across that
// click.
void TstStorageJanelas::configTodasSemTextoMantemFaixa()
{
    inserirConfig("whatsapp", "a", "1,1");
    inserirConfig("outra", "b", "1,1");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.cmbCategorias->setCurrentIndex(janela.cmbCategorias->findText("outra"));
    QCOMPARE(janela.dados().linhasVisiveis(), 1);
    janela.cmbCategorias->setCurrentIndex(0);
    QCOMPARE(janela.dados().linhasVisiveis(), 2);
    QVERIFY(janela.pnFiltro->isVisible());
    QTest::mouseClick(janela.pnFiltro, Qt::LeftButton);
    QVERIFY(!janela.pnFiltro->isVisible());
    QCOMPARE(janela.dados().linhasVisiveis(), 2);
}

// Esc in the filter edit has to undo both inputs at once: the combo returns to its first entry,
// the text is emptied, the strip hides and both rows come back.
void TstStorageJanelas::configEscLimpaFiltro()
{
    inserirConfig("whatsapp", "a", "1,1");
    inserirConfig("outra", "b", "1,1");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.cmbCategorias->setCurrentIndex(janela.cmbCategorias->findText("outra"));
    QTest::keyClicks(janela.edtFiltro, "b");
    QTest::keyClick(janela.edtFiltro, Qt::Key_Return);
    QCOMPARE(janela.dados().linhasVisiveis(), 1);
    QTest::keyClick(janela.edtFiltro, Qt::Key_Escape);
    QCOMPARE(janela.cmbCategorias->currentText(), QString("todas as categorias"));
    QCOMPARE(janela.edtFiltro->text(), QString());
    QVERIFY(!janela.pnFiltro->isVisible());
    QCOMPARE(janela.dados().linhasVisiveis(), 2);
    QVERIFY(janela.isVisible()); // Esc belongs to the edit, not to the window
}

// Checks the caption and column layout, then that clicking a value shows a marker in the browser
// only if the value is a point and the browser window is visible.
void TstStorageJanelas::configColunasEPonto()
{
    inserirConfig("whatsapp", "campo de pesquisa", "120;300");
    inserirConfig("whatsapp", "texto campo mensagem", "Digite uma mensagem");
    // Declared before the window, so it is destroyed after it and is still there during the
    // window's destructor.
    FakeNavegador nav;
    TfrmConfig janela;
    janela.setIniFile("Configurações", "config");
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QCOMPARE(janela.lbNomeConfig->text(), QString("Configurações"));
    TabelaSql* t = janela.dados().tbConfig();
    // Columns are addressed by field name through the table, so the checks hold if the table's
    // column order changes.
    QVERIFY(janela.dbgConfig->isColumnHidden(t->fieldIndex("id_config")));
    const QList<QPair<QString, int>> larguras{{"categoria", 110}, {"nome", 200}, {"valor", 90}, {"tipo", 100},
                                             {"descricao", 440}};
    for (const auto& [campo, largura] : larguras)
        QCOMPARE(janela.dbgConfig->columnWidth(t->fieldIndex(campo)), largura);

    // The click goes to the viewport because visualRect gives viewport coordinates; sent to the
    // view itself it would be off by the headers and the frame.
    auto clicarValor = [&](int linha) {
        const QModelIndex i = janela.dbgConfig->model()->index(linha, t->fieldIndex("valor"));
        QTest::mouseClick(janela.dbgConfig->viewport(), Qt::LeftButton, {},
                          janela.dbgConfig->visualRect(i).center());
    };
    clicarValor(1); // not a point: nothing shown
    QVERIFY(!nav.marcadorVisivel());
    nav.janelaVisivel = false;
    // Same cell as the successful click below, so the hidden browser is the only difference
    // between the two outcomes. Hiding it must not raise a message either, which the empty message
    // list confirms at the end.
    clicarValor(0); // browser hidden: nothing happens
    QVERIFY(!nav.marcadorVisivel());
    nav.janelaVisivel = true;
    clicarValor(0);
    QVERIFY(nav.marcadorVisivel());
    // The value "120;300" is split at the semicolon into x = 120 and y = 300.
    QCOMPARE(nav.posicaoMarcador(), QPoint(120, 300));
    QVERIFY(m_msg->exibidas.isEmpty());
    capturar(&janela, "config");
}

// Tells apart the two places a setting lives: the table, which edits reach directly, and the
// snapshot file, which "Salvar e fechar" writes and "Restaurar" reads back.
void TstStorageJanelas::configSalvarEFecharERestaurar()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    // An inactive window does not get keyboard focus, and cell editing depends on focus, so the
    // test waits for activation before opening an editor.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    TabelaSql* t = janela.dados().tbConfig();
    // Type a new value in the grid, then "Salvar e fechar".
    const QModelIndex i = janela.dbgConfig->model()->index(0, t->fieldIndex("valor"));
    janela.dbgConfig->setCurrentIndex(i);
    janela.dbgConfig->edit(i);
    // The open cell editor is a child of the view's viewport, which is how it is reached without
    // going through the delegate.
    auto* editor = janela.dbgConfig->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("44,55");
    // The new text is still only in the editor at this moment. The button therefore has to commit
    // the cell, write the row and then the snapshot, in that order, or one of the next checks sees
    // the old "1,1".
    QTest::mouseClick(janela.btnOk, Qt::LeftButton);
    QVERIFY(!janela.isVisible());
    QCOMPARE(getConfig("whatsapp", "campo de pesquisa"), QString("44,55"));
    const SnapshotConfig s = lerSnapshotConfig(caminhoSnapshotConfig());
    QCOMPARE(int(s.linhas.size()), 1);
    // Position 2 in a snapshot row holds valor.
    QCOMPARE(s.linhas[0][2].toString(), QString("44,55"));

    // An edit closed with the close box stays in the table only.
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QVERIFY(t->setData(t->index(0, t->fieldIndex("valor")), "9,9"));
    // Writes the row to the database but not the snapshot, so from here the table says "9,9" and
    // the file still "44,55". The restore below depends on that difference.
    QVERIFY(t->submit());
    janela.close();
    QCOMPARE(getConfig("whatsapp", "campo de pesquisa"), QString("9,9"));
    janela.show();
    QTest::mouseClick(janela.btnRestaurar, Qt::LeftButton);
    QCOMPARE(getConfig("whatsapp", "campo de pesquisa"), QString("44,55"));
    // Still one row: restoring replaces the table's content instead of adding the snapshot's rows
    // to it.
    QCOMPARE(janela.dados().linhasVisiveis(), 1);

    // Restoring under a category filter keeps the category the grid shows.
    inserirConfig("outra", "b", "2,2");
    // The row for "outra" was inserted behind the open window; closing and showing it again makes
    // the combo and the grid pick it up.
    janela.close();
    janela.show();
    janela.cmbCategorias->setCurrentIndex(janela.cmbCategorias->findText("outra"));
    QCOMPARE(janela.dados().linhasVisiveis(), 1);
    QTest::mouseClick(janela.btnRestaurar, Qt::LeftButton);
    // The snapshot holds just the "whatsapp" row, so the restore removes the one of "outra" and
    // the grid, still limited to that category, becomes empty.
    QCOMPARE(janela.dados().linhasVisiveis(), 0);
    QCOMPARE(janela.cmbCategorias->currentText(), QString("outra"));
    QVERIFY(janela.pnFiltro->isVisible());
}

// A table the snapshot could not hold is not written (the next start would
// refuse the file); the window still hides, and says so.
void TstStorageJanelas::configSalvarGrandeDemaisAvisaEMantemArquivo()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    {
        // First window, in its own scope: it saves a valid one-row snapshot, the content that the
        // oversized save must leave untouched, and is destroyed before the table is filled.
        TfrmConfig janela;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTest::mouseClick(janela.btnOk, Qt::LeftButton);
    }
    QFile f(caminhoSnapshotConfig());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    // The window imports the snapshot when created: the rows come after.
    TfrmConfig janela;
    // One transaction around the inserts; without it each of the 100000 would be committed by
    // itself, which is very slow on a file database.
    QVERIFY(dtmPrincipal().fdConnection().transaction());
    QSqlQuery q(dtmPrincipal().fdConnection());
    QVERIFY(q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor) values ('lixo', ?, 'x')")));
    for (int i = 0; i < 100000; ++i) {
        // The statement is prepared once and only the name is bound anew before each exec.
        q.addBindValue(QString::number(i));
        QVERIFY(q.exec());
    }
    QVERIFY(dtmPrincipal().fdConnection().commit());
    // Drops whatever was shown so far, so that the single error expected below can only come from
    // the save.
    m_msg->exibidas.clear();
    // The rows went in past the model, so it has to be opened again before the window could try to
    // save them. One seeded row plus 100000 gives the 100001 checked next.
    QVERIFY(janela.dados().tbConfig()->abrir());
    QCOMPARE(janela.dados().tbConfig()->rowCount(), 100001);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTest::mouseClick(janela.btnOk, Qt::LeftButton);
    // Hiding does not depend on the save succeeding: the user is told by message instead of being
    // kept in the window.
    QVERIFY(!janela.isVisible());
    const QStringList erros = m_msg->textos(2);
    QCOMPARE(erros.size(), 1);
    QVERIFY2(erros.first().startsWith(QStringLiteral("As configurações não foram gravadas")), qPrintable(erros.first()));
    // The count in the message uses the Brazilian thousands point, 100.001 for 100001.
    QVERIFY2(erros.first().contains(QStringLiteral("100.001 linhas")), qPrintable(erros.first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared byte for byte with the content read before, so even a rewrite with equal rows but
    // other bytes would be noticed.
    QCOMPARE(f.readAll(), antes);
}

// Drives the navigator bar: insert, confirm, go to last, and delete with both answers to the
// question.
void TstStorageJanelas::configNavegadorInsereEExclui()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // Buttons are looked up by tooltip, so the Portuguese hint texts are part of what this test
    // relies on. An unknown hint gives null, which the check below catches before any click.
    auto botao = [&](const QString& dica) {
        for (QToolButton* b : janela.DBNavigator1->findChildren<QToolButton*>())
            if (b->toolTip() == dica)
                return b;
        // The cast is needed because a lambda's return type is deduced: a bare nullptr would have
        // a different type from the QToolButton pointer returned in the loop and would not
        // compile.
        return static_cast<QToolButton*>(nullptr);
    };
    QVERIFY(botao("Inserir") && botao("Excluir") && botao("Confirmar") && botao("Último"));
    QTest::mouseClick(botao("Inserir"), Qt::LeftButton);
    // Inserting opens the editor by itself; the test never calls edit here.
    auto* editor = janela.dbgConfig->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, "minha");
    QTest::mouseClick(botao("Confirmar"), Qt::LeftButton);
    QSqlQuery q(dtmPrincipal().fdConnection());
    QVERIFY(q.exec("select id_config, categoria from tbconfig order by id_config"));
    QStringList linhas;
    while (q.next())
        linhas.append(q.value(0).toString() + "|" + q.value(1).toString());
    QCOMPARE(linhas.size(), 2);
    QVERIFY(linhas[1].endsWith("|minha"));
    // A null id reads as an empty string, which would leave the separator as the first character.
    QVERIFY(!linhas[1].startsWith("|")); // the database gave it an id

    QTest::mouseClick(botao("Último"), Qt::LeftButton);
    QCOMPARE(janela.dbgConfig->currentIndex().row(), 1);
    // The reply is queued before the click because the question is answered inside it. Reply 7
    // leaves both rows in place, reply 6 lets the deletion go through.
    m_msg->responder(7);
    QTest::mouseClick(botao("Excluir"), Qt::LeftButton);
    QCOMPARE(janela.dados().linhasVisiveis(), 2);
    m_msg->responder(6);
    QTest::mouseClick(botao("Excluir"), Qt::LeftButton);
    QCOMPARE(janela.dados().linhasVisiveis(), 1);
    // The current row was the last one, so "minha" is what was deleted and the seeded setting is
    // untouched.
    QCOMPARE(getConfig("whatsapp", "campo de pesquisa"), QString("1,1"));
    QVERIFY(q.exec("select count(*) from tbconfig") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// Covers a new row into which nothing is typed: it may be shown, but it must never reach the
// database or the snapshot, nor cause an error message.
void TstStorageJanelas::configInserirSemDigitar()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QToolButton* inserir = nullptr;
    for (QToolButton* b : janela.DBNavigator1->findChildren<QToolButton*>())
        if (b->toolTip() == "Inserir")
            inserir = b;
    QVERIFY(inserir);
    // The new row waits for the user's typing; nothing is written yet.
    QTest::mouseClick(inserir, Qt::LeftButton);
    QCOMPARE(m_msg->textos(2), QStringList{});
    QVERIFY(janela.dbgConfig->viewport()->findChild<QLineEdit*>());
    // The second row exists only in the model so far; the final count in the database is 1.
    QCOMPARE(janela.dados().linhasVisiveis(), 2);
    // Leaving the untouched row drops it, as does "Salvar e fechar".
    janela.dbgConfig->setCurrentIndex(janela.dbgConfig->model()->index(0, 1));
    QCOMPARE(m_msg->textos(2), QStringList{});
    QCOMPARE(janela.dados().linhasVisiveis(), 1);
    // A row in edit is written before the new one is added.
    TabelaSql* t = janela.dados().tbConfig();
    QVERIFY(t->setData(t->index(0, t->fieldIndex("valor")), "7,7"));
    // Inserting moves away from the row in edit, so "7,7" has to be saved first or it would be
    // lost.
    QTest::mouseClick(inserir, Qt::LeftButton);
    QCOMPARE(getConfig("whatsapp", "campo de pesquisa"), QString("7,7"));
    // The untouched new row is still open when the window is saved. It is dropped without a
    // message, which is why the snapshot and the table both end with one row.
    QTest::mouseClick(janela.btnOk, Qt::LeftButton);
    QVERIFY(!janela.isVisible());
    QCOMPARE(m_msg->textos(2), QStringList{});
    QVERIFY(QFile::exists(caminhoSnapshotConfig()));
    QCOMPARE(int(lerSnapshotConfig(caminhoSnapshotConfig()).linhas.size()), 1);
    QSqlQuery q(dtmPrincipal().fdConnection());
    QVERIFY(q.exec("select count(*) from tbconfig") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// Closing by the window's close box while a cell editor is still open must keep the typed text,
// just as leaving the row would.
void TstStorageJanelas::configFecharGuardaEdicao()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    inserirConfig("whatsapp", "menu grupos", "2,2");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    // Typed into a cell, the row never left: the close box still keeps it.
    TabelaSql* t = janela.dados().tbConfig();
    const QModelIndex i = janela.dbgConfig->model()->index(0, t->fieldIndex("valor"));
    janela.dbgConfig->setCurrentIndex(i);
    janela.dbgConfig->edit(i);
    auto* editor = janela.dbgConfig->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Selects the old "1,1" so that the typed keys replace it instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "33,44");
    janela.close();
    QVERIFY(!janela.isVisible());
    QCOMPARE(getConfig("whatsapp", "campo de pesquisa"), QString("33,44"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Read from the grid after showing the window again, so the value has survived a close and not
    // only reached the database.
    QCOMPARE(janela.dbgConfig->model()->index(0, t->fieldIndex("valor")).data().toString(), QString("33,44"));
    QVERIFY(!QFile::exists(caminhoSnapshotConfig())); // only "Salvar e fechar" writes the snapshot
}

// A click point that is not two whole numbers is refused with a message
// naming the setting, however the edit is confirmed; the stored point stays.
// A page text is free.
void TstStorageJanelas::configPontoInvalidoRecusado_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("valor");
    // Crossing values with the way of confirming matters because Return, the button and the close
    // box reach the check by different routes.
    QTest::addColumn<int>("como"); // 0 Enter, 1 "Salvar e fechar", 2 close box
    QTest::addColumn<bool>("aceito");
    QTest::newRow("abc, enter") << "campo de pesquisa" << "abc" << 0 << false;
    QTest::newRow("abc, salvar e fechar") << "campo de pesquisa" << "abc" << 1 << false;
    QTest::newRow("abc, fechar") << "campo de pesquisa" << "abc" << 2 << false;
    QTest::newRow("um número") << "menu grupos" << "120" << 0 << false;
    QTest::newRow("três números") << "menu grupos" << "1,2,3" << 1 << false;
    // Two parts but not two whole numbers: the part before the comma is 1.5, so the value is
    // refused.
    QTest::newRow("fração") << "menu grupos" << "1.5,2" << 0 << false;
    QTest::newRow("vazio") << "menu grupos" << "" << 0 << false;
    QTest::newRow("ponto válido") << "menu grupos" << "30,40" << 1 << true;
    // A semicolon is accepted as separator as well as a comma, and the value is stored as typed,
    // "30;40", not rewritten with a comma.
    QTest::newRow("ponto e vírgula") << "menu grupos" << "30;40" << 0 << true;
    // The same "abc" that is refused for "campo de pesquisa" is accepted here: the name of the
    // setting decides whether its value has to be a point.
    QTest::newRow("texto da página") << "texto campo mensagem" << "abc" << 1 << true;
}

// Puts the value in an open editor, confirms it in the way the data row asks for and then looks at
// the database, the messages and whether the window stayed open.
void TstStorageJanelas::configPontoInvalidoRecusado()
{
    QFETCH(QString, nome);
    QFETCH(QString, valor);
    QFETCH(int, como);
    QFETCH(bool, aceito);
    inserirConfig("whatsapp", nome, "1,1");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    TabelaSql* t = janela.dados().tbConfig();
    const QModelIndex i = janela.dbgConfig->model()->index(0, t->fieldIndex("valor"));
    janela.dbgConfig->setCurrentIndex(i);
    janela.dbgConfig->edit(i);
    auto* editor = janela.dbgConfig->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Sets the text without confirming it, so the branch below is the only thing that commits the
    // cell.
    editor->setText(valor);
    if (como == 0)
        QTest::keyClick(editor, Qt::Key_Return);
    else if (como == 1)
        QTest::mouseClick(janela.btnOk, Qt::LeftButton);
    else
        janela.close();
    // The item delegate handles Return by queuing the commit, so the value is not in the model
    // until pending events have run.
    QApplication::processEvents();
    // A refused value must leave the seeded "1,1" in the database, not an empty or half-converted
    // one.
    QCOMPARE(getConfig("whatsapp", nome), aceito ? valor : QString("1,1"));
    const QStringList erros = m_msg->textos(2);
    if (aceito) {
        QVERIFY(erros.isEmpty());
    } else {
        // Exactly one: a refused edit may be met more than once on its way, for example by the
        // button and by the row being left, but the user is told a single time.
        QCOMPARE(erros.size(), 1);
        QVERIFY2(erros.first().contains("\"" + nome + "\""), qPrintable(erros.first()));
        // "Salvar e fechar" stays open on a refused point, for it to be mended.
        if (como == 1)
            QVERIFY(janela.isVisible());
    }
}

// Minimizing and restoring the window must not re-read the table, since that would throw away an
// edit which is set in the row but not yet written.
void TstStorageJanelas::configRestaurarJanelaNaoRele()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    TfrmConfig janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // A cell left by minimizing the window is in the row, not yet written.
    TabelaSql* t = janela.dados().tbConfig();
    QVERIFY(t->setData(t->index(0, t->fieldIndex("valor")), "9,9"));
    // Restoring the window is the system's show event, not a new showing.
    QShowEvent restaurada;
    // The flag marks an event as coming from the window system. It is not publicly settable, so
    // the helper from QtTest's spontaneous event header is used.
    QSpontaneKeyEvent::setSpontaneous(&restaurada);
    // QWidget::event is protected while QObject::event is public and virtual, so calling through a
    // QObject reference compiles and still reaches the window's own handler.
    static_cast<QObject&>(janela).event(&restaurada); // sendEvent would clear the flag
    // A re-read would bring back the stored "1,1"; "9,9" and the row still being in edit show that
    // none took place.
    QCOMPARE(t->data(t->index(0, t->fieldIndex("valor"))).toString(), QString("9,9"));
    QVERIFY(t->editando());
}

// Walks the page through its button states, status texts, reset and deletion, from three rows down
// to an empty table.
void TstStorageJanelas::paginaBotoesEStatus()
{
    for (const char* n : {"5511911111111", "5511922222222", "5511933333333"})
        m_dtm->numeroAdicionar(n);
    // The numbers were added first; opening the table afterwards loads them into the model that
    // the page shows.
    m_dtm->tbNumerosAbrir();
    PaginaNumeros pagina(*m_dtm);
    pagina.resize(1000, 600);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pagina));
    QVERIFY(pagina.btnValidarAtual->isEnabled());
    QVERIFY(pagina.btnValidarTodos->isEnabled());
    QVERIFY(pagina.btnExportarNumeros->isEnabled());
    QVERIFY(!pagina.btnAbrirWhatsapp->isVisible());
    QVERIFY(!pagina.pnFiltroNumeros->isVisible());
    QCOMPARE(pagina.edtFiltroNumeros->placeholderText(), QString("Filtrar nos campos..."));
    const QStringList titulos{"Número", "Válido", "nome", "Cadastro", "OBS"};
    auto* ds = m_dtm->dsNumeros();
    // Each caption is checked through its field name, so the order of the columns in the dataset
    // does not matter.
    for (int i = 0; i < titulos.size(); ++i)
        QCOMPARE(ds->headerData(ds->colunaCampo(QStringList{"numero", "valido", "nome", "data_cadastro", "obs"}[i]),
                                Qt::Horizontal)
                     .toString(),
                 titulos[i]);

    // Called by hand so the test does not depend on when the page's periodic refresh runs.
    pagina.atualizarStatus();
    QCOMPARE(pagina.pnNumerosPos->text(), QString("pos.: 1"));
    QCOMPARE(pagina.pnNumerosQtd->text(), QString("qtd.:3"));
    // Reads 1 although the test has selected nothing so far.
    QCOMPARE(pagina.pnNumerosSel->text(), QString("sel.: 1"));
    QVERIFY(pagina.btnExcluirNumeros->isEnabled());
    QVERIFY(!pagina.btnSalvarNumeros->isEnabled());

    QTest::mouseClick(pagina.btnSelecionarTudo, Qt::LeftButton);
    QCOMPARE(pagina.dbgNumeros->selectionModel()->selectedRows().size(), 3);
    // NoUpdate moves the current row to the third without touching the selection, so position and
    // selected count are seen to be independent: both show 3, for different reasons.
    pagina.dbgNumeros->selectionModel()->setCurrentIndex(ds->index(2, 0), QItemSelectionModel::NoUpdate);
    pagina.atualizarStatus();
    QCOMPARE(pagina.pnNumerosPos->text(), QString("pos.: 3"));
    QCOMPARE(pagina.pnNumerosSel->text(), QString("sel.: 3"));
    capturar(&pagina, "pagina-numeros");

    QSqlQuery(m_dtm->fdConnection()).exec("update tbnumeros set valido = 'sim'");
    // The update above went past the model; without this the grid would still show the old values
    // and the reset below would prove nothing.
    m_dtm->tbNumerosAbrir();
    pagina.dbgNumeros->selectRow(0);
    QTest::mouseClick(pagina.btnZerarStatus, Qt::LeftButton);
    // Only row 0 was selected, yet all three values are cleared: the reset works on the table, not
    // on the selection.
    QCOMPARE(coluna(pagina.dbgNumeros, "valido"), (QStringList{"", "", ""}));
    QVERIFY(m_msg->exibidas.isEmpty()); // no question asked

    pagina.dbgNumeros->selectRow(1);
    QTest::mouseClick(pagina.btnExcluirNumeros, Qt::LeftButton);
    QCOMPARE(coluna(pagina.dbgNumeros, "numero"), (QStringList{"5511911111111", "5511933333333"}));
    dbgSelectAll(pagina.dbgNumeros);
    QTest::mouseClick(pagina.btnExcluirNumeros, Qt::LeftButton);
    QCOMPARE(ds->rowCount(), 0);
    // Read without calling atualizarStatus first, so the deletion itself refreshes the status.
    // With no rows the label ends after the colon, with no zero.
    QCOMPARE(pagina.pnNumerosQtd->text(), QString("qtd.:"));
    QVERIFY(!pagina.btnExcluirNumeros->isEnabled());
    QVERIFY(!pagina.btnZerarStatus->isEnabled());
}

// Checks the two ends of the status format: an empty table, where the number is left out, and
// counts above a thousand, where the Brazilian grouping point appears.
void TstStorageJanelas::paginaStatusNoPadraoDeContagem()
{
    PaginaNumeros pagina(*m_dtm);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.atualizarStatus();
    // No record: the position 0 shows as an empty count, like the others.
    QCOMPARE(pagina.pnNumerosPos->text(), QString("pos.: "));
    QCOMPARE(pagina.pnNumerosQtd->text(), QString("qtd.:"));

    QStringList linhas;
    // Gives 1300 different numbers, 5511900000000 to 5511900001299, because repeated ones would
    // lower the count.
    for (int i = 0; i < 1300; ++i)
        linhas.append(QString::number(5511900000000 + i));
    m_dtm->importarNumeros(linhas.join('\n'));
    pagina.dbgNumeros->selectionModel()->setCurrentIndex(m_dtm->dsNumeros()->index(1233, 0),
                                                         QItemSelectionModel::NoUpdate);
    pagina.atualizarStatus();
    // Row index 1233 counts from zero, so the position shown is 1234, written 1.234.
    QCOMPARE(pagina.pnNumerosPos->text(), QString("pos.: 1.234"));
    QCOMPARE(pagina.pnNumerosQtd->text(), QString("qtd.:1.300"));
}

// Sorting moves rows under the selection, which must follow the records and not the positions,
// since deletion acts on what is selected.
void TstStorageJanelas::paginaTituloMantemSelecao()
{
    for (const char* n : {"200", "100", "300", "400"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    PaginaNumeros pagina(*m_dtm);
    pagina.resize(900, 500);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    auto* ds = m_dtm->dsNumeros();
    auto* sel = pagina.dbgNumeros->selectionModel();
    for (int r : {1, 3}) // "100" and "400"
        sel->select(ds->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QHeaderView* h = pagina.dbgNumeros->horizontalHeader();
    const int c = ds->colunaCampo("numero");
    // The header's click handling sits on its viewport; the point is the middle of the section as
    // currently scrolled.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    QCOMPARE(coluna(pagina.dbgNumeros, "numero"), (QStringList{"400", "300", "200", "100"}));
    QCOMPARE(pagina.dbgNumeros->currentIndex().row(), 0);
    // Sorting moves to the first record; the rows the user marked stay marked.
    QCOMPARE(sel->selectedRows().size(), 2);
    QTest::mouseClick(pagina.btnExcluirNumeros, Qt::LeftButton);
    // "100" and "400" were marked at rows 1 and 3 and are at rows 3 and 0 after the sort. Had the
    // marks stayed on positions, "300" and "100" would be gone instead.
    QCOMPARE(coluna(pagina.dbgNumeros, "numero"), (QStringList{"300", "200"}));
}

void TstStorageJanelas::paginaInserirNumeros()
{
    PaginaNumeros pagina(*m_dtm);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pagina));
    // A null reply stands for the dialog being dismissed: nothing is imported and, as checked
    // below, no progress display is started.
    m_msg->responder(QString()); // closed without "Ok"
    QTest::mouseClick(pagina.btnInserirNumeros, Qt::LeftButton);
    QCOMPARE(m_dtm->dsNumeros()->rowCount(), 0);
    QCOMPARE(m_msg->ultimoPrompt, QString("Importação de números para validação Whatsapp"));
    QVERIFY(m_prog->inicios.isEmpty());

    m_msg->responder("+55 (011) 98765-4321\n(011) 4444-5555\nsem número\n5511987654321\n");
    QTest::mouseClick(pagina.btnInserirNumeros, Qt::LeftButton);
    // The first line reduces to its digits without the trunk zero: 55 011 98765 4321 becomes
    // 5511987654321. The second becomes 1144445555, with no country code added. The third has no
    // digits and is skipped, and the fourth repeats the first, so two rows remain.
    QCOMPARE(coluna(pagina.dbgNumeros, "numero"), (QStringList{"5511987654321", "1144445555"}));
    QCOMPARE(m_prog->inicios.size(), 1);
    QCOMPARE(pagina.pnNumerosQtd->text(), QString("qtd.:2"));
    QVERIFY(m_msg->textos(2).isEmpty());
}

// Three outcomes of the save button: nothing to write, an edit written, and an edit the database
// refuses. Each has its own message, and only the second may report success.
void TstStorageJanelas::paginaSalvar()
{
    m_dtm->numeroAdicionar("1");
    m_dtm->numeroAdicionar("2");
    m_dtm->tbNumerosAbrir();
    PaginaNumeros pagina(*m_dtm);
    pagina.resize(900, 500);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pagina));
    pagina.atualizarStatus();
    QVERIFY(!pagina.btnSalvarNumeros->isEnabled());
    // Enabled by a tick that saw an edit which was written since.
    pagina.btnSalvarNumeros->setEnabled(true);
    // The button is enabled although no edit is pending. The click must check again and answer
    // with a notice instead of claiming to have saved.
    QTest::mouseClick(pagina.btnSalvarNumeros, Qt::LeftButton);
    QCOMPARE(m_msg->textos(1), QStringList{"Não há nada para salvar... Use o botão \"Exportar\" se quiser exibir ou "
                                           "salvar os dados desta tabela"});
    QCOMPARE(m_msg->exibidas.last().tempoSeg, 3);

    // Typing in a cell puts the table in edit; "Salvar" writes it.
    auto* ds = m_dtm->dsNumeros();
    const QModelIndex obs = ds->index(0, ds->colunaCampo("obs"));
    pagina.dbgNumeros->setCurrentIndex(obs);
    pagina.dbgNumeros->edit(obs);
    auto* editor = pagina.dbgNumeros->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The editor limits the text while typing, so a longer remark cannot be entered in the cell.
    QCOMPARE(editor->maxLength(), 350);
    QTest::keyClicks(editor, "retornar");
    // The cell editor is still open at this point; typed but uncommitted text must already be
    // enough to enable saving.
    pagina.atualizarStatus();
    QVERIFY(pagina.btnSalvarNumeros->isEnabled());
    m_msg->limpar();
    QTest::mouseClick(pagina.btnSalvarNumeros, Qt::LeftButton);
    QCOMPARE(m_msg->textos(1), QStringList{"Alterações salvas"});
    QCOMPARE(m_msg->exibidas.last().tempoSeg, 1);
    QSqlQuery q(m_dtm->fdConnection());
    // Read from the database and not the grid, since the grid would show the text even if it had
    // not been written.
    QVERIFY(q.exec("select obs from tbnumeros where numero = '1'") && q.next());
    QCOMPARE(q.value(0).toString(), QString("retornar"));
    pagina.atualizarStatus();
    QVERIFY(!pagina.btnSalvarNumeros->isEnabled());

    // A repeated number is refused with the friendly message.
    m_msg->limpar();
    // Turns the second row's number "2" into the "1" that already exists, so writing it breaks the
    // uniqueness of the number.
    QVERIFY(m_dtm->tbNumeros()->setData(m_dtm->tbNumeros()->index(1, 0), "1"));
    pagina.atualizarStatus();
    QTest::mouseClick(pagina.btnSalvarNumeros, Qt::LeftButton);
    QCOMPARE(m_msg->textos(2),
             QStringList{"Esse registro não pode ser salvo pois contém dados repetidos que não são permitidos"});
    // The success notice must not follow a refused write.
    QVERIFY(m_msg->textos(1).isEmpty());
}

// Combines sorting by the title with filtering by text: clicks toggle the order, and a filter
// keeps both the order and a correct count.
void TstStorageJanelas::paginaTituloOrdenaEFiltro()
{
    m_dtm->numeroAdicionar("200", "Bia");
    m_dtm->numeroAdicionar("100", "Ana");
    m_dtm->numeroAdicionar("300", "Carla Ana");
    m_dtm->tbNumerosAbrir();
    PaginaNumeros pagina(*m_dtm);
    pagina.resize(900, 500);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pagina));
    QHeaderView* h = pagina.dbgNumeros->horizontalHeader();
    const int c = m_dtm->dsNumeros()->colunaCampo("numero");
    auto clicarTitulo = [&] {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    };
    clicarTitulo();
    // The first click sorts descending; the ones after it alternate, ascending and then descending
    // again.
    QCOMPARE(coluna(pagina.dbgNumeros, "numero"), (QStringList{"300", "200", "100"}));
    // Row numbers count the rows as shown, like the position in the status line.
    for (int r = 0; r < 3; ++r)
        QCOMPARE(m_dtm->dsNumeros()->headerData(r, Qt::Vertical).toString(), QString::number(r + 1));
    // Leaves the current row at the bottom, so that finding it at row 0 after the next click is
    // the work of the sort.
    pagina.dbgNumeros->setCurrentIndex(m_dtm->dsNumeros()->index(2, 0));
    clicarTitulo();
    QCOMPARE(coluna(pagina.dbgNumeros, "numero"), (QStringList{"100", "200", "300"}));
    QCOMPARE(pagina.dbgNumeros->currentIndex().row(), 0);
    clicarTitulo();
    QCOMPARE(coluna(pagina.dbgNumeros, "numero"), (QStringList{"300", "200", "100"}));

    pagina.atualizarStatus();
    QCOMPARE(pagina.pnNumerosQtd->text(), QString("qtd.:3"));
    QTest::keyClicks(pagina.edtFiltroNumeros, "ANA");
    QTest::keyClick(pagina.edtFiltroNumeros, Qt::Key_Return);
    // The text matches "Ana" and "Carla Ana" whatever the case. They come as 300 before 100, so
    // the descending order is kept under the filter.
    QCOMPARE(coluna(pagina.dbgNumeros, "nome"), (QStringList{"Carla Ana", "Ana"}));
    QVERIFY(pagina.pnFiltroNumeros->isVisible());
    // Still on the first record, but the count is that of the filtered rows.
    pagina.atualizarStatus();
    QCOMPARE(pagina.pnNumerosPos->text(), QString("pos.: 1"));
    QCOMPARE(pagina.pnNumerosQtd->text(), QString("qtd.:2"));
    pagina.edtFiltroNumeros->setText("bia");
    QTest::mouseClick(pagina.btnExibirFiltro, Qt::LeftButton);
    QCOMPARE(coluna(pagina.dbgNumeros, "nome"), QStringList{"Bia"});
    capturar(&pagina, "pagina-filtrada");
    // Sent to the grid and not the edit: Esc clears the filter from there too, and the focus has
    // to remain in the grid.
    QTest::keyClick(pagina.dbgNumeros, Qt::Key_Escape);
    QCOMPARE(m_dtm->dsNumeros()->rowCount(), 3);
    QVERIFY(!pagina.pnFiltroNumeros->isVisible());
    QCOMPARE(pagina.edtFiltroNumeros->text(), QString());
    QVERIFY(pagina.dbgNumeros->hasFocus());

    pagina.edtFiltroNumeros->setText("carla");
    QTest::mouseClick(pagina.btnExibirFiltro, Qt::LeftButton);
    QCOMPARE(m_dtm->dsNumeros()->rowCount(), 1);
    // Clicking the filter strip itself is the other way of clearing it.
    QTest::mouseClick(pagina.pnFiltroNumeros, Qt::LeftButton);
    QCOMPARE(m_dtm->dsNumeros()->rowCount(), 3);
}

// Writes a column layout by closing one window, changes the file by hand and checks that a second
// page takes the layout from it.
void TstStorageJanelas::paginaLayoutGrid()
{
    const QString arquivo = QDir(m_pasta->path()).filePath("gridnumeros.txt");
    {
        QWidget janela;
        // Owned by its parent window, so it goes away with it at the end of the block. The page is
        // embedded because the layout is written when the window that holds it closes, not when
        // the page does.
        auto* pagina = new PaginaNumeros(*m_dtm, &janela);
        janela.resize(900, 500);
        pagina->resize(900, 500);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const int obs = m_dtm->dsNumeros()->colunaCampo("obs");
        pagina->dbgNumeros->setColumnWidth(obs, 222);
        // moveSection takes visual positions, so the logical column is converted first.
        pagina->dbgNumeros->horizontalHeader()->moveSection(pagina->dbgNumeros->horizontalHeader()->visualIndex(obs), 0);
        QVERIFY(!QFile::exists(arquivo));
        janela.close(); // the window closing writes the layout
        QVERIFY(QFile::exists(arquivo));
    }
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(f.readAll());
    f.close();
    // A line is field, width and title separated by semicolons. The lines follow the order on
    // screen, which puts the moved "obs" first.
    QVERIFY2(texto.startsWith("obs;222;OBS\n"), qPrintable(texto));
    // A column stored 1000 pixels wide or wider comes back at 90 only when
    // the grid had it so before; a stored title is shown.
    texto.replace("obs;222;OBS", "obs;150;Observação");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
    f.close();

    PaginaNumeros pagina(*m_dtm);
    const int nome = m_dtm->dsNumeros()->colunaCampo("nome");
    pagina.dbgNumeros->setColumnWidth(nome, 1500);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pagina));
    const int obs = m_dtm->dsNumeros()->colunaCampo("obs");
    QHeaderView* h = pagina.dbgNumeros->horizontalHeader();
    // logicalIndex(0) tells which column is shown first, so this checks the order and not merely
    // the presence of the column.
    QCOMPARE(h->logicalIndex(0), obs);
    QCOMPARE(pagina.dbgNumeros->columnWidth(obs), 150);
    QCOMPARE(m_dtm->dsNumeros()->headerData(obs, Qt::Horizontal).toString(), QString("Observação"));
    QVERIFY(m_dtm->dsNumeros()->temIndice("numero_index_des"));
}

// The export must contain what the grid shows, so the test moves a column on screen and expects
// the moved order in the exported header.
void TstStorageJanelas::paginaExportar()
{
    m_dtm->numeroAdicionar("5511911111111");
    m_dtm->numeroAdicionar("5511922222222");
    m_dtm->tbNumerosAbrir();
    PaginaNumeros pagina(*m_dtm);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    // The captions and the order the grid shows, whatever the table's order.
    QHeaderView* titulos = pagina.dbgNumeros->horizontalHeader();
    auto* ds = m_dtm->dsNumeros();
    titulos->moveSection(titulos->visualIndex(ds->colunaCampo("nome")), 1);
    QTest::mouseClick(pagina.btnExportarNumeros, Qt::LeftButton);
    QCOMPARE(m_msg->exibidas.size(), 1);
    QCOMPARE(m_msg->exibidas.first().dicaId, QString("2009292136"));
    QCOMPARE(m_msg->exibidas.first().texto,
             QString("Os dados que estão sendo listados serão exibidos e disponibilizados para exportação"));
    QCOMPARE(m_msg->exibidas.first().altura, 250);
    // The page does not hand out the window it opens, so it is looked for among the visible
    // top-level widgets.
    TfrmExport* janela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = qobject_cast<TfrmExport*>(w); j && j->isVisible())
            janela = j;
    QVERIFY(janela);
    // Takes ownership, so the window is deleted even if a later check returns early. Being
    // declared after the page, it is destroyed before it.
    const std::unique_ptr<TfrmExport> fechar(janela);
    const Grade& g = janela->gridDados;
    QCOMPARE(g.linha(0), (QStringList{"Número", "nome", "Válido", "Cadastro", "OBS"}));
    // The captions occupy row 0, so two records make three rows.
    QCOMPARE(g.rowCount(), 3);
    // celula takes the column first and then the row. The two numbers are sorted because their
    // order in the export is not what is tested here.
    QStringList numeros{g.celula(0, 1), g.celula(0, 2)};
    numeros.sort();
    QCOMPARE(numeros, (QStringList{"5511911111111", "5511922222222"}));
    QCOMPARE(g.celula(3, 1), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDate::currentDate(), QLocale::ShortFormat));
    // The comparison above only follows what QLocale gives; this one also fixes two-digit day and
    // month and a four-digit year.
    QVERIFY(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(g.celula(3, 1)).hasMatch());
}

// Calls the deletion directly on a plain table view. Selected rows are deleted if there are any,
// otherwise the current row, otherwise nothing.
void TstStorageJanelas::excluirSelecionadosOuAtual()
{
    for (int i = 1; i <= 6; ++i)
        m_dtm->numeroAdicionar(QString::number(i));
    m_dtm->tbNumerosAbrir();
    QTableView grade;
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade.setModel(m_dtm->dsNumeros());
    // Taken after setModel, because setting a model gives the view a new selection model and an
    // earlier pointer would be the wrong one.
    auto* sel = grade.selectionModel();
    for (int r : {1, 3, 4})
        sel->select(m_dtm->dsNumeros()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    excluirRegistros(*m_dtm, &grade);
    // Rows 1, 3 and 4 hold "2", "4" and "5". Deleting by position one after the other would shift
    // the later rows and hit other numbers.
    QCOMPARE(numeros(), (QStringList{"1", "3", "6"}));
    QCOMPARE(m_dtm->dsNumeros()->rowCount(), 3);
    grade.selectionModel()->clearSelection();
    grade.selectionModel()->setCurrentIndex(m_dtm->dsNumeros()->index(1, 0), QItemSelectionModel::NoUpdate);
    // With no selection the current row counts: row 1 is now "3", which leaves "1" and "6".
    excluirRegistros(*m_dtm, &grade);
    QCOMPARE(numeros(), (QStringList{"1", "6"}));
    dbgSelectAll(&grade);
    QCOMPARE(grade.selectionModel()->selectedRows().size(), 2);
    QCOMPARE(grade.currentIndex().row(), 0);
    excluirRegistros(*m_dtm, &grade);
    QCOMPARE(numeros(), QStringList{});
    excluirRegistros(*m_dtm, &grade); // empty, nothing selected: nothing happens
    QCOMPARE(m_dtm->dsNumeros()->rowCount(), 0);
}

// Deleting while a row is in edit has three cases: the edited row stays, the edit cannot be
// written, or the edited row is itself being deleted.
void TstStorageJanelas::excluirGuardaEdicaoDeLinhaQueFica()
{
    for (const char* n : {"1", "2", "3"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    DatasetOrdenado* ds = m_dtm->dsNumeros();
    QTableView grade;
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grade.setModel(ds);
    // The remark of "2" is typed while it is the current row, which is then
    // left out of the selection (Ctrl+click): it stays, and so does its edit.
    grade.selectionModel()->setCurrentIndex(ds->index(1, 0), QItemSelectionModel::NoUpdate);
    QVERIFY(ds->setData(ds->index(1, ds->colunaCampo("obs")), "ligar depois"));
    grade.selectionModel()->select(ds->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    excluirRegistros(*m_dtm, &grade);
    // Row "1" is gone and the remark of "2" is in the database, so the pending edit was written as
    // part of the deletion.
    QCOMPARE(consultar(TdtmPrincipal::caminhoBanco(), "select numero, obs from tbnumeros order by numero"),
             (QStringList{"2|ligar depois", "3|"}));

    // An edit the database refuses stops the deletion, as refusing it would.
    QSignalSpy falhas(m_dtm->tbNumeros(), &TabelaSql::falhaGravacao);
    grade.selectionModel()->clearSelection();
    grade.selectionModel()->setCurrentIndex(ds->index(0, 0), QItemSelectionModel::NoUpdate);
    // Changes "2" into the existing "3". The write must fail, and since the row in edit is not
    // among the selected ones, nothing may be deleted.
    QVERIFY(ds->setData(ds->index(0, ds->colunaCampo("numero")), "3"));
    grade.selectionModel()->select(ds->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    excluirRegistros(*m_dtm, &grade);
    QCOMPARE(falhas.size(), 1);
    QCOMPARE(numeros(), (QStringList{"2", "3"}));
    // Throws the refused edit away; still pending, it would also get in the way of the last case.
    m_dtm->tbNumeros()->revertAll();

    // An edit of a row being deleted goes with it; the row's stored key decides.
    grade.selectionModel()->clearSelection();
    grade.selectionModel()->setCurrentIndex(ds->index(0, 0), QItemSelectionModel::NoUpdate);
    QVERIFY(ds->setData(ds->index(0, ds->colunaCampo("numero")), "9"));
    excluirRegistros(*m_dtm, &grade);
    // The edit changed "2" to "9" without writing it. Deleting by the shown "9" would find no row;
    // deleting by the stored "2" leaves only "3".
    QCOMPARE(numeros(), QStringList{"3"});
}

// The generated main and the moc code need just the class declaration, so the remaining test
// bodies can follow below them.
QTEST_MAIN(TstStorageJanelas)
#include "tst_storagejanelas.moc"

namespace {

// Gives "numero|obs" per row straight from the database, with an empty remark leaving the
// separator last, as in "5511911111111|". Edits not yet written do not appear here.
QStringList numerosObs()
{
    return consultar(TdtmPrincipal::caminhoBanco(), QStringLiteral("select numero, obs from tbnumeros order by numero"));
}

// Turns a text such as "Ctrl+Shift+Z" into the key and modifiers QTest wants. Only the first key
// combination of the sequence is sent.
void teclar(QWidget* w, const QString& tecla)
{
    const QKeySequence k(tecla);
    QTest::keyClick(w, Qt::Key(k[0].key()), k[0].keyboardModifiers());
}

// One change made on the numbers page, as the user makes it.
void alterarPagina(PaginaNumeros& pagina, const QString& operacao)
{
    // A free function has no access to the fixture, so it uses the global data module; the page
    // passed in has to be built on the same one, or the indexes below would belong to another
    // model.
    TdtmPrincipal& dtm = dtmPrincipal();
    DatasetOrdenado* ds = dtm.dsNumeros();
    if (operacao == QLatin1String("excluir")) {
        auto* sel = pagina.dbgNumeros->selectionModel();
        sel->clearSelection();
        // Picks the first and third rows, so of the three seeded numbers only 5511922222222
        // remains.
        for (int r : {0, 2})
            sel->select(ds->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(pagina.btnExcluirNumeros, Qt::LeftButton);
        return;
    }
    if (operacao == QLatin1String("novo")) {
        TabelaSql* t = dtm.tbNumeros();
        const int linha = t->rowCount();
        // The row is added at the end of the table itself, not through the sorted dataset, so its
        // index is the old row count.
        QVERIFY(t->inserirLinha(linha));
        QVERIFY(t->setData(t->index(linha, t->fieldIndex("numero")), "5511944444444"));
        QVERIFY(t->setData(t->index(linha, t->fieldIndex("obs")), "novo"));
        pagina.atualizarStatus(); // the second's tick enables "Salvar"
        QTest::mouseClick(pagina.btnSalvarNumeros, Qt::LeftButton);
        return;
    }
    // Either the key of the first row or the remark of the second. QStringLiteral is used because
    // of the accent: QLatin1String would read the two UTF-8 bytes as two separate characters and
    // never match.
    const bool numero = operacao == QStringLiteral("número");
    const QModelIndex i = ds->index(numero ? 0 : 1, ds->colunaCampo(numero ? "numero" : "obs"));
    pagina.dbgNumeros->setCurrentIndex(i);
    QVERIFY(ds->setData(i, numero ? "5511900000000" : "ligar depois"));
    // A pending edit is left pending: undoing writes it first.
    pagina.atualizarStatus();
    if (!operacao.endsWith(QLatin1String("pendente")))
        QTest::mouseClick(pagina.btnSalvarNumeros, Qt::LeftButton);
}

} // namespace

void TstStorageJanelas::paginaDesfazerRefazer_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("desfazer"); // a key, or "botão"
    QTest::addColumn<QString>("refazer");
    QTest::addColumn<QStringList>("depois");
    // Shared expectation of the four remark cases: whether the edit was saved or left pending, and
    // whichever key or button is used, the result has to be the same.
    const QStringList obs{"5511911111111|", "5511922222222|ligar depois", "5511933333333|"};
    QTest::newRow("obs, Ctrl+Z e Ctrl+Y") << "obs" << "Ctrl+Z" << "Ctrl+Y" << obs;
    QTest::newRow("obs, botões") << "obs" << "botão" << "botão" << obs;
    QTest::newRow("obs pendente, Ctrl+Z e Ctrl+Shift+Z") << "obs pendente" << "Ctrl+Z" << "Ctrl+Shift+Z" << obs;
    QTest::newRow("obs pendente, botões") << "obs pendente" << "botão" << "botão" << obs;
    // Here the changed field is the key itself, so undoing has to find the row under its new
    // number, 5511900000000, and give it back the old one.
    QTest::newRow("número (a chave)") << "número" << "Ctrl+Z" << "Ctrl+Y"
                                      << QStringList{"5511900000000|", "5511922222222|", "5511933333333|"};
    QTest::newRow("excluir duas linhas") << "excluir" << "Ctrl+Z" << "Ctrl+Shift+Z" << QStringList{"5511922222222|"};
    QTest::newRow("excluir, botões") << "excluir" << "botão" << "botão" << QStringList{"5511922222222|"};
    QTest::newRow("número novo") << "novo" << "Ctrl+Z" << "Ctrl+Y"
                                 << QStringList{"5511911111111|", "5511922222222|", "5511933333333|",
                                                "5511944444444|novo"};
}

// Runs change, undo, a surplus undo, redo, and then undo and redo again, checking the database and
// both buttons along the way. The history must start empty, hence the two checks before the
// change.
void TstStorageJanelas::paginaDesfazerRefazer()
{
    QFETCH(QString, operacao);
    QFETCH(QString, desfazer);
    QFETCH(QString, refazer);
    QFETCH(QStringList, depois);
    for (const char* n : {"5511911111111", "5511922222222", "5511933333333"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    const QStringList antes = numerosObs();
    // Whole rows come back, the date and the validation included.
    const QString sqlTudo = QStringLiteral("select * from tbnumeros order by numero");
    // Taken with all columns: a deleted row that came back with a new date or without its
    // validation would pass the number and remark check but fail this one.
    const QStringList antesTudo = consultar(TdtmPrincipal::caminhoBanco(), sqlTudo);
    PaginaNumeros pagina(*m_dtm);
    pagina.resize(1000, 600);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.atualizarStatus();
    QVERIFY(!pagina.btnDesfazerNumeros->isEnabled());
    QVERIFY(!pagina.btnRefazerNumeros->isEnabled());

    alterarPagina(pagina, operacao);
    pagina.atualizarStatus();
    // Must hold for the pending cases too, where nothing has been written yet and the undo first
    // has to write the edit.
    QVERIFY(pagina.btnDesfazerNumeros->isEnabled());
    QVERIFY(!pagina.btnRefazerNumeros->isEnabled());
    // Runs a step by the button or by keys sent to the grid, which is where the shortcuts have to
    // work.
    auto executar = [&](const QString& como, QPushButton* botao) {
        if (como == QStringLiteral("botão"))
            QTest::mouseClick(botao, Qt::LeftButton);
        else
            teclar(pagina.dbgNumeros, como);
    };

    executar(desfazer, pagina.btnDesfazerNumeros);
    QCOMPARE(numerosObs(), antes);
    QCOMPARE(consultar(TdtmPrincipal::caminhoBanco(), sqlTudo), antesTudo);
    QCOMPARE(coluna(pagina.dbgNumeros, "numero").size(), antes.size()); // the grid was re-read
    QVERIFY(!m_dtm->tbNumeros()->editando());
    pagina.atualizarStatus();
    QVERIFY(!pagina.btnDesfazerNumeros->isEnabled());
    QVERIFY(pagina.btnRefazerNumeros->isEnabled());
    // The surplus undo must be ignored, without changing rows or reaching further back than the
    // one recorded step.
    executar(desfazer, pagina.btnDesfazerNumeros); // nothing more to undo
    QCOMPARE(numerosObs(), antes);

    executar(refazer, pagina.btnRefazerNumeros);
    QCOMPARE(numerosObs(), depois);
    QCOMPARE(coluna(pagina.dbgNumeros, "numero").size(), depois.size());
    pagina.atualizarStatus();
    QVERIFY(pagina.btnDesfazerNumeros->isEnabled());
    QVERIFY(!pagina.btnRefazerNumeros->isEnabled());
    // And back and forth again: redoing recorded the step to undo.
    executar(desfazer, pagina.btnDesfazerNumeros);
    QCOMPARE(numerosObs(), antes);
    // The second round shows that undo and redo each leave a step for the other, so the pair can
    // be repeated.
    executar(refazer, pagina.btnRefazerNumeros);
    QCOMPARE(numerosObs(), depois);
    // None of the steps, the surplus undo included, may have raised an error message.
    QCOMPARE(m_msg->textos(2), QStringList{});
}

// Undoes a remark, deletes two rows instead and checks that the remark can no longer be redone
// while the deletion can still be undone.
void TstStorageJanelas::paginaNovaAlteracaoDescartaRefazer()
{
    for (const char* n : {"5511911111111", "5511922222222", "5511933333333"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    PaginaNumeros pagina(*m_dtm);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    alterarPagina(pagina, "obs");
    teclar(pagina.dbgNumeros, "Ctrl+Z");
    QVERIFY(m_dtm->historicoNumeros().podeRefazer());
    // A new change after the undo: the undone one cannot come back.
    alterarPagina(pagina, "excluir");
    QVERIFY(!m_dtm->historicoNumeros().podeRefazer());
    pagina.atualizarStatus();
    QVERIFY(!pagina.btnRefazerNumeros->isEnabled());
    teclar(pagina.dbgNumeros, "Ctrl+Y");
    // Ctrl+Y changes nothing: the one remaining row still has an empty remark.
    QCOMPARE(numerosObs(), QStringList{"5511922222222|"});
    teclar(pagina.dbgNumeros, "Ctrl+Z");
    QCOMPARE(numerosObs(), (QStringList{"5511911111111|", "5511922222222|", "5511933333333|"}));
    // The undone deletion is no longer counted, so passos covers the steps that can be undone, not
    // those waiting to be redone.
    QCOMPARE(m_dtm->historicoNumeros().passos(), 0);
}

void TstStorageJanelas::paginaDesfazerRegistroQueSumiu_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("fora"); // what another statement does meanwhile
    // The step would restore the remark of a row that no longer exists.
    QTest::newRow("editado e apagado") << "obs" << "delete from tbnumeros where numero = '5511922222222'";
    // The step would bring back the first and third numbers, but the third is there again with
    // another remark. The first could return, which makes this the case for all or nothing.
    QTest::newRow("excluído e posto de novo")
        << "excluir" << "insert into tbnumeros (numero, obs) values ('5511933333333', 'de novo')";
}

// Changes the rows behind the history's back and checks that an undo which no longer fits alters
// nothing, raises one error and empties the history in both directions.
void TstStorageJanelas::paginaDesfazerRegistroQueSumiu()
{
    QFETCH(QString, operacao);
    QFETCH(QString, fora);
    for (const char* n : {"5511911111111", "5511922222222", "5511933333333"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    PaginaNumeros pagina(*m_dtm);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    alterarPagina(pagina, operacao);
    QCOMPARE(m_dtm->historicoNumeros().passos(), 1);
    QSqlQuery q(m_dtm->fdConnection());
    QVERIFY(q.exec(fora));
    // Reloads the grid after the outside statement. The step stays recorded through the reload, so
    // it is the undo that has to notice the mismatch.
    m_dtm->tbNumerosAbrir();
    const QStringList antes = numerosObs();
    teclar(pagina.dbgNumeros, "Ctrl+Z");
    // All or nothing: the rows the step could take back stay as they are.
    QCOMPARE(numerosObs(), antes);
    QVERIFY2(m_msg->textos(2).size() == 1, qPrintable(m_msg->textos().join(" / ")));
    QVERIFY2(m_msg->textos(2).constFirst().contains("histórico de alterações foi esvaziado"),
             qPrintable(m_msg->textos(2).constFirst()));
    QVERIFY(!m_dtm->historicoNumeros().podeDesfazer());
    QVERIFY(!m_dtm->historicoNumeros().podeRefazer());
}

// Measures one recorded step and derives budgets from it, so the test does not depend on how many
// bytes a step takes.
void TstStorageJanelas::historicoNumerosNoOrcamento()
{
    for (int i = 1; i <= 4; ++i)
        m_dtm->numeroAdicionar(QString::number(5511911111110 + i));
    m_dtm->tbNumerosAbrir();
    HistoricoRegistros& h = m_dtm->historicoNumeros();
    PaginaNumeros pagina(*m_dtm);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    DatasetOrdenado* ds = m_dtm->dsNumeros();
    // Makes one recorded step: the edit is set in the row and written at once. The remarks used
    // are one character long, which keeps the steps equal in size.
    auto editar = [&](int linha, const QString& texto) {
        QVERIFY(ds->setData(ds->index(linha, ds->colunaCampo("obs")), texto));
        QVERIFY(m_dtm->tbNumeros()->gravarPendentes());
    };
    editar(0, "a");
    const size_t umPasso = h.bytes();
    QVERIFY(umPasso > 0);
    // Room for two such steps: the oldest goes, the newest two stay.
    h.definirOrcamento(2 * umPasso + umPasso / 2);
    editar(1, "b");
    editar(2, "c");
    QCOMPARE(h.passos(), 2);
    QVERIFY(h.bytes() <= h.orcamento());
    teclar(pagina.dbgNumeros, "Ctrl+Z");
    teclar(pagina.dbgNumeros, "Ctrl+Z");
    teclar(pagina.dbgNumeros, "Ctrl+Z");
    // The third Ctrl+Z finds nothing left, so "a" stays while "b" and "c" are taken back.
    QCOMPARE(consultar(TdtmPrincipal::caminhoBanco(), "select obs from tbnumeros order by numero"),
             (QStringList{"a", "", "", ""}));
    // A step bigger than the whole budget is not recorded, and the older
    // ones, which apply to the rows it changed, go with it.
    teclar(pagina.dbgNumeros, "Ctrl+Y");
    // The redo brought "b" back as the only step that can be undone.
    QCOMPARE(h.passos(), 1);
    // Now exactly one single-row step fits. Deleting all four rows makes a step that is larger,
    // and the history is emptied instead of keeping "b", whose row is gone.
    h.definirOrcamento(umPasso);
    dbgSelectAll(pagina.dbgNumeros);
    QTest::mouseClick(pagina.btnExcluirNumeros, Qt::LeftButton);
    QVERIFY(!h.ultimoDesfazivel());
    QVERIFY(!h.podeDesfazer());
    QVERIFY(!h.podeRefazer());
    // The budget limits the history and not the action: the rows are deleted even though this
    // cannot be undone.
    QCOMPARE(numeros(), QStringList{});
}
