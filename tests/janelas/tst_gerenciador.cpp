/*
 * Drives a TfrmWhatsBasic window through its buttons, keys, title clicks and close requests, and
 * checks what reaches the list behind it. The framework runs init() and cleanup() around each test
 * function and each data row, so a test starts from a shown window with a title row and one
 * contact, unedited and with no undo history. Questions and file choices are answered by a fake: a
 * test queues its answers with responder(), in the order they will be asked, before the gesture
 * that asks. The checks then read the grid, gEditou and gGridFile, and the labels and buttons that
 * follow from them.
 */
#include "base/ocupado.h"
#include "support/arquivoteste.h"
#include "support/gradeteste.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "platform/pastas.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "table/clnegoffice.h"
#include "app/tform1.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QAction>
#include <QClipboard>
#include <QPointer>
#include <QHeaderView>
#include <QMenu>
#include <QImage>
#include <QColor>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "gui/table/gradetabela.h"
#include "gui/table/tfrmedit.h"

namespace {
// Searches the application's top-level windows, because the tests hold no pointer to the editor.
// Hidden ones are skipped, so an editor already closed but not yet deleted is not found again.
// Gives null when none is showing.
TfrmEdit* findEditor()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<TfrmEdit*>(t); e && e->isVisible())
            return e;
    return nullptr;
}
// The loop ends because a closed editor becomes invisible and findEditor() no longer returns it;
// it relies on close() being accepted.
void closeEditors()
{
    while (TfrmEdit* e = findEditor())
        e->close();
    QApplication::processEvents();
}
} // namespace

