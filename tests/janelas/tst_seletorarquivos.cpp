#include "support/modal.h"
#include "gui/dialogos/tfrmfileselect.h"
#include "gui/dialogos/tfrmsalvarfile.h"
#include "support/fakemensagens.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include "platform/pastas.h"
#include "storage/configuracao.h"
#include "storage/tdtmprincipal.h"
#include <QTest>
#include <QTreeWidget>

namespace {

// Only the size and the name matter to the tests, so the content is a run of x. A failed open
// marks the test as failed, but QVERIFY returns from this helper alone and the caller carries on.
void criar(const QString& caminho, int bytes = 10)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// Names come back in display order, so first() and last() reveal the current sort; a caller that
// cares only about which entries are listed must sort the result itself.
QStringList nomes(const QTreeWidget* lv)
{
    QStringList n;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        n << lv->topLevelItem(i)->text(0);
    return n;
}

// The match is exact and case-sensitive, and a name that is not listed gives nullptr. The callers
// dereference the result at once, so they must ask for entries the current listing holds.
QTreeWidgetItem* item(QTreeWidget* lv, const QString& nome)
{
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (lv->topLevelItem(i)->text(0) == nome)
            return lv->topLevelItem(i);
    return nullptr;
}

} // namespace

class TstSeletorArquivos : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Kept without a trailing slash; expected values add their own, while gPath is checked to end
    // in one.
    QString m_pasta;

