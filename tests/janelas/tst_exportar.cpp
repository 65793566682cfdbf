#include "app/moduloexportacao.h"
#include "gui/dialogos/tfrmprogress.h"
#include "gui/table/gradetabela.h"
#include "gui/table/tfrmexport.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/pastas.h"
#include "support/gradeteste.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "support/leitorxlsx.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

using Linhas = QList<QStringList>;

void preencher(Grade& g, const Linhas& linhas)
{
    g.setColCount(int(linhas.first().size()));
    g.setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r)
        g.setLinha(r, linhas[r]);
}

// Qt gives top-level widgets in no set order, so callers tell two windows apart by pointer and not
// by position. Hidden windows are left out, even if they have not been deleted yet.
QList<TfrmExport*> janelasAbertas()
{
    QList<TfrmExport*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = qobject_cast<TfrmExport*>(w); j && j->isVisible())
            out << j;
    return out;
}

// A file that can't be opened gives an empty array, the same result as an empty file.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void clicarTitulo(TfrmExport& j, int coluna, Qt::MouseButton botao = Qt::LeftButton)
{
    // The view maps the pointer through screen coordinates: the window must
    // be where it says it is.
    QVERIFY(QTest::qWaitForWindowExposed(&j));
    QHeaderView* titulos = j.gradeView->horizontalHeader();
    // Aims at the middle of the title, away from the edges where a press would start a resize. A
    // section at 100 that is 80 wide is clicked at x = 140.
    const QPoint p(titulos->sectionViewportPosition(coluna) + titulos->sectionSize(coluna) / 2, titulos->height() / 2);
    QTest::mouseClick(titulos->viewport(), botao, Qt::NoModifier, p);
}

// Saves a picture of a window when QUORVIN_CAPTURAS names a folder.
void capturar(QWidget* w, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("QUORVIN_CAPTURAS");
    if (!pasta.isEmpty())
        w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}

} // namespace

// Records the documents the program asks the desktop to open.
class Abridor : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abertos;
public slots:
    // QDesktopServices finds this slot by its name, "abrir", so renaming it means changing the
    // string in initTestCase too.
    void abrir(const QUrl& url) { abertos << url; }
};

class TstExportar : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Both fakes are created in init and deleted in cleanup, so queued answers, recorded messages
    // and a planned cancel don't leak into the next test.
    FakeProgresso* m_prog = nullptr;
    FakeMensagens* m_msgs = nullptr;
    Abridor m_abridor;

    // The source grid is destroyed on return, so the tests that use this window also depend on it
    // having copied the rows.
    TfrmExport* novaJanela(const Linhas& linhas)
    {
        Grade origem;
        preencher(origem, linhas);
        return TfrmExport::exportarTabela(origem);
    }