namespace {

// Reads without text translation, so "\r\n" survives for the tests that split on it. A file that
// cannot be opened gives an empty string, the same as an empty file, so callers compare with text
// that is not empty.
QString ler(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The temporary folder lasts for the whole run while the window and the fakes are renewed for each
// test. Files written by one test are therefore still there for the next, which is why tests use
// names of their own or remove the target first.
class TstGerenciador : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    FakeProgresso* m_prog = nullptr;
    FakeMensagens* m_msgs = nullptr;
    // Owned by the test and deleted in cleanup(). A test that destroys it earlier must set it to
    // null or to a new window, or it would be deleted twice.
    TfrmWhatsBasic* w = nullptr;

private slots:
    void initTestCase() { definirPastaPrograma(m_tmp.path()); }
    void init()
    {
        // The fakes are not handed to the window, so they are put in place before it is built, and
        // cleanup() removes them only after it is gone.
        m_prog = new FakeProgresso;
        m_msgs = new FakeMensagens;
        w = new TfrmWhatsBasic;
        w->show();
        preencherCelulas(w->lista().gridDados, {{"nome", "whatsapp"}, {"Ana", "5511900000001"}});
        // As if just opened: the fixture's own writes are no user edit.
        w->lista().gEditou = false;
        w->lista().gDesfazer.limpar();
        // The flags above were set behind the window's back; this brings the labels and buttons
        // into line with them.
        w->showStatus();
    }
    void cleanup()
    {
        // Destroying the window is not a close request, so a list left edited by the test asks
        // nothing here.
        delete w;
        // An answer still queued means a question the test expected was never asked.
        QCOMPARE(m_msgs->pendentes(), 0);
        delete m_msgs;
        delete m_prog;
    }

    // Whoever holds the list busy (an action of another window working on
    // it) holds its manager too: a close asks to cancel first, and neither
    // "Nova" nor a dropped file replaces the table meanwhile.
    void listaOcupadaSeguraOGerenciador_data()
    {
        QTest::addColumn<QString>("gesto");
        QTest::newRow("fechar") << QStringLiteral("fechar");
        QTest::newRow("nova") << QStringLiteral("nova");
        QTest::newRow("arrastar") << QStringLiteral("arrastar");
        // This name is not compared in the test: it is the final else, so a mistyped row name
        // would run the key gesture too.
        QTest::newRow("tecla") << QStringLiteral("tecla");
    }
    // Makes the same gesture twice: first while a guard holds the list, when nothing may change,
    // then after the guard is gone, when it must work. The second half shows that the first was
    // refused because of the guard and not for another reason.
    void listaOcupadaSeguraOGerenciador()
    {
        QFETCH(QString, gesto);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("outra.txt"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("nome\twhatsapp\nBia\t5511900000002\n");
        }
        const QStringList antes = textoLinhas(w->lista().gridDados);
        // Cells are given as column, row, so (0, 1) is "Ana". The view is synchronised after the
        // grid's cursor moves so that the key acts on that cell, and events are run so that a
        // delayed deletion would show in the comparison that follows.
        auto apagarCelulaAtual = [this] {
            w->lista().gridDados.setCelulaAtual(0, 1);
            w->gradeView->sincronizar();
            w->gradeView->setFocus();
            QTest::keyClick(w->gradeView, Qt::Key_Delete);
            QCoreApplication::processEvents();
        };
        {
            // Holds the list until the end of this block; the closing brace is what frees it for
            // the second half.
            GuardaOcupado guarda({&w->lista()});
            QVERIFY(w->lista().ocupada());
            if (gesto == QLatin1String("fechar")) {
                // 7 is "não": the work is not cancelled, so the window has to stay open.
                m_msgs->responder(7);
                w->close();
                QVERIFY(w->isVisible());
                QCOMPARE(m_msgs->textos(4), QStringList{QStringLiteral("Deseja cancelar esse processamento?")});
            } else if (gesto == QLatin1String("nova")) {
                w->btnNova->click();
            } else if (gesto == QLatin1String("arrastar")) {
                QVERIFY(!w->carregarArquivoArrastado(arquivo));
            } else {
                apagarCelulaAtual();
            }
            QCOMPARE(textoLinhas(w->lista().gridDados), antes);
            // A refused drop must not leave its file name behind either; the list had none at the
            // start.
            QVERIFY(w->lista().gGridFile.isEmpty());
        }
        // Free again, the same gesture goes through.
        if (gesto == QLatin1String("fechar")) {
            // No answer is queued: the list is free and was not edited, so closing has nothing to
            // ask.
            w->close();
            QVERIFY(!w->isVisible());
        } else if (gesto == QLatin1String("nova")) {
            w->btnNova->click();
            // The row count alone proves nothing, since the list had two rows before as well. The
            // empty cell where "Ana" stood does.
            QCOMPARE(w->lista().gridDados.rowCount(), 2);
            QVERIFY(w->lista().gridDados.celulaVazia(0, 1));
        } else if (gesto == QLatin1String("arrastar")) {
            QVERIFY(w->carregarArquivoArrastado(arquivo));
            QCOMPARE(w->lista().gGridFile, arquivo);
        } else {
            apagarCelulaAtual();
            // Waits, because the key's effect may reach the grid only in a later turn of the event
            // loop.
            QTRY_VERIFY(w->lista().gridDados.celulaVazia(0, 1));
        }
        // The one question is the cancel request of the busy close. The other gestures are refused
        // without asking.
        QCOMPARE(m_msgs->textos(4).size(), gesto == QLatin1String("fechar") ? 1 : 0);
    }

    void nova_data()
    {
        QTest::addColumn<bool>("editou");
        QTest::addColumn<int>("resposta"); // 0 = no question expected
        QTest::addColumn<bool>("zerada");
        // In these tests 6 is the "sim" that goes ahead and 7 the "não" that gives up.
        QTest::newRow("editada, não") << true << 7 << false;
        QTest::newRow("editada, sim") << true << 6 << true;
        QTest::newRow("sem alterações") << false << 0 << true;
    }
    void nova()
    {
        QFETCH(bool, editou);
        QFETCH(int, resposta);
        QFETCH(bool, zerada);
        w->lista().gEditou = editou;
        // Only a name for the window to keep or drop; the file does not have to exist.
        w->lista().gGridFile = QStringLiteral("/x/lista.txt");
        if (resposta)
            m_msgs->responder(resposta);
        w->btnNova->click();
        if (resposta)
            QCOMPARE(m_msgs->textos(4), QStringList{QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")});
        if (zerada) {
            // A cleared table is not empty: it keeps the title row, with the single title
            // "whatsapp", and one blank row to type in.
            QCOMPARE(w->lista().gridDados.rowCount(), 2);
            QCOMPARE(w->lista().gridDados.colCount(), 1);
            QCOMPARE(w->lista().gridDados.celula(0, 0), QStringLiteral("whatsapp"));
        } else {
            QCOMPARE(w->lista().gridDados.linha(1), (QStringList{"Ana", "5511900000001"}));
        }
        // A new list has nothing unsaved and no file yet: "Salvar" must not
        // propose the previous list's file for it.
        QCOMPARE(w->lista().gEditou, zerada ? false : editou);
        QCOMPARE(w->lista().gGridFile, zerada ? QString() : QStringLiteral("/x/lista.txt"));
    }

    void abrirUmArquivoNaTabelaEditada()
    {
        // No title row in this file, so both lines are contacts and land at grid rows 2 and 3,
        // below "Ana" at row 1.
        const QString arq = escreverArquivo(m_tmp.filePath(QStringLiteral("um.txt")), "Bia;5511900000002\r\nCaio;5511900000003\r\n");
        w->lista().gEditou = true;
        // Two answers for one click: first the agreement to add to the existing data, then the
        // file chosen. Swapped, each would go to the wrong request.
        m_msgs->responder(6);
        m_msgs->responder(arq);
        w->btnAbrir->click();
        QCOMPARE(m_msgs->textos(4).size(), 1);
        QVERIFY(m_msgs->textos(4).first().startsWith(QStringLiteral("Já existem dados na tabela atual.")));
        QCOMPARE(w->lista().gridDados.celula(0, 1), QStringLiteral("Ana"));
        QCOMPARE(w->lista().gridDados.celula(0, 2), QStringLiteral("Bia"));
        QCOMPARE(w->lista().gridDados.celula(1, 3), QStringLiteral("5511900000003"));
        // Opening a single file makes it the list's file even when its rows were appended; opening
        // several leaves the list with none, as abrirVariosArquivos() checks.
        QCOMPARE(w->lista().gGridFile, arq);
        QCOMPARE(w->lbArquivo->text(), QStringLiteral("Arquivo: ") + arq);
        QCOMPARE(w->lbEditouGrid->text(), QStringLiteral("Sim"));
        // The cursor goes to the first contact of the whole table, not to the first appended row,
        // which is 2.
        QCOMPARE(w->lista().gridDados.row(), 1);
        // Covers the columns added while loading too: a column without a title would fail here.
        for (int c = 0; c < w->lista().gridDados.colCount(); ++c)
            QVERIFY(!w->lista().gridDados.celula(c, 0).trimmed().isEmpty());
    }

    // The table is out of sight while a file loads into it, and back, shown
    // and up to date, when the load ends.
    void tabelaOcultaEnquantoAbre()
    {
        QByteArray conteudo;
        // Enough lines for the load to report progress at least once while it runs.
        for (int i = 0; i < 3000; ++i)
            conteudo += "Bia " + QByteArray::number(i) + ";55119" + QByteArray::number(i) + "\r\n";
        const QString arq = escreverArquivo(m_tmp.filePath(QStringLiteral("grande.txt")), conteudo);
        QVERIFY(w->gradeView->isVisible());
        int passos = 0;
        int visivel = 0;
        // Called during the load, inside the click below, which is the only time the table's
        // hidden state can be seen. It holds references to the two counters, so no load may run
        // after this function returns.
        m_prog->aoPassar = [&](int) {
            ++passos;
            if (w->gradeView->isVisible())
                ++visivel;
        };
        m_msgs->responder(arq);
        w->btnAbrir->click();
        // Without this check a load that reported no progress would leave visivel at 0 and pass
        // without testing anything.
        QVERIFY(passos > 0);
        QCOMPARE(visivel, 0);
        QVERIFY(w->gradeView->isVisible());
        // 3000 loaded rows plus "Ana". The view's model leaves out the title row, which is shown
        // as the header, so the grid itself has one row more.
        QCOMPARE(w->gradeView->model()->rowCount(), 3001);
    }

    void abrirRecusadoNaoMexe()
    {
        w->lista().gEditou = true;
        // Only the refusal is queued and no path, because the question comes before the choice of
        // a file.
        m_msgs->responder(7);
        w->btnAbrir->click();
        QCOMPARE(w->lista().gridDados.rowCount(), 2);
        QCOMPARE(w->lista().gridDados.celula(0, 1), QStringLiteral("Ana"));
    }

    void abrirVariosArquivos()
    {
        const QString a = escreverArquivo(m_tmp.filePath(QStringLiteral("a.txt")), "Bia;1\r\n");
        const QString b = escreverArquivo(m_tmp.filePath(QStringLiteral("b.txt")), "Caio;2\r\n");
        // An old name is set so that the check below shows it being cleared, not merely absent.
        w->lista().gGridFile = QStringLiteral("/x/velho.txt");
        // A choice of several files arrives as one text with a path per line.
        m_msgs->responder(a + QStringLiteral("\r\n") + b);
        w->btnAbrir->click();
        // Rows from two files belong to neither, so the list has no file of its own and counts as
        // edited.
        QCOMPARE(w->lista().gGridFile, QString());
        QCOMPARE(w->lista().gridDados.rowCount(), 4);
        QCOMPARE(w->lista().gridDados.celula(0, 2), QStringLiteral("Bia"));
        QCOMPARE(w->lista().gridDados.celula(0, 3), QStringLiteral("Caio"));
        QVERIFY(w->lista().gEditou);
    }

    void abrirNadaEscolhido()
    {
        // An empty answer is a file choice in which nothing was picked.
        m_msgs->responder(QString());
        w->btnAbrir->click();
        QCOMPARE(w->lista().gridDados.rowCount(), 2);
        QVERIFY(!w->lista().gEditou);
    }

    // A file with nothing to load leaves the list unedited.
    void abrirArquivoVazio()
    {
        const QString a = escreverArquivo(m_tmp.filePath(QStringLiteral("vazio.txt")), "");
        m_msgs->responder(a);
        w->btnAbrir->click();
        // The message gives the file's name without its folder.
        QCOMPARE(m_msgs->textos(2), QStringList{QStringLiteral("O arquivo vazio.txt está vazio")});
        QCOMPARE(w->lista().gridDados.rowCount(), 2);
        QVERIFY(!w->lista().gEditou);
    }

    // A refused file appended to an edited list changes nothing: the list
    // keeps its file name and its unsaved mark, so closing still asks.
    void abrirRecusadoNaTabelaEditada_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("erro");
        // The length is given because the header contains zero bytes: without it the array would
        // end after five bytes, at the first zero.
        const QByteArray zip("PK\x03\x04\x14\x00\x06\x00", 8);
        QTest::newRow("xlsx") << zip + QByteArray("[Content_Types].xml") + QByteArray(200, '\0') << "planilha";
        QTest::newRow("ods") << zip + QByteArray("mimetypeapplication/vnd.oasis.opendocument.spreadsheet") << "planilha";
        QTest::newRow("vazio") << QByteArray() << "está vazio";
    }
    void abrirRecusadoNaTabelaEditada()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, erro);
        // The three contents are saved under the same .xlsx name, so the different outcomes come
        // from what is inside the file.
        const QString arq = escreverArquivo(m_tmp.filePath(QStringLiteral("planilha.xlsx")), conteudo);
        w->lista().gEditou = true;
        w->lista().gGridFile = QStringLiteral("/x/lista.txt");
        m_msgs->responder(6);
        m_msgs->responder(arq);
        w->btnAbrir->click();
        QCOMPARE(m_msgs->textos(2).size(), 1);
        QVERIFY2(m_msgs->textos(2).first().contains(erro), qPrintable(m_msgs->textos(2).first()));
        QCOMPARE(w->lista().gridDados.linha(1), (QStringList{"Ana", "5511900000001"}));
        QCOMPARE(w->lista().gGridFile, QStringLiteral("/x/lista.txt"));
        QCOMPARE(w->lbEditouGrid->text(), QStringLiteral("Sim"));
        // The list is still edited, so close() has to ask; "não" makes it return false.
        m_msgs->responder(7);
        QVERIFY(!w->close());
        // One question was the agreement to append, the other the one asked on closing.
        QCOMPARE(m_msgs->textos(4).size(), 2);
    }

