/*
 * Tests the record editor TfrmEdit against a Grade held in memory. Each test fills the grid, hands
 * it to the editor through gGrid, picks a row with gLinha or asks for a new one with gNovo, and
 * only then calls exibirRegistro, which builds gMemos, pairs of column title and text field. Row 0
 * of the grid holds the titles, so records start at row 1, and cell coordinates are given as
 * column, then row. A cell keeps a line break as the marker [enter], while the field shows a real
 * one.
 */
#include "gui/table/tfrmedit.h"
#include "support/gradeteste.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TstEditor : public QObject {
    Q_OBJECT
private slots:
    void marcadorEnter_data()
    {
        QTest::addColumn<QString>("celula");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("minúscula") << "a[enter]b" << "a\nb" << "a[enter]b";
        // The marker is read in either case but written back in lower case, so saving an untouched
        // "a[ENTER]b" changes the cell to "a[enter]b".
        QTest::newRow("maiúscula") << "a[ENTER]b" << "a\nb" << "a[enter]b";
        QTest::newRow("sem") << "simples" << "simples" << "simples";
    }
    void marcadorEnter()
    {
        QFETCH(QString, celula);
        QFETCH(QString, campo);
        QFETCH(QString, gravado);
        Grade g;
        preencherCelulas(g, {{"nome", "obs", "whatsapp"}, {"Ana", celula, "5511999990000"}, {"Bia", "x", "5511"}});
        g.setCelulaAtual(1, 1);
        // The editor deletes itself when it closes, so it lives on the heap and the QPointer
        // turning null is the sign that the save finished.
        QPointer<TfrmEdit> e = new TfrmEdit;
        e->gGrid = &g;
        e->gLinha = 1;
        e->exibirRegistro();
        e->show();
        QCOMPARE(e->gMemos.size(), 3);
        QCOMPARE(e->gMemos[1].first, QStringLiteral("obs"));
        QCOMPARE(e->gMemos[1].second->toPlainText(), campo);
        // Some platforms give no window the focus during a test run; having no focus widget at all
        // is accepted for that reason.
        QVERIFY(e->gMemos[1].second->hasFocus() || QApplication::focusWidget() == nullptr);
        e->btnSalvar->click();
        QTRY_VERIFY(e.isNull());
        QCOMPARE(g.linha(1), (QStringList{"Ana", gravado, "5511999990000"}));
        QCOMPARE(g.linha(2), (QStringList{"Bia", "x", "5511"}));
        QCOMPARE(g.rowCount(), 3);
    }

    void novaLinha_data()
    {
        QTest::addColumn<bool>("vazia");
        QTest::addColumn<int>("linhas");
        // The single blank row under the title is reused for the new record, so the count stays at
        // 2. With two filled rows the record is appended, and 3 rows become 4.
        QTest::newRow("tabela vazia") << true << 2;
        QTest::newRow("com dados") << false << 4;
    }
    void novaLinha()
    {
        QFETCH(bool, vazia);
        QFETCH(int, linhas);
        Grade g;
        if (vazia)
            preencherCelulas(g, {{"whatsapp"}, {""}});
        else
            preencherCelulas(g, {{"whatsapp"}, {"1"}, {"2"}});
        auto* e = new TfrmEdit;
        e->gGrid = &g;
        e->gNovo = true;
        e->exibirRegistro();
        e->gMemos[0].second->setPlainText(QStringLiteral("5511"));
        e->salvarRegistro();
        e->close();
        QCOMPARE(g.rowCount(), linhas);
        QCOMPARE(g.celula(0, linhas - 1), QStringLiteral("5511"));
        QCOMPARE(g.row(), linhas - 1);
        QCOMPARE(g.col(), 0);
    }

    void tamanhoDoCampo_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("altura");
        // The height depends on the length of the text: up to 100 characters give 24, 101 to 249
        // give 100, and 250 gives 200. A line break lifts even a short text to 100.
        QTest::newRow("100") << QString(100, 'a') << 24;
        QTest::newRow("101") << QString(101, 'a') << 100;
        QTest::newRow("quebra") << "a[enter]b" << 100;
        QTest::newRow("249") << QString(249, 'a') << 100;
        QTest::newRow("250") << QString(250, 'a') << 200;
    }
    void tamanhoDoCampo()
    {
        QFETCH(QString, valor);
        QFETCH(int, altura);
        Grade g;
        preencherCelulas(g, {{"obs"}, {valor}});
        TfrmEdit e;
        // This editor is on the stack, so it must not delete itself on close.
        e.setAttribute(Qt::WA_DeleteOnClose, false);
        e.gGrid = &g;
        e.gLinha = 1;
        e.exibirRegistro();
        QCOMPARE(e.gMemos[0].second->height(), altura);
        QCOMPARE(e.gMemos[0].second->parentWidget()->height(), altura + 11);
    }

    void tituloComMarcacao()
    {
        // Column titles come from the file: markup in them is shown as written.
        Grade g;
        preencherCelulas(g, {{"<b>nome</b>", "obs"}, {"Ana", "x"}});
        TfrmEdit e;
        e.setAttribute(Qt::WA_DeleteOnClose, false);
        e.gGrid = &g;
        e.gLinha = 1;
        e.exibirRegistro();
        auto* rotulo = e.gMemos[0].second->parentWidget()->findChild<QLabel*>();
        QVERIFY(rotulo);
        QCOMPARE(rotulo->text(), QStringLiteral("<b>nome</b>:"));
        // text() returns the raw string even when a label renders markup, so the width is the real
        // check: rendered tags would take no room and the hint would be narrower than the written
        // characters.
        QVERIFY(rotulo->sizeHint().width() >= rotulo->fontMetrics().horizontalAdvance(rotulo->text()));
    }

    void teclas()
    {
        Grade g;
        preencherCelulas(g, {{"nome", "obs"}, {"Ana", "x"}});
        g.setCelulaAtual(1, 1);
        QPointer<TfrmEdit> e = new TfrmEdit;
        e->gGrid = &g;
        e->gLinha = 1;
        e->exibirRegistro();
        e->show();
        QPlainTextEdit* obs = e->gMemos[1].second;
        obs->setPlainText(QStringLiteral("linha1"));
        obs->moveCursor(QTextCursor::End);
        // Shift+Return adds a line break to the field, while Return alone saves and closes the
        // editor.
        QTest::keyClick(obs, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(obs, QStringLiteral("linha2"));
        QVERIFY(!e.isNull());
        QCOMPARE(obs->toPlainText(), QStringLiteral("linha1\nlinha2"));
        QTest::keyClick(obs, Qt::Key_Return);
        QTRY_VERIFY(e.isNull());
        QCOMPARE(g.celula(1, 1), QStringLiteral("linha1[enter]linha2"));

        e = new TfrmEdit;
        e->gGrid = &g;
        e->gLinha = 1;
        e->exibirRegistro();
        e->show();
        // Escape closes without saving: the changed text must not reach the cell, which still
        // reads "Ana".
        e->gMemos[0].second->setPlainText(QStringLiteral("mudado"));
        QTest::keyClick(e->gMemos[0].second, Qt::Key_Escape);
        QTRY_VERIFY(e.isNull());
        QCOMPARE(g.celula(0, 1), QStringLiteral("Ana"));
    }
};

QTEST_MAIN(TstEditor)
#include "tst_editor.moc"