private slots:
    void initTestCase()
    {
        // A level below the temporary root: fora.txt and nova/pasta are created beside this
        // folder, so its count of six entries holds for the whole run.
        m_pasta = m_tmp.path() + QStringLiteral("/listas");
        QDir().mkpath(m_pasta + QStringLiteral("/sub"));
        criar(m_pasta + QStringLiteral("/clientes.txt"), 2500);
        // The upper-case extension and mixed-case name make the .csv filter and the search for
        // LISTA prove that they ignore case.
        criar(m_pasta + QStringLiteral("/Lista_VIP.CSV"));
        criar(m_pasta + QStringLiteral("/lista2.csv"));
        criar(m_pasta + QStringLiteral("/foto.png"));
        criar(m_pasta + QStringLiteral("/semext"));
        criarFrmFileSelect();
    }

    void listagemEFiltros_data()
    {
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("esperado");
        // The pattern *.* is no literal glob: semext, which has no dot, is expected too. The
        // folder sub appears in each row of this table because the extension and the search narrow
        // files alone.
        QTest::newRow("tudo") << "*.*" << "" << QStringList{"sub", "clientes.txt", "Lista_VIP.CSV", "lista2.csv", "foto.png", "semext"};
        QTest::newRow("vazio") << "" << "" << QStringList{"sub", "clientes.txt", "Lista_VIP.CSV", "lista2.csv", "foto.png", "semext"};
        QTest::newRow("csv") << ".csv" << "" << QStringList{"sub", "Lista_VIP.CSV", "lista2.csv"};
        QTest::newRow("imagens") << "imagens" << "" << QStringList{"sub"};
        QTest::newRow("busca lista") << "*.*" << "LISTA" << QStringList{"sub", "Lista_VIP.CSV", "lista2.csv"};
    }
    void listagemEFiltros()
    {
        QFETCH(QString, extensao);
        QFETCH(QString, busca);
        QFETCH(QStringList, esperado);
        TfrmFileSelect* j = frmFileSelect();
        j->exibirArquivos(m_pasta, extensao, busca, false);
        QStringList obtido = nomes(j->lvArquivos);
        // The sort order is whatever the shared window holds at this point, so both sides are
        // sorted and only the set of names is compared.
        obtido.sort();
        esperado.sort();
        QCOMPARE(obtido, esperado);
        QVERIFY(j->gPath.endsWith(QLatin1Char('/')));
        QCOMPARE(item(j->lvArquivos, QStringLiteral("sub"))->text(2), QStringLiteral("0 KB"));
    }

    void tamanhoEOrdem()
    {
        TfrmFileSelect* j = frmFileSelect();
        // Set before listing, because the order comes from these two fields and an earlier test
        // may have left others.
        j->SortedColumn = 0;
        j->Descending = false;
        j->exibirArquivos(m_pasta, QStringLiteral("*.*"), QString(), false);
        // Sizes are whole kilobytes with a floor of one for a small file: 2500 bytes is 2.44 KB
        // and shows as 2 KB, while the 10 bytes of foto.png show as 1 KB, not 0.
        QCOMPARE(item(j->lvArquivos, QStringLiteral("clientes.txt"))->text(2), QStringLiteral("2 KB"));
        QCOMPARE(item(j->lvArquivos, QStringLiteral("foto.png"))->text(2), QStringLiteral("1 KB"));
        // By name a folder gets no priority: sub sorts after clientes.txt and the others, so it is
        // last here and comes first once the click below reverses the order.
        QCOMPARE(nomes(j->lvArquivos).first(), QStringLiteral("clientes.txt"));
        // Emitting the header's signal stands for a click on the title. Column 0 is already the
        // sorted one, so this flips the direction instead of choosing a column.
        j->lvArquivos->header()->sectionClicked(0);
        QCOMPARE(nomes(j->lvArquivos).first(), QStringLiteral("sub"));
        // Moving to another column starts ascending again, although the name column was just
        // descending: 0 KB for sub comes first and 2 KB for clientes.txt last.
        j->lvArquivos->header()->sectionClicked(2);
        QVERIFY(!j->Descending);
        QCOMPARE(nomes(j->lvArquivos).first(), QStringLiteral("sub"));
        QCOMPARE(nomes(j->lvArquivos).last(), QStringLiteral("clientes.txt"));
        // By date: folders first ascending, last in the default newest first.
        j->lvArquivos->header()->sectionClicked(1);
        QCOMPARE(nomes(j->lvArquivos).first(), QStringLiteral("sub"));
        j->lvArquivos->header()->sectionClicked(1);
        QCOMPARE(nomes(j->lvArquivos).last(), QStringLiteral("sub"));
    }

    void buscaDepoisDeMeioSegundo()
    {
        TfrmFileSelect* j = frmFileSelect();
        j->exibirArquivos(m_pasta, QStringLiteral("*.*"), QString(), false);
        QTest::keyClicks(j->edtFiltro, QStringLiteral("lista"));
        // Right after the typing the list must still be whole, since the search waits for a pause.
        // The next line polls for up to two seconds until three rows are left: sub, Lista_VIP.CSV
        // and lista2.csv.
        QCOMPARE(j->lvArquivos->topLevelItemCount(), 6);
        QTRY_COMPARE_WITH_TIMEOUT(j->lvArquivos->topLevelItemCount(), 3, 2000);
        QCOMPARE(j->gFiltro, QStringLiteral("lista"));
        // The window is shared, so text left in the box would still be there for the next test.
        j->edtFiltro->clear();
    }

    void selecaoSimples_data()
    {
        QTest::addColumn<QString>("escolher");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("arquivo") << "clientes.txt" << "/clientes.txt";
        // In single selection, OK with nothing chosen returns the open folder with its slash.
        // Choosing a folder gives the same: the result is the folder being shown, not sub.
        QTest::newRow("nada") << "" << "/";
        QTest::newRow("pasta") << "sub" << "/";
    }
    void selecaoSimples()
    {
        QFETCH(QString, escolher);
        QFETCH(QString, esperado);
        // Must be registered before getFileSelect, which does not return until the dialog closes.
        // A QVERIFY that fails in here leaves just the lambda, so the click on OK is skipped.
        quandoAbrir([escolher](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            QVERIFY(j);
            QVERIFY(j->edtSelected->isVisible());
            if (!escolher.isEmpty())
                item(j->lvArquivos, escolher)->setSelected(true);
            j->btnOk->click();
        });
        QCOMPARE(frmFileSelect()->getFileSelect(m_pasta, QStringLiteral("*.*"), QString(), false), m_pasta + esperado);
        QVERIFY(!frmFileSelect()->isVisible());
    }

    void selecaoMultipla_data()
    {
        QTest::addColumn<QStringList>("escolher");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("dois") << QStringList{"clientes.txt", "lista2.csv"} << QStringList{"clientes.txt", "lista2.csv"};
        // Multiple selection differs from single: nothing chosen gives an empty string instead of
        // the folder, and a chosen folder is returned like a file, as the next row shows.
        QTest::newRow("nenhum") << QStringList{} << QStringList{};
        QTest::newRow("pasta") << QStringList{"sub"} << QStringList{"sub"};
    }
    void selecaoMultipla()
    {
        QFETCH(QStringList, escolher);
        QFETCH(QStringList, esperado);
        quandoAbrir([escolher](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            // The box with the selected name belongs to single selection; here the ticks show the
            // choice.
            QVERIFY(!j->edtSelected->isVisible());
            for (const QString& n : escolher)
                item(j->lvArquivos, n)->setSelected(true);
            j->btnOk->click();
        });
        const QString r = frmFileSelect()->getFileSelect(m_pasta, QStringLiteral("*.*"), QString(), true);
        // Splitting an empty string would give a list with one empty entry, not an empty list, so
        // that case is handled apart. A separator after the last path would also show up as an
        // extra entry and fail the comparison.
        QStringList obtido = r.isEmpty() ? QStringList() : r.split(QStringLiteral("\r\n"));
        QStringList previsto;
        for (const QString& n : esperado)
            previsto << m_pasta + QLatin1Char('/') + n;
        obtido.sort();
        previsto.sort();
        QCOMPARE(obtido, previsto);
    }

    // Selecting again the entry that was selected last unticks it.
    void selecionarDeNovoDesmarca()
    {
        TfrmFileSelect* j = frmFileSelect();
        j->exibirArquivos(m_pasta, QStringLiteral("*.*"), QString(), true);
        QTreeWidgetItem* a = item(j->lvArquivos, QStringLiteral("clientes.txt"));
        a->setSelected(true);
        QCOMPARE(a->checkState(0), Qt::Checked);
        // Stands for the second choice of the same entry: the tick has to follow the selection in
        // both directions.
        a->setSelected(false);
        QCOMPARE(a->checkState(0), Qt::Unchecked);
    }

    // Sorting by a title must leave the chosen entries chosen: the marks in
    // multiple selection, the name in single selection.
    void ordenarMantemEscolha_data()
    {
        QTest::addColumn<bool>("multipla");
        QTest::newRow("múltipla") << true;
        QTest::newRow("simples") << false;
    }
    void ordenarMantemEscolha()
    {
        QFETCH(bool, multipla);
        bool selecionado = false;
        Qt::CheckState marca = Qt::Unchecked;
        QString nome;
        // Captured by reference so the state can be read while the dialog is open and checked
        // after the call returns; the locals outlive it because getFileSelect blocks.
        quandoAbrir([&](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            QTreeWidgetItem* a = item(j->lvArquivos, QStringLiteral("clientes.txt"));
            a->setSelected(true);
            // The item pointer is used again after both sorts, so sorting has to move the existing
            // rows; a rebuilt list would leave it dangling.
            j->lvArquivos->header()->sectionClicked(0);
            j->lvArquivos->header()->sectionClicked(2);
            selecionado = a->isSelected();
            marca = a->checkState(0);
            nome = j->edtSelected->text();
            j->btnOk->click();
        });
        const QString r = frmFileSelect()->getFileSelect(m_pasta, QStringLiteral("*.*"), QString(), multipla);
        QVERIFY(selecionado);
        if (multipla)
            QCOMPARE(marca, Qt::Checked);
        else
            QCOMPARE(nome, QStringLiteral("clientes.txt"));
        QCOMPARE(r, m_pasta + QStringLiteral("/clientes.txt"));
    }

    void cancelarDaVazio()
    {
        quandoAbrir([](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            // Something is chosen first, so the empty result proves that cancelling discards the
            // choice. OK without a choice would have returned the folder.
            item(j->lvArquivos, QStringLiteral("clientes.txt"))->setSelected(true);
            j->btnCancelar->click();
        });
        QCOMPARE(frmFileSelect()->getFileSelect(m_pasta, QStringLiteral("*.*"), QString(), false), QString());
    }

    void navegarPastas()
    {
        TfrmFileSelect* j = frmFileSelect();
        j->exibirArquivos(m_pasta, QStringLiteral("*.*"), QString(), false);
        j->lvArquivos->itemDoubleClicked(item(j->lvArquivos, QStringLiteral("sub")), 0);
        QCOMPARE(j->gPath, m_pasta + QStringLiteral("/sub/"));
        j->btnSubir->click();
        QCOMPARE(j->gPath, m_pasta + QStringLiteral("/"));
        // Has to be alive before Enter is pressed, so that the warning for the bad path is
        // recorded here.
        FakeMensagens msgs;
        j->edtCaminho->setText(m_pasta + QStringLiteral("/nao-existe"));
        QTest::keyClick(j->edtCaminho, Qt::Key_Return);
        QCOMPARE(msgs.textos(2), QStringList{QStringLiteral("Assim fica meio difícil... É necessário colocar um caminho de pasta válido")});
        // A rejected path leaves both the folder and its six rows as they were. Typing a missing
        // folder does not create it, unlike passing one to exibirArquivos, which
        // pastaInexistenteECriada covers.
        QCOMPARE(j->gPath, m_pasta + QStringLiteral("/"));
        QCOMPARE(j->lvArquivos->topLevelItemCount(), 6);
    }

    // On the shown window Enter reaches the dialog too: no icon button may
    // take it as the default and undo the folder just typed.
    void enterNaJanelaVisivel()
    {
        TfrmFileSelect* j = frmFileSelect();
        j->exibirArquivos(m_pasta, QStringLiteral("*.*"), QString(), false);
        j->show();
        QVERIFY(QTest::qWaitForWindowExposed(j));
        j->activateWindow();
        j->edtCaminho->setFocus();
        j->edtCaminho->setText(m_pasta + QStringLiteral("/sub/"));
        QTest::keyClick(j->edtCaminho, Qt::Key_Return);
        // The results are copied and the window hidden before any check, because a failing
        // QCOMPARE returns at once and would leave the shared window open for the tests that
        // follow.
        const QString pasta = j->gPath;
        const bool aberta = j->isVisible();
        j->hide();
        QCOMPARE(pasta, m_pasta + QStringLiteral("/sub/"));
        QVERIFY(aberta);
    }

    void pastaInexistenteECriada()
    {
        const QString nova = m_tmp.path() + QStringLiteral("/nova/pasta");
        frmFileSelect()->exibirArquivos(nova, QStringLiteral("*.*"), QString(), false);
        // Neither nova nor pasta existed, so the whole chain is created and the new folder lists
        // no rows.
        QVERIFY(QFileInfo(nova).isDir());
        QCOMPARE(frmFileSelect()->lvArquivos->topLevelItemCount(), 0);
    }

    // The dialog opens ready to type the name.
    void salvarComoDigitaONome()
    {
        quandoAbrir([](QWidget* w) {
            // The keys go to whichever widget has the focus, not to edtNome by name; that is what
            // proves where the dialog puts the cursor.
            if (QTest::qWaitForWindowActive(w) && QApplication::focusWidget()) {
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("contatos"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            // Runs if the typing did not close the dialog. Without Escape the blocking call would
            // never return; with it the test simply fails on the result.
            if (w->isVisible())
                QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(TfrmSalvarFile::getFileSave(QStringLiteral("/tmp/x/"), QString(), QStringLiteral(".txt")),
                 QStringLiteral("/tmp/x/contatos.txt"));
    }

    void salvarComo_data()
    {
        QTest::addColumn<QString>("pastaPadrao");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("esperado");
        const QString txt = QStringLiteral(".txt"), html = QStringLiteral(".html"), xlsx = QStringLiteral(".xlsx");
        QTest::newRow("sem barra") << "/tmp/x" << "" << "contatos" << txt << true << "/tmp/x/contatos.txt";
        QTest::newRow("já com extensão") << "/tmp/x/" << "" << "contatos.txt" << txt << true << "/tmp/x/contatos.txt";
        QTest::newRow("extensão maiúscula") << "/tmp/x/" << "" << "contatos.TXT" << txt << true << "/tmp/x/contatos.TXT.txt";
        QTest::newRow("nome vazio") << "/tmp/x" << "" << "" << txt << true << "";
        QTest::newRow("cancelado") << "/tmp/x" << "" << "contatos" << txt << false << "";
        QTest::newRow("pasta com marcação") << "/tmp/<b>x</b>" << "" << "contatos" << txt << true
                                            << "/tmp/<b>x</b>/contatos.txt";
        QTest::newRow("arquivo atual") << "/tmp/x" << "/home/u/listas/velha.txt" << "" << txt << true
                                       << "/home/u/listas/velha.txt";
        // A text file may be a .csv, an HTML page a .htm; a workbook is a workbook.
        QTest::newRow("csv em texto") << "/tmp/x/" << "" << "lista.csv" << txt << true << "/tmp/x/lista.csv";
        QTest::newRow("htm em HTML") << "/tmp/x/" << "" << "x.htm" << html << true << "/tmp/x/x.htm";
        QTest::newRow("html sem extensão") << "/tmp/x/" << "" << "x" << html << true << "/tmp/x/x.html";
        QTest::newRow("txt em HTML") << "/tmp/x/" << "" << "x.txt" << html << true << "/tmp/x/x.txt.html";
        QTest::newRow("csv em planilha") << "/tmp/x/" << "" << "x.csv" << xlsx << true << "/tmp/x/x.csv.xlsx";
        // A whole path typed in the name box is used as it is.
        QTest::newRow("caminho completo") << "/tmp/outra" << "" << "/home/ana/listas/x.csv" << txt << true
                                          << "/home/ana/listas/x.csv";
        QTest::newRow("caminho completo sem extensão") << "/tmp/outra" << "" << "/home/ana/listas/x" << txt << true
                                                       << "/home/ana/listas/x.txt";
    }
    void salvarComo()
    {
        QFETCH(QString, pastaPadrao);
        QFETCH(QString, arquivo);
        QFETCH(QString, nome);
        QFETCH(QString, extensao);
        QFETCH(bool, ok);
        QFETCH(QString, esperado);
        quandoAbrir([=](QWidget* w) {
            auto* d = qobject_cast<TfrmSalvarFile*>(w);
            QVERIFY(d);
            QVERIFY(d->pnPasta->text().endsWith(QLatin1Char('/')));
            // A folder name is shown as written, never rendered as markup.
            QVERIFY(d->pnPasta->sizeHint().width() >= d->pnPasta->fontMetrics().horizontalAdvance(d->pnPasta->text()));
            if (arquivo.isEmpty()) {
                QCOMPARE(d->edtNome->text(), QString());
                d->edtNome->setText(nome);
            }
            if (ok)
                QTest::keyClick(d->edtNome, Qt::Key_Return);
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(TfrmSalvarFile::getFileSave(pastaPadrao, arquivo, extensao), esperado);
    }

    // The chooser opens where the last call from the same start folder
    // ended; a typed full path of a file opens that file. Last in the class:
    // they change where the next call opens.
    void lembraAUltimaPasta()
    {
        quandoAbrir([](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            j->lvArquivos->itemDoubleClicked(item(j->lvArquivos, QStringLiteral("sub")), 0);
            j->btnOk->click();
        });
        QCOMPARE(frmFileSelect()->getFileSelect(m_pasta, QStringLiteral("*.*"), QString(), false),
                 m_pasta + QStringLiteral("/sub/"));
        QString aberta;
        // Records the folder the chooser opened in, then cancels; the return value of the call
        // below is of no interest.
        quandoAbrir([&aberta](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            aberta = j->gPath;
            j->btnCancelar->click();
        });
        frmFileSelect()->getFileSelect(m_pasta, QStringLiteral("*.*"), QString(), false);
        QCOMPARE(aberta, m_pasta + QStringLiteral("/sub/"));
        // Another start folder keeps its own.
        quandoAbrir([&aberta](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            aberta = j->gPath;
            j->btnCancelar->click();
        });
        // The memory is kept per start folder: this call starts from the temporary root and must
        // open there, not in sub.
        frmFileSelect()->getFileSelect(m_tmp.path(), QStringLiteral("*.*"), QString(), false);
        QCOMPARE(aberta, m_tmp.path() + QStringLiteral("/"));
    }

    // The next run opens where the last one left off: the folder is kept
    // in the settings, not only in the window.
    void lembraAPastaEntreExecucoes()
    {
        QTemporaryDir programa;
        definirPastaPrograma(programa.path());
        TdtmPrincipal banco;
        const QString inicio = m_tmp.path() + QStringLiteral("/entre");
        QDir().mkpath(inicio + QStringLiteral("/escolhida"));
        {
            TfrmFileSelect primeira;
            quandoAbrir([](QWidget* w) {
                auto* j = qobject_cast<TfrmFileSelect*>(w);
                j->lvArquivos->itemDoubleClicked(item(j->lvArquivos, QStringLiteral("escolhida")), 0);
                j->btnOk->click();
            });
            QCOMPARE(primeira.getFileSelect(inicio, QStringLiteral("*.*"), QString(), false),
                     inicio + QStringLiteral("/escolhida/"));
        }
        TfrmFileSelect outraExecucao;
        QString aberta;
        quandoAbrir([&aberta](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            aberta = j->gPath;
            j->btnCancelar->click();
        });
        outraExecucao.getFileSelect(inicio, QStringLiteral("*.*"), QString(), false);
        QCOMPARE(aberta, inicio + QStringLiteral("/escolhida/"));
        QCOMPARE(getConfigOuPadrao(QStringLiteral("seletor de arquivos"), inicio, QString()),
                 inicio + QStringLiteral("/escolhida/"));
    }

    void caminhoDeArquivoDigitado_data()
    {
        QTest::addColumn<bool>("multipla");
        QTest::newRow("simples") << false;
        QTest::newRow("múltipla") << true;
    }
    void caminhoDeArquivoDigitado()
    {
        QFETCH(bool, multipla);
        const QString fora = m_tmp.path() + QStringLiteral("/fora.txt");
        criar(fora);
        quandoAbrir([fora](QWidget* w) {
            auto* j = qobject_cast<TfrmFileSelect*>(w);
            // The leading blank checks that the typed path is trimmed. The file lies outside the
            // start folder, so the result can come only from the typed path.
            j->edtCaminho->setText(QStringLiteral(" ") + fora);
            QTest::keyClick(j->edtCaminho, Qt::Key_Return);
            // If Enter did not accept the file, cancelling lets the blocking call return an empty
            // string, and the comparison fails instead of hanging.
            if (j->isVisible())
                j->btnCancelar->click();
        });
        QCOMPARE(frmFileSelect()->getFileSelect(m_pasta, QStringLiteral("*.*"), QString(), multipla), fora);
    }
};

// Widgets need a full QApplication, which this main creates; the moc include below is required
// because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TstSeletorArquivos)
#include "tst_seletorarquivos.moc"