    // A file that vanished between choosing and loading, or a folder.
    void abrirArquivoQueSumiu_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("inicio");
        QTest::newRow("sumiu") << QStringLiteral("sumiu.txt") << QStringLiteral("O arquivo");
        // An empty path stands for the temporary folder itself, which exists but is not a file.
        // Its message starts with a quotation mark, while the one for a missing file starts with
        // "O arquivo".
        QTest::newRow("pasta") << QString() << QStringLiteral("\"");
    }
    void abrirArquivoQueSumiu()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, inicio);
        const QString p = caminho.isEmpty() ? m_tmp.path() : m_tmp.filePath(caminho);
        m_msgs->responder(p);
        w->btnAbrir->click();
        // These failures are reported as kind 3, unlike an empty or unsupported file, which the
        // tests above find under kind 2.
        QCOMPARE(m_msgs->textos(3).size(), 1);
        QVERIFY(m_msgs->textos(3).first().startsWith(inicio));
        QCOMPARE(w->lista().gridDados.linha(1), (QStringList{"Ana", "5511900000001"}));
        QCOMPARE(w->lista().gridDados.rowCount(), 2);
        QVERIFY(!w->lista().gEditou);
    }

    void salvar_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<int>("sobrepor"); // answer to the overwrite question, 0 = none
        QTest::addColumn<bool>("salvo");
        QTest::newRow("novo") << false << 0 << true;
        QTest::newRow("sobrepor sim") << true << 6 << true;
        QTest::newRow("sobrepor não") << true << 7 << false;
    }
    void salvar()
    {
        QFETCH(bool, existe);
        QFETCH(int, sobrepor);
        QFETCH(bool, salvo);
        // Each row gets its own target, named after its tag with the spaces replaced: "sobrepor
        // sim" saves to salva_sobrepor_sim.txt.
        const QString destino = m_tmp.filePath(QStringLiteral("salva_%1.txt").arg(QTest::currentDataTag()).replace(' ', '_'));
        // The "novo" row expects no overwrite question, so nothing may be left at the target from
        // before.
        QFile::remove(destino);
        if (existe)
            escreverArquivo(destino, "antigo");
        w->lista().gEditou = true;
        // gEditou was set directly, so the button has to be refreshed first: click() on a disabled
        // button does nothing.
        w->showStatus();
        QVERIFY(w->btnSalvarGrid->isEnabled());
        m_msgs->responder(destino);
        if (sobrepor)
            m_msgs->responder(sobrepor);
        w->btnSalvarGrid->click();
        QCOMPARE(w->lista().gEditou, !salvo);
        // A refused overwrite must not adopt the target as the list's file; it stays without one.
        QCOMPARE(w->lista().gGridFile, salvo ? destino : QString());
        if (salvo) {
            // Cells are written in quotes and separated by semicolons, whatever form the list came
            // from.
            QVERIFY(ler(destino).contains(QStringLiteral("\"Ana\";\"5511900000001\"")));
            QCOMPARE(w->lbEditouGrid->text(), QStringLiteral("Não"));
            QVERIFY(!w->btnSalvarGrid->isEnabled());
        } else {
            // Refusing leaves the old file as it was, not emptied or half written.
            QCOMPARE(ler(destino), QStringLiteral("antigo"));
        }
    }

    // The columns the table pads a load to are not the file's: "Abrir"
    // then "Salvar" writes the file's columns and no empty "Coluna 4".
    void abrirESalvarSemEnchimento_data()
    {
        QTest::addColumn<bool>("nova");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("titulos");
        QTest::newRow("três colunas com títulos") << true << QByteArray("nome;whatsapp;cidade\r\nAna;5511;SP\r\n")
                                                  << "\"nome\";\"whatsapp\";\"cidade\"";
        // "Nova" leaves the single title "whatsapp", so the second column of a file without titles
        // gets a numbered name.
        QTest::newRow("duas colunas sem títulos") << true << QByteArray("Ana;5511\r\n")
                                                  << "\"whatsapp\";\"Coluna 2\"";
        // The list already has "nome" and "whatsapp"; only the third column, which comes with the
        // file, needs a numbered name.
        QTest::newRow("anexada a duas colunas") << false << QByteArray("Bia;1;SP\r\n")
                                                << "\"nome\";\"whatsapp\";\"Coluna 3\"";
    }
    void abrirESalvarSemEnchimento()
    {
        QFETCH(bool, nova);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, titulos);
        // The list is unedited at this point, so "Nova" clears it without a question and no answer
        // has to be queued.
        if (nova)
            w->btnNova->click();
        const QString arq = escreverArquivo(m_tmp.filePath(QStringLiteral("tres.txt")), conteudo);
        m_msgs->responder(arq);
        w->btnAbrir->click();
        const QString destino = m_tmp.filePath(QStringLiteral("salva_enchimento.txt"));
        QFile::remove(destino);
        m_msgs->responder(destino);
        // Also needs the load to have enabled "Salvar": otherwise the click would do nothing, no
        // file would be written and the first line would come back empty.
        w->btnSalvarGrid->click();
        const QStringList linhas = ler(destino).split(QStringLiteral("\r\n"));
        // The title line is enough to check, since a padding column would show in it as one more
        // quoted name.
        QCOMPARE(linhas.first(), titulos);
    }

    void salvarEmPastaInexistente()
    {
        w->lista().gEditou = true;
        w->showStatus();
        m_msgs->responder(m_tmp.filePath(QStringLiteral("nao/existe/lista.txt")));
        w->btnSalvarGrid->click();
        QCOMPARE(m_msgs->textos(2).size(), 1);
        QVERIFY(m_msgs->textos(2).first().contains(QStringLiteral("não existe")));
        // A failed save keeps the unsaved mark, so the user can try again and closing still asks.
        QVERIFY(w->lista().gEditou);
    }

    void salvarPropoePastaDoArquivo()
    {
        w->lista().gEditou = true;
        w->lista().gGridFile = m_tmp.filePath(QStringLiteral("atual.txt"));
        w->showStatus();
        m_msgs->responder(QString());
        w->btnSalvarGrid->click();
        // The save dialog is offered the folder of the current file, not its full path.
        QCOMPARE(m_msgs->ultimoPrompt, m_tmp.path());
        QVERIFY(w->lista().gEditou);
    }

    void excluirMostraDica()
    {
        // The selection reads left, top, right, bottom: columns 0 to 1 of row 1, the whole
        // contact.
        w->lista().gridDados.setSelecao({0, 1, 1, 1});
        w->btnExcluir->click();
        QCOMPARE(m_msgs->exibidas.size(), 1);
        QCOMPARE(m_msgs->exibidas.first().dicaId, QStringLiteral("211805"));
        QCOMPARE(m_msgs->exibidas.first().altura, 250);
        QCOMPARE(m_msgs->exibidas.first().texto,
                 QStringLiteral("Use as teclas SHIFT + DEL para remover as linhas envolvidas no conteúdo selecionado"));
        QVERIFY(w->lista().gEditou);
        // "Excluir" empties the cells but leaves the row in place, which is why it shows the hint
        // about the keys that remove rows.
        QVERIFY(w->lista().gridDados.linhaEmBranco(1));
    }

    void status()
    {
        // Counts contacts, not grid rows: the title row is left out.
        QCOMPARE(w->lbItens->text(), QStringLiteral("1"));
        QCOMPARE(w->lbPosicao->text(), QStringLiteral("1"));
        QCOMPARE(w->lbEditouGrid->text(), QStringLiteral("Não"));
        QVERIFY(!w->btnSalvarGrid->isEnabled());
        QVERIFY(w->btnEditar->isEnabled());
        // Without the export window the button stays disabled whatever the table.
        QVERIFY(!w->btnExportar->isEnabled());
        bool exportou = false;
        QVERIFY(w->definirAcao(QStringLiteral("btnExportar"), [&exportou] { exportou = true; }));
        w->showStatus();
        QVERIFY(w->btnExportar->isEnabled());
        // The action is still set, so this shows that the button needs both an action and
        // something in the table to export.
        w->lista().gNegGrid.zerarGrid(w->lista().gridDados);
        w->showStatus();
        QVERIFY(!w->btnExportar->isEnabled());
        // showStatus() is deliberately not called after this: the window has to notice the change
        // to the grid by itself, within the three seconds below.
        w->lista().gridDados.setCelula(0, 1, QStringLiteral("5511"));
        QTRY_VERIFY_WITH_TIMEOUT(w->btnExportar->isEnabled(), 3000);
        w->btnExportar->click();
        QVERIFY(exportou);
    }

    // Clicks on titles: the window starts as if column 0 had been sorted ascending.
    void ordenarPorTitulo_data()
    {
        // Storing a border as -1 - c keeps column 0 apart from a plain click on title 0: its
        // border is -1, that of column 1 would be -2.
        QTest::addColumn<QList<int>>("cliques"); // a title clicked, or -1 - c: the right border of c dragged
        QTest::addColumn<QString>("primeiroNome");
        // With the numbers 3, 9 and 1 for Ana, Caio and Bia, each order puts a known name first:
        // column 0 descending gives Caio, column 1 ascending gives Bia and descending gives Caio.
        QTest::newRow("col 0 primeiro clique desc") << QList<int>{0} << "Caio";
        QTest::newRow("col 1 asc") << QList<int>{1} << "Bia";
        QTest::newRow("col 1 desc") << QList<int>{1, 1} << "Caio";
        QTest::newRow("col 1 asc de novo") << QList<int>{1, 1, 1} << "Bia";
        // Going to another column starts again at ascending, even though the last sort was
        // descending.
        QTest::newRow("outra coluna asc") << QList<int>{1, 1, 0} << "Ana";
        QTest::newRow("arrastar a borda não ordena") << QList<int>{-1} << "Ana";
    }
    void ordenarPorTitulo()
    {
        QFETCH(QList<int>, cliques);
        QFETCH(QString, primeiroNome);
        preencherCelulas(w->lista().gridDados, {{"nome", "whatsapp"}, {"Ana", "3"}, {"Caio", "9"}, {"Bia", "1"}});
        w->lista().gEditou = false;
        w->gradeView->sincronizar();
        QHeaderView* titulos = w->gradeView->horizontalHeader();
        for (int c : cliques) {
            if (c >= 0) {
                // Ten pixels inside the title, away from the border, where a press would begin a
                // resize instead of a sort.
                const QPoint p(titulos->sectionViewportPosition(c) + 10, titulos->height() / 2);
                QTest::mouseClick(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, p);
                continue;
            }
            // Pressed on the border, moved and released further right: the
            // column grows.
            const int col = -1 - c;
            const int largura = titulos->sectionSize(col);
            // The last pixel of the column, within the strip where the header takes a press as a
            // resize.
            const QPoint de(titulos->sectionViewportPosition(col) + largura - 1, titulos->height() / 2);
            const QPoint ate = de + QPoint(40, 0);
            QTest::mousePress(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, de);
            // Built by hand so that it carries the left button as held down; a header takes a move
            // without a pressed button as no drag at all.
            QMouseEvent mover(QEvent::MouseMove, ate, titulos->viewport()->mapToGlobal(ate), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(titulos->viewport(), &mover);
            QTest::mouseRelease(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, ate);
            QCOMPARE(titulos->sectionSize(col), largura + 40);
        }
        QCOMPARE(w->lista().gridDados.celula(0, 1), primeiroNome);
    }

    void teclas_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("linhaAtual");
        // Row numbers and counts include the title row: the table starts with three rows, "Ana" at
        // 1 and "Bia" at 2, and the cursor in column 1.
        QTest::addColumn<int>("linhas");
        QTest::addColumn<int>("novaLinhaAtual");
        QTest::addColumn<int>("novaColuna");
        QTest::addColumn<bool>("editou");
        // A row appended or a cell emptied is a change of the list.
        QTest::newRow("enter na última") << int(Qt::Key_Return) << 0 << 2 << 4 << 3 << 0 << true;
        QTest::newRow("enter no meio") << int(Qt::Key_Return) << 0 << 1 << 3 << 2 << 1 << false;
        QTest::newRow("baixo na última") << int(Qt::Key_Down) << 0 << 2 << 4 << 3 << 1 << true;
        // A column appended is a change too; the cursor moves into it.
        QTest::newRow("direita na última coluna") << int(Qt::Key_Right) << 0 << 1 << 3 << 1 << 2 << true;
        QTest::newRow("seta cima") << int(Qt::Key_Up) << 0 << 2 << 3 << 1 << 1 << false;
        QTest::newRow("del") << int(Qt::Key_Delete) << 0 << 2 << 3 << 2 << 1 << true;
        // The list counts as edited as soon as typing opens the editor, without waiting for Enter.
        QTest::newRow("letra abre o editor") << int(Qt::Key_A) << 0 << 1 << 3 << 1 << 1 << true;
        // The last row is removed, so the cursor falls back from row 2 to row 1.
        QTest::newRow("shift+del") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 2 << 2 << 1 << 1 << true;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << 1 << 3 << 1 << 1 << true;
        // Keys that cannot change a cell leave the list unmarked.
        QTest::newRow("ctrl+c") << int(Qt::Key_C) << int(Qt::ControlModifier) << 1 << 3 << 1 << 1 << false;
        QTest::newRow("ctrl+a") << int(Qt::Key_A) << int(Qt::ControlModifier) << 1 << 3 << 1 << 1 << false;
        QTest::newRow("ctrl sozinho") << int(Qt::Key_Control) << 0 << 1 << 3 << 1 << 1 << false;
        QTest::newRow("shift sozinho") << int(Qt::Key_Shift) << 0 << 1 << 3 << 1 << 1 << false;
        // Page Down stops at the last row and, unlike Down, appends nothing.
        QTest::newRow("pgdn") << int(Qt::Key_PageDown) << 0 << 1 << 3 << 2 << 1 << false;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 2 << 3 << 2 << 0 << false;
        QTest::newRow("shift+seta") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 2 << 3 << 1 << 1 << false;
    }
    void teclas()
    {
        QFETCH(int, tecla);
        QFETCH(int, mods);
        QFETCH(int, linhaAtual);
        QFETCH(int, linhas);
        QFETCH(int, novaLinhaAtual);
        QFETCH(int, novaColuna);
        QFETCH(bool, editou);
        preencherCelulas(w->lista().gridDados, {{"nome", "whatsapp"}, {"Ana", "1"}, {"Bia", "2"}});
        w->lista().gEditou = false;
        w->lista().gridDados.setCelulaAtual(1, linhaAtual);
        w->gradeView->sincronizar();
        w->gradeView->setFocus();
        QTest::keyClick(w->gradeView, Qt::Key(tecla), Qt::KeyboardModifiers(mods));
        // Brings grid and view to the same state again before the cursor and the counts are read.
        w->gradeView->sincronizar();
        QCOMPARE(w->lista().gridDados.rowCount(), linhas);
        QCOMPARE(w->lista().gridDados.row(), novaLinhaAtual);
        QCOMPARE(w->lista().gridDados.col(), novaColuna);
        QCOMPARE(w->lista().gEditou, editou);
    }

    void edicaoNaCelulaMarcaEditou()
    {
        w->lista().gridDados.setCelulaAtual(0, 1);
        w->gradeView->sincronizar();
        w->gradeView->setFocus();
        QTest::keyClick(w->gradeView, Qt::Key_F2);
        QWidget* editor = w->gradeView->editorAberto();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("x"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The result is "x" and not "Anax": F2 opens the cell so that the first letter typed
        // replaces its content.
        QTRY_COMPARE(w->lista().gridDados.celula(0, 1), QStringLiteral("x"));
        QVERIFY(w->lista().gEditou);
    }

    void ctrlNEDuploCliqueAbremOEditor()
    {
        w->gradeView->setFocus();
        QTest::keyClick(w->gradeView, Qt::Key_N, Qt::ControlModifier);
        // Waits because the editor may open a little after the key; either the active window or
        // any visible editor will do.
        QTRY_VERIFY(qobject_cast<TfrmEdit*>(QApplication::activeWindow()) || findEditor());
        closeEditors();
        // Index (0, 0) of the view's model is the first contact, since the titles are in the
        // header.
        const QRect r = w->gradeView->visualRect(w->gradeView->model()->index(0, 0));
        QTest::mouseDClick(w->gradeView->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QVERIFY(findEditor());
        // A double click must open the separate editor window only, not an editor inside the cell
        // as well.
        QVERIFY(!w->gradeView->editorAberto());
        closeEditors();
    }

    void editorNaoSobreviveAJanela()
    {
        w->btnEditar->click();
        QPointer<TfrmEdit> e = findEditor();
        QVERIFY(e);
        delete w;
        // Keeps cleanup() from deleting the window a second time; deleting null does nothing.
        w = nullptr;
        QVERIFY(e.isNull());
    }

    void primeiraLinhaViraTitulos()
    {
        preencherCelulas(w->lista().gridDados, {{"whatsapp", "Coluna 2"}, {"nome", "telefone"}, {"Ana", "1"}});
        // Found by its place in the menu, so an action inserted before it breaks this test; the
        // text check below makes that plain.
        QAction* a = w->popGrid->actions().first();
        QCOMPARE(a->text(), QStringLiteral("  A primeira linha tem o nome das colunas     "));
        a->trigger();
        QCOMPARE(w->lista().gridDados.celula(0, 0), QStringLiteral("nome"));
        QCOMPARE(w->lista().gridDados.celula(1, 0), QStringLiteral("telefone"));
        // The row is moved into the titles, not copied: "Ana" goes up from row 2 to row 1.
        QCOMPARE(w->lista().gridDados.celula(0, 1), QStringLiteral("Ana"));
    }

    void cliqueNoArquivoCopiaCaminho()
    {
        w->lista().gGridFile = m_tmp.filePath(QStringLiteral("lista.txt"));
        // Cleared first so that a path left by earlier use cannot satisfy the check.
        QApplication::clipboard()->clear();
        QTest::mouseClick(w->lbArquivo, Qt::LeftButton);
        // The bare path, without the "Arquivo: " that the label shows in front of it.
        QCOMPARE(QApplication::clipboard()->text(), w->lista().gGridFile);
    }

    // "Mostrar conversas recentes" presses "Abrir Whatsapp Web" once, also
    // after the browser module lent the button its action.
    void mostrarConversasPressionaUmaVez()
    {
        // Must exist before the click below, because the lent action reaches the button through
        // Form1().
        std::unique_ptr<TForm1> f(criarForm1());
        int aberturas = 0;
        QVERIFY(f->definirAcao(QStringLiteral("btnNavegador"), [&aberturas] { ++aberturas; }));
        QVERIFY(w->definirAcao(QStringLiteral("btnMostrarConversas"), [] { Form1()->btnNavegador->click(); }));
        w->showStatus();
        QVERIFY(w->btnMostrarConversas->isEnabled());
        w->btnMostrarConversas->click();
        // A count of two would mean the button ran an action of its own besides the lent one.
        QCOMPARE(aberturas, 1);
    }

    // Minimising and restoring the window keeps the page the user was on.
    void restaurarMantemPagina()
    {
        // init()'s window is replaced by one placed in an MDI area; w then points to the new one,
        // so cleanup() frees it as usual.
        delete w;
        QMdiArea area;
        area.resize(1200, 900);
        w = new TfrmWhatsBasic;
        QMdiSubWindow* sub = area.addSubWindow(w);
        area.show();
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const int inicial = w->pgcMain->currentIndex();
        w->pgcMain->setCurrentIndex(1);
        sub->showMinimized();
        QApplication::processEvents();
        sub->showNormal();
        QApplication::processEvents();
        // The results are kept in variables and checked only after the window is detached. A
        // failing check returns at once, and the area would then destroy the window as its child
        // before cleanup() deleted it again.
        const bool visivel = w->isVisible();
        const int depois = w->pgcMain->currentIndex();
        // The window stays the test's to free.
        sub->setWidget(nullptr);
        // Leaves the window without a parent, so the area, which is destroyed at the end of this
        // function, does not take it along.
        w->setParent(nullptr);
        QCOMPARE(inicial, 0);
        QVERIFY(visivel);
        QCOMPARE(depois, 1);
    }

    void dicaNaFaixa()
    {
        w->mostrarDica(QStringLiteral("Nova Linha"));
        QVERIFY(w->pnhint->isVisible());
        QCOMPARE(w->lbhint->text(), QStringLiteral("Nova Linha"));
        // Text made only of spaces counts as no hint, so the strip is hidden and not shown blank.
        w->mostrarDica(QStringLiteral("   "));
        QVERIFY(!w->pnhint->isVisible());
    }

    // "Funções" shows a highlight behind itself while the panel is open; the
    // button keeps its look and the toolbar does not move.
    void funcoesDestacaSemMoverBarra()
    {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Looks for one pixel of exactly the highlight's colour in a picture of the button's
        // parent, because the highlight is painted around the button and not on it. A changed
        // shade in the window has to be changed here too.
        const auto destaque = [this] {
            const QImage img = w->btnFuncoes->parentWidget()->grab().toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y) == QColor(0xc8, 0xe6, 0xc9))
                        return true;
            return false;
        };
        const QSize tamanho = w->btnFuncoes->size();
        // Taken in window coordinates, so a shift of the toolbar as a whole would show as well as
        // one within it.
        const int xNova = w->btnNova->mapTo(w, QPoint()).x();
        // Makes sure the colour is nowhere else in the toolbar; otherwise finding it later would
        // mean nothing.
        QVERIFY(!destaque());
        w->btnFuncoes->click();
        QApplication::processEvents();
        // A second round handles the layout and paint events that the first one may have posted.
        QApplication::processEvents();
        QVERIFY(w->pnFerramentas->isVisible());
        QVERIFY(destaque());
        QCOMPARE(w->btnFuncoes->size(), tamanho);
        QCOMPARE(w->btnNova->mapTo(w, QPoint()).x(), xNova);
        w->btnFuncoes->click();
        QApplication::processEvents();
        QVERIFY(!w->pnFerramentas->isVisible());
        QVERIFY(!destaque());
    }

    // Tiled beside the browser the window is narrow: every toolbar button
    // stays on screen (the bar wraps), none is cut off or scrolled away.
    void barraEstreitaMostraTodos_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("ferramentas");
        QTest::newRow("800") << 800 << false;
        QTest::newRow("640") << 640 << false;
        // A third of a 1600-pixel screen, beside the browser and another one.
        QTest::newRow("460") << 460 << false;
        QTest::newRow("525") << 525 << false;
        QTest::newRow("800 com funções") << 800 << true;
        QTest::newRow("1048") << 1048 << false;
    }
    void barraEstreitaMostraTodos()
    {
        QFETCH(int, largura);
        QFETCH(bool, ferramentas);
        // A window of its own, owned by the frame's child window.
        QMdiArea area;
        area.resize(1600, 1000);
        // Not w: this window belongs to the area and is destroyed together with it.
        auto* g = new TfrmWhatsBasic;
        // A long list from a deep folder, as the status line shows it.
        g->lista().gGridFile = QStringLiteral("/home/ana/Documentos/clientes/listas de contatos/2026/dezembro/clientes.txt");
        preencherCelulas(g->lista().gridDados, {{"nome", "whatsapp"}, {"Ana", "5511900000001"}});
        // A million rows besides the titles, to make the item count in the status line as wide as
        // it is likely to get.
        g->lista().gridDados.setRowCount(1000001);
        g->lista().gEditou = true;
        g->showStatus();
        // The hidden numbers page holds a wide grid and toolbar of its own.
        auto* paginaNumeros = new QWidget;
        // Wider than most of the widths tested: a page that is not showing must not force the
        // visible one to be that wide.
        paginaNumeros->setMinimumWidth(1000);
        g->layoutValidador()->addWidget(paginaNumeros);
        // A child window of the frame, as the program shows it.
        QMdiSubWindow* sub = area.addSubWindow(g);
        area.show();
        sub->resize(largura, 950);
        sub->show();
        if (ferramentas)
            g->btnFuncoes->click();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QApplication::processEvents();
        QApplication::processEvents();
        // A minimum size could have kept the window wider than asked, and the checks below would
        // then be about another width.
        QCOMPARE(sub->width(), largura);
        auto* rolagem = g->findChild<QScrollArea*>(QStringLiteral("scbPaginas"));
        QVERIFY(rolagem);
        // Nothing scrolled away sideways, and every button whole on screen.
        QVERIFY2(!rolagem->horizontalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("página %1 na vista de %2")
                                .arg(rolagem->widget()->width())
                                .arg(rolagem->viewport()->width())));
        const QRect janela = rolagem->viewport()->rect();
        for (QToolButton* b : {g->btnFuncoes, g->btnNova, g->btnAbrir, g->btnNovaLinha, g->btnEditar,
                               g->btnSalvarGrid, g->btnExportar, g->btnExcluir, g->btnFiltrar, g->btnDesfazer}) {
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            // The button's place is converted to the viewport's coordinates, because it may be
            // nested in wrapped rows of the bar.
            const QRect r(b->mapTo(rolagem->viewport(), QPoint()), b->size());
            QVERIFY2(janela.contains(r), qPrintable(QStringLiteral("%1 em %2,%3 %4x%5")
                                                         .arg(b->objectName())
                                                         .arg(r.x())
                                                         .arg(r.y())
                                                         .arg(r.width())
                                                         .arg(r.height())));
            // Being on screen is not enough: a button narrower than its size hint would have its
            // text cut.
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
        }
        // The table still has room under the bar, and the status line shows.
        QVERIFY(g->gradeView->height() > 200);
        for (QLabel* l : {g->lbItens, g->lbEditouGrid})
            QVERIFY2(janela.contains(QRect(l->mapTo(rolagem->viewport(), QPoint()), l->size())),
                     qPrintable(l->objectName()));
    }

    // Closing an edited list's window (its close box, Ctrl+F4) asks the
    // question of "Nova"; any answer but "Sim" keeps it open.
    void fecharJanelaEditada_data()
    {
        QTest::addColumn<bool>("editar");
        QTest::addColumn<int>("resposta"); // 0 = no question expected
        QTest::addColumn<bool>("fechou");
        QTest::newRow("editada, não") << true << 7 << false;
        // 2 is the question closed without choosing. It has to count as a refusal, since treating
        // it as "sim" would lose the changes.
        QTest::newRow("editada, fechou a pergunta") << true << 2 << false;
        QTest::newRow("editada, sim") << true << 6 << true;
        QTest::newRow("sem alterações") << false << 0 << true;
    }
    void fecharJanelaEditada()
    {
        QFETCH(bool, editar);
        QFETCH(int, resposta);
        QFETCH(bool, fechou);
        QMdiArea area;
        auto* g = new TfrmWhatsBasic;
        QMdiSubWindow* sub = area.addSubWindow(g);
        area.show();
        sub->show();
        g->lista().gEditou = false;
        // The cell is changed through the grid and gEditou is left alone, so the check below also
        // shows that such a change marks the list.
        if (editar)
            g->lista().gridDados.setCelula(0, 1, QStringLiteral("5511999990000"));
        QCOMPARE(g->lista().gEditou, editar);
        if (resposta)
            m_msgs->responder(resposta);
        // Closing may delete the subwindow, so it is watched through a pointer that turns null;
        // deleted or merely hidden both count as closed.
        QPointer<QMdiSubWindow> vigia(sub);
        sub->close();
        QApplication::processEvents();
        QCOMPARE(m_msgs->textos(4),
                 resposta ? QStringList{QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")}
                          : QStringList{});
        QCOMPARE(vigia.isNull() || !vigia->isVisible(), fechou);
        // Staying open is not enough: the unsaved change must still be there.
        if (!fechou)
            QCOMPARE(g->lista().gridDados.celula(0, 1), QStringLiteral("5511999990000"));
    }

    // The phone tools change the list: "Editou: Sim", "Salvar" enabled, and
    // the status line counts the cells "Formatar número" emptied.
    void ferramentaDeNumeroMarcaEditou()
    {
        // One number that can be formatted and two that cannot: "12345" and "não" are emptied,
        // which gives the count of 2 in the message below.
        preencherCelulas(w->lista().gridDados, {{"nome", "whatsapp"}, {"Ana", "5511987654321"}, {"Bia", "12345"}, {"Caio", "não"}});
        w->lista().gEditou = false;
        w->lista().gDesfazer.limpar();
        w->showStatus();
        w->lista().gNegGrid.selecionarTudo(w->lista().gridDados);
        w->findChild<QPushButton*>(QStringLiteral("btnFormatarNumero"))->click();
        QCOMPARE(w->lista().gridDados.celula(1, 1), QStringLiteral("+55 (11) 98765-4321"));
        QVERIFY(w->lista().gEditou);
        // showStatus() is not called here; the window has to refresh the label after the tool by
        // itself.
        QTRY_COMPARE(w->lbEditouGrid->text(), QStringLiteral("Sim"));
        QVERIFY(w->btnSalvarGrid->isEnabled());
        QCOMPARE(w->lbAlteracao->text(), QStringLiteral("2 células foram esvaziadas. Ctrl+Z as traz de volta."));
        // A picture for a person to look at, when QUORVIN_CAPTURAS names a folder.
        if (const QString pasta = qEnvironmentVariable("QUORVIN_CAPTURAS"); !pasta.isEmpty()) {
            w->resize(1048, 600);
            w->showStatus();
            // Applies the new size to the layout at once, so the picture is not taken with the old
            // arrangement.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            w->grab().save(QDir(pasta).filePath(QStringLiteral("gerenciador-esvaziadas.png")));
        }
        QVERIFY(w->btnDesfazer->isEnabled());
        w->gradeView->setFocus();
        QTest::keyClick(w->gradeView, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->lista().gridDados.celula(1, 2), QStringLiteral("12345"));
        QCOMPARE(w->lista().gridDados.celula(1, 1), QStringLiteral("5511987654321"));
        // One Ctrl+Z brought back both the formatted and the emptied cell, and no step is left:
        // the whole tool run is a single undo step.
        QVERIFY(!w->btnDesfazer->isEnabled());
    }

    // Each kind of change made through the window, undone by Ctrl+Z in the
    // table or by the toolbar's "Desfazer", then redone by Ctrl+Y,
    // Ctrl+Shift+Z or "Refazer".
    void desfazerNaJanela_data()
    {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("botao");
        QTest::addColumn<QString>("refazerCom");
        int i = 0;
        for (const char* m : {"edição na célula", "del", "shift+del", "colar", "ordenar pelo título", "excluir",
                              "deixar só números", "primeira linha", "abrir anexando", "abrir planilha anexando",
                              "nova linha"}) {
            // Alternates the two redo keys from one change to the next, starting with Ctrl+Y. Only
            // this line advances the counter, so the button rows do not disturb the order.
            QTest::newRow(m) << QString::fromUtf8(m) << false << QString::fromLatin1(i++ % 2 ? "ctrl+shift+z" : "ctrl+y");
            QTest::newRow(QByteArray(m) + " (botão)") << QString::fromUtf8(m) << true << QStringLiteral("botão");
        }
    }
    // Takes the content before and after one change. Undo must give back exactly the first and
    // redo exactly the second, so any change can be tested without describing its result.
    void desfazerNaJanela()
    {
        QFETCH(QString, mudanca);
        QFETCH(bool, botao);
        QFETCH(QString, refazerCom);
        // "(11) 3" gives the digits tool something to change; the other numbers are digits
        // already. The names and the numbers are both out of order, so a sort shows too.
        preencherCelulas(w->lista().gridDados, {{"nome", "whatsapp"}, {"Ana", "(11) 3"}, {"Caio", "9"}, {"Bia", "1"}});
        w->lista().gEditou = false;
        // Filling the table must not count as a step, or an undo too many would go back beyond the
        // starting content.
        w->lista().gDesfazer.limpar();
        w->lista().gridDados.setCelulaAtual(1, 2);
        w->gradeView->sincronizar();
        w->gradeView->setFocus();
        // Includes the title row, so a change of titles or an added column is compared as well.
        auto conteudo = [this] {
            QStringList l;
            for (int r = 0; r < w->lista().gridDados.rowCount(); ++r)
                l << w->lista().gridDados.linha(r).join(QLatin1Char('|'));
            return l;
        };
        const QStringList antes = conteudo();
        Grade& g = w->lista().gridDados;
        if (mudanca == "edição na célula") {
            QTest::keyClick(w->gradeView, Qt::Key_F2);
            QWidget* editor = w->gradeView->editorAberto();
            QVERIFY(editor);
            QTest::keyClicks(editor, QStringLiteral("7"));
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (mudanca == "del") {
            QTest::keyClick(w->gradeView, Qt::Key_Delete);
        } else if (mudanca == "shift+del") {
            // Spans rows 1 and 2, so a single undo has to bring back two removed rows.
            g.setSelecao({0, 1, 1, 2});
            w->gradeView->sincronizar();
            QTest::keyClick(w->gradeView, Qt::Key_Delete, Qt::ShiftModifier);
        } else if (mudanca == "colar") {
            QApplication::clipboard()->setText(QStringLiteral("Duda\t4\nEdu\t5\n"));
            QTest::keyClick(w->gradeView, Qt::Key_V, Qt::ControlModifier);
        } else if (mudanca == "ordenar pelo título") {
            QHeaderView* titulos = w->gradeView->horizontalHeader();
            const QPoint p(titulos->sectionViewportPosition(1) + 10, titulos->height() / 2);
            QTest::mouseClick(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        } else if (mudanca == "excluir") {
            g.setSelecao({1, 1, 1, 3});
            m_msgs->limpar();
            w->btnExcluir->click();
        } else if (mudanca == "deixar só números") {
            w->lista().gNegGrid.selecionarTudo(g);
            w->findChild<QPushButton*>(QStringLiteral("btnDeixarSoNumeros"))->click();
        } else if (mudanca == "primeira linha") {
            w->popGrid->actions().first()->trigger();
        } else if (mudanca == "abrir anexando") {
            const QString arq = escreverArquivo(m_tmp.filePath(QStringLiteral("anexo.txt")), "Gil;7\r\nHugo;8\r\n");
            // Called directly and not through "Abrir", so no file choice has to be queued; the
            // list is unedited and asks nothing either.
            w->abrirArquivos({arq});
        } else if (mudanca == "abrir planilha anexando") {
            // Same titles: the workbook's rows come in under them.
            Grade planilha;
            preencherCelulas(planilha, {{"nome", "whatsapp"}, {"Gil", "7"}, {"Hugo", "00123"}});
            const QString arq = m_tmp.filePath(QStringLiteral("anexo.xlsx"));
            FakeProgresso p;
            // Writes a real workbook through the program's own export, so the load below reads a
            // genuine file.
            QVERIFY(CLNegOffice().exportGridToExcel(planilha, arq, p).ok);
            w->abrirArquivos({arq});
            // Only the first two columns are compared, as a load may add padding columns. "00123"
            // must arrive as text, with its zeros.
            QCOMPARE(g.linha(g.rowCount() - 1).mid(0, 2), (QStringList{"Hugo", "00123"}));
            // Six rows now: Gil and Hugo at 4 and 5, Bia at 3. Had the workbook's titles come in
            // as a row, they would be found here instead of Bia.
            QCOMPARE(g.linha(g.rowCount() - 3).mid(0, 2), (QStringList{"Bia", "1"}));
        } else if (mudanca == "nova linha") {
            // Down appends a row only from the last one.
            g.setCelulaAtual(0, g.rowCount() - 1);
            w->gradeView->sincronizar();
            QTest::keyClick(w->gradeView, Qt::Key_Down);
        }
        // Waits for changes that arrive late. It also fails for a change name that matches no
        // branch above, as the content would stay the same.
        QTRY_VERIFY(conteudo() != antes);
        QVERIFY(w->lista().gEditou);
        QTRY_VERIFY(w->btnDesfazer->isEnabled());
        const QStringList depois = conteudo();
        QVERIFY(!w->btnRefazer->isEnabled());
        if (botao) {
            w->btnDesfazer->click();
        } else {
            w->gradeView->setFocus();
            QTest::keyClick(w->gradeView, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(conteudo(), antes);
        QVERIFY(w->btnRefazer->isEnabled());
        // Cleared by hand so that the check after the redo shows the redo itself marking the list.
        w->lista().gEditou = false;
        if (refazerCom == u"botão") {
            w->btnRefazer->click();
        } else {
            w->gradeView->setFocus();
            const bool y = refazerCom == u"ctrl+y";
            QTest::keyClick(w->gradeView, y ? Qt::Key_Y : Qt::Key_Z,
                            y ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        }
        QCOMPARE(conteudo(), depois);
        QVERIFY(w->lista().gEditou);
        QVERIFY(!w->btnRefazer->isEnabled());
        QVERIFY(w->btnDesfazer->isEnabled());
        m_msgs->limpar();
    }

    // A new change after an undo drops what was undone: "Refazer" goes grey
    // and Ctrl+Y changes nothing.
    void mudancaDepoisDeDesfazerDescartaRefazer()
    {
        preencherCelulas(w->lista().gridDados, {{"nome", "whatsapp"}, {"Ana", "1"}, {"Bia", "2"}});
        w->lista().gDesfazer.limpar();
        w->lista().gridDados.setCelulaAtual(1, 1);
        w->gradeView->sincronizar();
        w->gradeView->setFocus();
        // This deletion of Ana's number is the step that is undone and must not come back later.
        QTest::keyClick(w->gradeView, Qt::Key_Delete);
        QTRY_COMPARE(w->lista().gridDados.celula(1, 1), QString());
        QTRY_VERIFY(w->btnDesfazer->isEnabled());
        w->btnDesfazer->click();
        QCOMPARE(w->lista().gridDados.celula(1, 1), QStringLiteral("1"));
        QVERIFY(w->btnRefazer->isEnabled());
        w->lista().gridDados.setCelulaAtual(1, 2);
        w->gradeView->sincronizar();
        // The new change is made in another cell, so a redo of the dropped step could be told
        // apart: it would empty Ana's number again.
        QTest::keyClick(w->gradeView, Qt::Key_Delete);
        QTRY_COMPARE(w->lista().gridDados.celula(1, 2), QString());
        QTRY_VERIFY(!w->btnRefazer->isEnabled());
        QTest::keyClick(w->gradeView, Qt::Key_Y, Qt::ControlModifier);
        // Still "1" after Ctrl+Y, while Bia's number stays empty: the key neither redid the old
        // step nor undid the new one.
        QCOMPARE(w->lista().gridDados.celula(1, 1), QStringLiteral("1"));
        QCOMPARE(w->lista().gridDados.celula(1, 2), QString());
    }
};

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because a Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstGerenciador)
#include "tst_gerenciador.moc"