private slots:
    void initTestCase()
    {
        definirPastaPrograma(m_tmp.path());
        registrarModuloExportacao();
        // From here on, opening a file URL calls m_abridor and starts no desktop program. The
        // handler is removed in cleanupTestCase, while m_abridor still exists.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_abridor, "abrir");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    void init()
    {
        m_prog = new FakeProgresso;
        m_msgs = new FakeMensagens;
        m_abridor.abertos.clear();
    }
    void cleanup()
    {
        // Windows go before the fakes they may still use. The loop walks a separate list, so
        // deleting windows does not disturb it.
        for (TfrmExport* j : janelasAbertas())
            delete j;
        // An answer left in the queue means that a prompt the test expected never appeared.
        QCOMPARE(m_msgs->pendentes(), 0);
        delete m_msgs;
        delete m_prog;
    }

    void gerenciadorExportaTabelaOuBlocoEmJanelasIndependentes()
    {
        TfrmWhatsBasic gerenciador;
        gerenciador.show();
        preencher(gerenciador.lista().gridDados, {{"nome", "whatsapp", "cidade"},
                                          {"Ana", "5511900000001", "Recife"},
                                          {"Bia", "5511900000002", "Natal"},
                                          {"Caio", "5511900000003", "Belém"}});
        gerenciador.showStatus();
        const QStringList fonte = textoLinhas(gerenciador.lista().gridDados);
        QVERIFY(gerenciador.btnExportar->isEnabled());

        gerenciador.btnExportar->click();
        QCOMPARE(janelasAbertas().size(), 1);
        TfrmExport* tudo = janelasAbertas().first();
        QCOMPARE(textoLinhas(tudo->gridDados), fonte);
        QCOMPARE(tudo->windowTitle(), QStringLiteral("Exportação"));
        QVERIFY(QTest::qWaitForWindowExposed(tudo));
        capturar(tudo, QStringLiteral("exportacao"));
        QVERIFY(tudo->isWindow());

        gerenciador.lista().gridDados.setSelecao(Selecao{1, 2, 2, 3});
        gerenciador.btnExportar->click();
        QCOMPARE(janelasAbertas().size(), 2);
        TfrmExport* bloco = janelasAbertas().first() == tudo ? janelasAbertas().last() : janelasAbertas().first();
        QCOMPARE(textoLinhas(bloco->gridDados),
                 (QStringList{"whatsapp|cidade", "5511900000002|Natal", QStringLiteral("5511900000003|Belém")}));

        // Each window works on its own copy; the source never changes.
        bloco->btnExluirColuna->click();
        bloco->lstColunas->item(0)->setCheckState(Qt::Checked);
        bloco->btnExcluirSelecionadas->click();
        clicarTitulo(*tudo, 0);
        QCOMPARE(textoLinhas(bloco->gridDados), (QStringList{"cidade", "Natal", QStringLiteral("Belém")}));
        QCOMPARE(tudo->gridDados.celula(0, 1), QStringLiteral("Caio"));
        QCOMPARE(tudo->gridDados.colCount(), 3);
        QCOMPARE(textoLinhas(gerenciador.lista().gridDados), fonte);

        // Esc closes and frees one window; the other stays usable.
        QPointer<TfrmExport> fechada = bloco;
        QTest::keyClick(bloco, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fechada.isNull());
        QCOMPARE(janelasAbertas(), QList<TfrmExport*>{tudo});
        clicarTitulo(*tudo, 0);
        QCOMPARE(tudo->gridDados.celula(0, 1), QStringLiteral("Ana"));
    }

    void ordenacao()
    {
        // The keys cover mixed case and numbers held as text. They compare as text, so "10" comes
        // before "9" in ascending order, and "Ana" and "ana" count as equal keys that the rest of
        // the row must separate.
        TfrmExport* j = novaJanela({{"nome", "n"}, {"Bruno", "1"}, {"ana", "2"}, {"9", "3"}, {"Ana", "4"}, {"10", "5"}});
        QVERIFY(!j->gOrdem);
        clicarTitulo(*j, 0);
        // gOrdem is true after a descending sort. Each sort flips it first, so the first click on
        // a new window sorts descending.
        QVERIFY(j->gOrdem);
        // Equal keys are ordered by their whole rows; descending is the
        // exact reverse of ascending.
        QCOMPARE(j->gridDados.coluna(0), (QStringList{"nome", "Bruno", "Ana", "ana", "9", "10"}));
        QCOMPARE(j->gridDados.coluna(1), (QStringList{"n", "1", "4", "2", "3", "5"}));
        // Another column, and the direction flips whatever the column.
        clicarTitulo(*j, 1);
        QCOMPARE(j->gridDados.coluna(1), (QStringList{"n", "1", "2", "3", "4", "5"}));
        // The title menu sorts the column under the last release.
        clicarTitulo(*j, 0, Qt::RightButton);
        QTRY_VERIFY(j->popColunas->isVisible());
        j->popColunas->hide();
        // gCol keeps the column of the right click after the menu is hidden, and the menu action
        // reads it from there.
        QCOMPARE(j->gCol, 0);
        j->actOrdenarColuna->trigger();
        QCOMPARE(j->gridDados.coluna(0), (QStringList{"nome", "Bruno", "Ana", "ana", "9", "10"}));
        // A drag on the title row (a column resize) does not sort.
        QHeaderView* titulos = j->gradeView->horizontalHeader();
        // This is the last pixel of the first title, inside the strip where a press grabs the
        // column edge. Had the drag counted as a click, the direction would have flipped and "10"
        // would come first.
        const int borda = titulos->sectionViewportPosition(0) + titulos->sectionSize(0) - 1;
        QTest::mousePress(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(borda, 5));
        QTest::mouseMove(titulos->viewport(), QPoint(borda + 40, 5));
        QTest::mouseRelease(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(borda + 40, 5));
        QCOMPARE(j->gridDados.coluna(0), (QStringList{"nome", "Bruno", "Ana", "ana", "9", "10"}));
    }

    void exclusaoDeColunas()
    {
        // Two columns share the title "nome", so a deletion that looked columns up by title could
        // take the wrong one.
        TfrmExport* j = novaJanela({{"nome", "whatsapp", "nome", "obs"}, {"a", "b", "c", "d"}});
        j->btnExluirColuna->click();
        QCOMPARE(j->pgcPaginas->currentIndex(), 1);
        QCOMPARE(j->lstColunas->count(), 4);
        QCOMPARE(j->lstColunas->item(2)->text(), QStringLiteral("nome"));
        capturar(j, QStringLiteral("exportacao_colunas"));
        j->chkTodasColunas->setChecked(true);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(j->lstColunas->item(i)->checkState(), Qt::Checked);
        j->chkTodasColunas->setChecked(false);
        // Cancelling returns to the grid page and leaves all four columns in place.
        j->btnCancelarExclusao->click();
        QCOMPARE(j->pgcPaginas->currentIndex(), 0);
        QCOMPARE(j->gridDados.colCount(), 4);

        // The second "nome" is the one ticked, so it is the one that goes.
        j->btnExluirColuna->click();
        j->lstColunas->item(2)->setCheckState(Qt::Checked);
        j->lstColunas->item(3)->setCheckState(Qt::Checked);
        j->btnExcluirSelecionadas->click();
        QCOMPARE(j->pgcPaginas->currentIndex(), 0);
        QCOMPARE(textoLinhas(j->gridDados), (QStringList{"nome|whatsapp", "a|b"}));

        // All of them: one empty column stays, as the table needs one.
        j->btnExluirColuna->click();
        j->chkTodasColunas->setChecked(true);
        j->btnExcluirSelecionadas->click();
        QCOMPARE(j->gridDados.colCount(), 1);
        // The rows survive the loss of their columns: the title row and the one record remain,
        // each with a single empty cell.
        QCOMPARE(textoLinhas(j->gridDados), (QStringList{"", ""}));
    }

    void salvarEmTextoPerguntaOArquivoSoNaPrimeiraVez()
    {
        TfrmExport* j = novaJanela({{"nome", "whatsapp"}, {QStringLiteral("José"), "5511900000001"}});
        const QString arquivo = m_tmp.filePath(QStringLiteral("dados/arquivos/lista.txt"));
        m_msgs->responder(arquivo);
        j->btnEditForm->click();
        QCOMPARE(m_msgs->ultimoPrompt, caminhoPrograma(QStringLiteral("dados/arquivos")));
        QCOMPARE(lerArquivo(arquivo), QByteArray("nome;whatsapp\r\nJos\xE9;5511900000001\r\n"));
        QCOMPARE(j->gArquivo, arquivo);
        QVERIFY(j->isVisible());
        QVERIFY(!m_prog->aberto);
        j->gridDados.setCelula(1, 1, QStringLiteral("5511900000009"));
        j->btnEditForm->click();
        QCOMPARE(lerArquivo(arquivo), QByteArray("nome;whatsapp\r\nJos\xE9;5511900000009\r\n"));
        QVERIFY(m_msgs->textos(4).isEmpty());

        // Cancelled while the lines are built: nothing written.
        j->gridDados.setRowCount(300);
        j->gArquivo.clear();
        m_prog->cancelarNoPasso = 2;
        j->btnEditForm->click();
        QCOMPARE(m_msgs->textos(1), QStringList{QStringLiteral("Procedimento cancelado")});
        QCOMPARE(lerArquivo(arquivo), QByteArray("nome;whatsapp\r\nJos\xE9;5511900000009\r\n"));
        QVERIFY(!j->gridDados.ocupada());
    }

    void salvarEmHtmlPerguntaSobreposicaoEAbreOArquivo()
    {
        TfrmExport* j = novaJanela({{"nome"}, {QStringLiteral("<b>Zé</b>")}});
        const QString arquivo = m_tmp.filePath(QStringLiteral("contatos.html"));
        // The temporary folder outlives each test, and a file left there would bring up the
        // overwrite question on the first save.
        QFile::remove(arquivo);
        m_msgs->responder(arquivo);
        j->btnCampos->click();
        // Markup in a cell is escaped, so the page shows <b> as written text. The é is again one
        // Latin-1 byte.
        QVERIFY(lerArquivo(arquivo).contains("<tr><td>&lt;b&gt;Z\xE9&lt;/b&gt;</td></tr>"));
        QCOMPARE(m_abridor.abertos, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
        // Unlike the text save, an HTML save does not store its path in gArquivo, so the next one
        // asks again.
        QVERIFY(j->gArquivo.isEmpty());

        j->gridDados.setCelula(0, 1, QStringLiteral("outro"));
        m_msgs->responder(arquivo);
        // Answers are used in the order they are queued: the path first, then the reply to the
        // overwrite question. This reply declines, so the old content stays and the file is not
        // opened a second time.
        m_msgs->responder(7);
        j->btnCampos->click();
        QCOMPARE(m_msgs->textos(4), QStringList{QStringLiteral("O arquivo já existe. Deseja sobrepor?")});
        QVERIFY(!lerArquivo(arquivo).contains("outro"));
        QCOMPARE(m_abridor.abertos.size(), 1);
    }

    void salvarParaExcel()
    {
        TfrmExport* j = novaJanela({{"nome", "whatsapp"}, {"Ana", "5511900000001"}, {"Bia", "+55 (11) 90000-0002"},
                                    {"Caio", "=1+2"}});
        j->definirLinhasPorPlanilha(3);
        const QString arquivo = m_tmp.filePath(QStringLiteral("dados/arquivos/contatos.xlsx"));
        m_msgs->responder(arquivo);
        j->btnNewForm->click();
        QCOMPARE(m_abridor.abertos, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
        QCOMPARE(m_msgs->textos(1).size(), 1);
        QVERIFY(m_msgs->textos(1).first().contains(QStringLiteral("2 planilhas")));
        QString erro;
        const QJsonArray planilhas = lerXlsx(arquivo, &erro);
        QVERIFY2(planilhas.size() == 2, qPrintable(erro));
        QCOMPARE(planilhas[1].toObject()["linhas"].toArray()[1].toArray()[1].toObject()["v"].toString(),
                 QStringLiteral("=1+2"));

        // Cancelled: the message, no file, nothing opened.
        j->definirLinhasPorPlanilha(0);
        j->gridDados.setRowCount(400);
        const QString outro = m_tmp.filePath(QStringLiteral("cancelada.xlsx"));
        m_msgs->limpar();
        m_msgs->responder(outro);
        m_prog->cancelarNoPasso = 1;
        j->btnNewForm->click();
        QCOMPARE(m_msgs->textos(2), QStringList{QStringLiteral("O processamento foi interrompido")});
        QVERIFY(!QFile::exists(outro));
        QCOMPARE(m_abridor.abertos.size(), 1);
        QVERIFY(!j->gridDados.ocupada());
    }

    // With the real progress window the steps run events: the window
    // refuses to close while the workbook is written, and comes back whole.
    void excelComAJanelaDeProgresso()
    {
        criarFrmProgress();
        instalarProgresso(frmProgressJanela());
        Grade origem;
        origem.setColCount(3);
        origem.setRowCount(60001);
        origem.setLinha(0, {"nome", "whatsapp", "cidade"});
        for (int r = 1; r < origem.rowCount(); ++r)
            origem.setLinha(r, {QStringLiteral("Contato %1").arg(r), QString::number(5511900000000LL + r), "Natal"});
        QPointer<TfrmExport> j = TfrmExport::exportarTabela(origem);
        const QString arquivo = m_tmp.filePath(QStringLiteral("grande.xlsx"));
        m_msgs->responder(arquivo);
        // Esc during the save asks to cancel it; "Não" keeps both going.
        m_msgs->responder(7);
        bool fechouDurante = false;
        // Esc at the export's first step, while the progress window is up.
        frmProgressJanela()->aoPassarTeste = [&](int) {
            if (frmProgressJanela()->isVisible() && !fechouDurante) {
                fechouDurante = true;
                QTest::keyClick(j, Qt::Key_Escape);
            }
        };
        j->btnNewForm->click();
        frmProgressJanela()->aoPassarTeste = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fechouDurante);
        QCOMPARE(m_msgs->textos(4), QStringList{QStringLiteral("Deseja cancelar esse processamento?")});
        QVERIFY(!j.isNull());
        QVERIFY(j->isVisible());
        QVERIFY(j->pgcPaginas->isEnabled());
        QVERIFY(!j->gridDados.ocupada());
        QVERIFY(!frmProgressJanela()->isVisible());
        QVERIFY(lerArquivo(arquivo).startsWith("PK"));
        QCOMPARE(m_abridor.abertos, QList<QUrl>{QUrl::fromLocalFile(arquivo)});
        instalarProgresso(m_prog);
    }

    void exibirComoTextoMostraECopia()
    {
        TfrmExport* j = novaJanela({{"nome", "whatsapp"}, {"Ana", "5511900000001"}, {"Bia", ""}});
        j->btnExcluirForm->click();
        // Cells are joined by tabs and lines by a plain line feed, with none after the last line.
        // Bia has no number, yet the tab stays, so the columns still line up when pasted.
        const QString esperado = QStringLiteral("nome\twhatsapp\nAna\t5511900000001\nBia\t");
        QCOMPARE(m_msgs->ultimoPrompt, QStringLiteral("Listagem dos dados"));
        QCOMPARE(m_msgs->exibidas.first().texto, esperado);
        QCOMPARE(QGuiApplication::clipboard()->text(), esperado);
        // The text itself is the first message shown. The last one is a notice of type 1 with a
        // display time of 2, given once the text is on the clipboard.
        QCOMPARE(m_msgs->exibidas.last().tipo, 1);
        QCOMPARE(m_msgs->exibidas.last().tempoSeg, 2);
    }

    void copiarColunaEStatus()
    {
        TfrmExport* j = novaJanela({{"nome", "whatsapp"}, {"Ana", "5511900000001"}, {"Bia", "5511900000002"}});
        clicarTitulo(*j, 1, Qt::RightButton);
        QTRY_VERIFY(j->popColunas->isVisible());
        j->popColunas->hide();
        j->actCopiarColuna->trigger();
        // The copied column includes its title and uses CR LF between cells, with none at the end.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("whatsapp\r\n5511900000001\r\n5511900000002"));
        QCOMPARE(m_msgs->textos(1), QStringList{QStringLiteral("Dados da coluna whatsapp copiados")});
        j->gridDados.setCelulaAtual(1, 2);
        j->showStatus();
        // The column is shown counting from one, so column 1 reads 2, while the row number is used
        // as it is because row 0 holds the titles. The quantity leaves the title row out: three
        // rows give 2.
        QCOMPARE(j->pnPos->text(), QStringLiteral("pos.: 2:2"));
        QCOMPARE(j->pnQtd->text(), QStringLiteral("qtd.:2"));
    }

    void abrirTextoDeUmaLinhaAvisaEDeixaVazia()
    {
        TfrmExport* j = novaJanela({{"nome"}, {"Ana"}});
        const QString arquivo = m_tmp.filePath(QStringLiteral("so_titulos.txt"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file has titles but no records, which is the case the window refuses to load.
        f.write("nome;whatsapp\r\n");
        f.close();
        m_msgs->responder(arquivo);
        j->btnAbrir->click();
        QCOMPARE(m_msgs->textos(2).size(), 1);
        QVERIFY(m_msgs->textos(2).first().contains(QStringLiteral("apenas uma linha")));
        // The old rows are gone as well: the grid is left with two rows of one empty cell, not
        // with the earlier contents.
        QCOMPARE(textoLinhas(j->gridDados), (QStringList{"", ""}));
    }

    void datasetNaOrdemDaGrade()
    {
        QStandardItemModel m(1, 3);
        m.setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Cadastro"), QStringLiteral("nome")});
        m.setData(m.index(0, 0), QStringLiteral("5511900000001"));
        m.setData(m.index(0, 1), QDate(2026, 12, 1));
        m.setData(m.index(0, 2), QStringLiteral("Ana"));
        QTableView grade;
        grade.setModel(&m);
        // Moves "nome" to the front on screen only; in the model it is still the third column. The
        // export must follow the order the user sees.
        grade.horizontalHeader()->moveSection(2, 0);
        TfrmExport* j = TfrmExport::exportarDataset(&grade);
        // The date is exported as day/month/year, so 1 December 2026 becomes 01/12/2026.
        QCOMPARE(textoLinhas(j->gridDados),
                 (QStringList{QStringLiteral("nome|Número|Cadastro"), "Ana|5511900000001|01/12/2026"}));
        // The view must be repainting again once the export has finished reading it.
        QVERIFY(grade.updatesEnabled());
    }
};

QTEST_MAIN(TstExportar)
#include "tst_exportar.moc"
