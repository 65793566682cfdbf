#include "app/tform1.h"
#include "base/acao.h"
#include "gui/dialogos/tfrmsplash.h"
#include "platform/pastas.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "support/gradeteste.h"
#include "table/clnegoffice.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <QLabel>

namespace {
// The file is closed when f goes out of scope, so the content is on disk before the caller uses
// the path. Writing a name again truncates it, which lets several tests reuse a.txt. A failed open
// is not reported here; the path comes back all the same and the calling test fails later.
QString escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
    return caminho;
}
} // namespace

class TstPrincipal : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;
    // Serves as the current directory during the run, so relative paths used by the program end up
    // here.
    QTemporaryDir m_trabalho;
    FakeProgresso m_prog;
    TForm1* f = nullptr;

private slots:
    void initTestCase()
    {
        // Both folders are set before the form is created, so that nothing it does at start-up
        // touches the real ones.
        definirPastaPrograma(m_programa.path());
        QDir::setCurrent(m_trabalho.path());
        f = criarForm1();
        QCOMPARE(f->windowTitle(), QStringLiteral("Inicializando..."));
        f->resize(1400, 900);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // Opens the first module window, which later tests reach through frmWhatsBasic().
        f->novaJanela();
    }

    void primeiraExibicao()
    {
        QCOMPARE(f->windowTitle(), QStringLiteral("Quorvin - versão 1.0 - Build: 150"));
        for (const char* p : {"dados", "dados/listas", "dados/mensagens"})
            QVERIFY2(QFileInfo(m_trabalho.filePath(QLatin1String(p))).isDir(), p);
        // The data tree belongs to the working directory; the program folder must stay without
        // one.
        QVERIFY(!QFileInfo(m_programa.filePath(QStringLiteral("dados"))).exists());
    }

    void botoesSemRecursoDesabilitados()
    {
        QVERIFY(!f->btnNavegador->isEnabled());
        QVERIFY(!f->btnConfig->isEnabled());
        QVERIFY(!f->actFazerBackup->isEnabled());
        // The action outlives this test: it keeps its own flag.
        auto chamou = std::make_shared<bool>(false);
        QVERIFY(f->definirAcao(QStringLiteral("btnConfig"), [chamou] { *chamou = true; }));
        QVERIFY(f->btnConfig->isEnabled());
        f->btnConfig->click();
        QVERIFY(*chamou);
        QVERIFY(f->definirAcao(QStringLiteral("actZerarDados"), [] {}));
        QVERIFY(f->actZerarDados->isEnabled());
        // A mistyped name is fatal in tests; outside them it is a warning.
        definirAcoesEstritas(false);
        QTest::ignoreMessage(QtWarningMsg, "TForm1::definirAcao: nenhum controle chamado \"naoExiste\" recebe a ação");
        QVERIFY(!f->definirAcao(QStringLiteral("naoExiste"), [] {}));
        definirAcoesEstritas(true);
    }

    // Right-aligned, left to right: arrange, "Sair", then the update link.
    void barraDaDireita()
    {
        f->pnAtualizacao->show();
        // Lets the layout place the panel just shown before the positions are read.
        QApplication::processEvents();
        // The widgets may sit in different parents, so each position is converted to pnOpcoes
        // coordinates before comparing. pnOpcoes must be an ancestor of each one.
        const auto x = [this](QWidget* w) { return w->mapTo(f->pnOpcoes, QPoint(0, 0)).x(); };
        QVERIFY(x(f->btnDados) < x(f->btnOrganizar));
        QVERIFY(x(f->btnOrganizar) < x(f->SpeedButton3));
        QVERIFY(x(f->SpeedButton3) < x(f->pnAtualizacao));
        f->pnAtualizacao->hide();
    }

    void menuLateral()
    {
        f->btnMenu->click();
        // Polled, because the menu may reach its full width, or vanish after the second click,
        // only once the event loop has run.
        QTRY_COMPARE(f->splitv->width(), 250);
        QVERIFY(f->splitv->isVisible());
        f->btnMenu->click();
        QTRY_VERIFY(!f->splitv->isVisible());
    }

    // "Configurações" closes the side menu, as "Nova janela" does: the
    // settings do not open behind an open menu.
    void menuLateralFechaComConfiguracoes()
    {
        QVERIFY(f->btnConfig->isEnabled());
        f->btnMenu->click();
        QTRY_VERIFY(f->menuLateralAberto());
        f->btnConfig->click();
        QVERIFY(!f->menuLateralAberto());
        QTRY_VERIFY(!f->splitv->isVisible());
    }

    void novaJanelaLadoALado()
    {
        TfrmWhatsBasic* primeira = frmWhatsBasic();
        f->btnMenu->click();
        // Opens a second module window and also closes the side menu opened just before. From here
        // on frmWhatsBasic() returns the new window.
        f->btnTarnelo->click();
        TfrmWhatsBasic* segunda = frmWhatsBasic();
        QVERIFY(segunda != primeira);
        QVERIFY(!f->menuLateralAberto());
        // Creation order keeps index 0 on the first window, whichever one is active.
        const QList<QMdiSubWindow*> janelas = f->mdiArea->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(janelas.size(), 2);
        const int largura = f->mdiArea->viewport()->width();
        QCOMPARE(janelas[0]->geometry().left(), 0);
        // Integer division: a viewport 1201 wide puts the second window at 600.
        QCOMPARE(janelas[1]->geometry().left(), largura / 2);
        QCOMPARE(janelas[0]->height(), f->mdiArea->viewport()->height());
        // The module buttons act on the newest window.
        f->btnDados->click();
        QCOMPARE(segunda->pgcMain->currentIndex(), 1);
        QCOMPARE(primeira->pgcMain->currentIndex(), 0);
        // Going back to page 0 also matters for the drop tests below, since a drop made on page 1
        // is ignored.
        f->btnContatos->click();
        QCOMPARE(segunda->pgcMain->currentIndex(), 0);
    }

    void arquivosArrastados()
    {
        FakeMensagens msgs;
        const QString a = escrever(m_trabalho.filePath(QStringLiteral("a.txt")), "Ana;5511900000001\r\n");
        // A workbook is known by its content (here the OLE header of .xls);
        // a broken one stops the drop before the table is cleared.
        const QString xls = escrever(m_trabalho.filePath(QStringLiteral("b.dados")),
                                     QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
        const QString c = escrever(m_trabalho.filePath(QStringLiteral("c.txt")), "Caio;5511900000003\r\n");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(xls), QUrl::fromLocalFile(c)});
        // The desktop's drag: entering first, then the drop.
        QDragEnterEvent entrada(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &entrada);
        QVERIFY(entrada.isAccepted());
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &drop);
        QTRY_COMPARE(msgs.textos(2).size(), 1);
        QVERIFY(msgs.textos(2).first().contains(QStringLiteral("planilha")));
        QVERIFY(msgs.textos(2).first().contains(QStringLiteral("corrompida")));
        QVERIFY(!msgs.textos(2).first().contains(QStringLiteral("Editar")));
        const Grade& g = frmWhatsBasic()->lista().gridDados;
        QCOMPARE(g.celula(0, 1), QStringLiteral("Ana"));
        QCOMPARE(g.rowCount(), 2);
        // Fitted to the number, as after "Abrir", not cut at the default width.
        QVERIFY2(g.largura(1) > Grade::kLarguraPadrao, qPrintable(QString::number(g.largura(1))));
    }

    // A workbook dropped on the window (here an .xlsx named as text) opens
    // as its list: the sheet's first row the titles.
    void planilhaArrastadaAbre()
    {
        FakeMensagens msgs;
        FakeProgresso progresso;
        Grade origem;
        preencher(origem, {"nome|whatsapp|cidade|obs", "Ana|5511900000001|Rio|", "Bia|00123||x"});
        const QString arquivo = m_trabalho.filePath(QStringLiteral("planilha.txt"));
        QVERIFY(CLNegOffice().exportGridToExcel(origem, arquivo, progresso).ok);
        f->abrirArquivosArrastados({arquivo});
        const Grade& g = frmWhatsBasic()->lista().gridDados;
        QCOMPARE(textoLinhas(g), textoLinhas(origem));
        QVERIFY(msgs.exibidas.isEmpty());
        QVERIFY(!progresso.aberto);
    }

    void arrastadoSubstituiTabela()
    {
        FakeMensagens msgs;
        const QString a = escrever(m_trabalho.filePath(QStringLiteral("a.txt")), "Ana;1\r\nBia;2\r\n");
        const QString c = escrever(m_trabalho.filePath(QStringLiteral("c.txt")), "Caio;3\r\n");
        f->abrirArquivosArrastados({a, QStringLiteral("  ") + c + QStringLiteral(" ")});
        const Grade& g = frmWhatsBasic()->lista().gridDados;
        QCOMPARE(g.rowCount(), 2);
        QCOMPARE(g.celula(0, 1), QStringLiteral("Caio"));
        QVERIFY(msgs.exibidas.isEmpty());
    }

    void arrastadoNoValidadorNaoFazNada()
    {
        FakeMensagens msgs;
        TfrmWhatsBasic* g = frmWhatsBasic();
        g->lista().gNegGrid.zerarGrid(g->lista().gridDados);
        g->lista().gEditou = false;
        g->pgcMain->setCurrentIndex(1);
        f->abrirArquivosArrastados({escrever(m_trabalho.filePath(QStringLiteral("a.txt")), "Ana;1\r\n")});
        g->pgcMain->setCurrentIndex(0);
        QVERIFY(g->lista().gridDados.linhaEmBranco(1));
        QVERIFY(msgs.exibidas.isEmpty());
    }

    // A folder or a missing path gets one warning; the next file still loads.
    void arrastadoPastaOuSumido_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::newRow("pasta") << "dados";
        QTest::newRow("sumiu") << "nao-existe.txt";
    }
    void arrastadoPastaOuSumido()
    {
        QFETCH(QString, caminho);
        FakeMensagens msgs;
        TfrmWhatsBasic* g = frmWhatsBasic();
        g->lista().gNegGrid.zerarGrid(g->lista().gridDados);
        g->lista().gEditou = false;
        const QString depois = escrever(m_trabalho.filePath(QStringLiteral("depois.txt")), "Davi;4\r\n");
        f->abrirArquivosArrastados({m_trabalho.filePath(caminho), depois});
        QCOMPARE(msgs.textos(3).size(), 1);
        QCOMPARE(msgs.exibidas.size(), 1);
        QCOMPARE(g->lista().gridDados.celula(0, 1), QStringLiteral("Davi"));
    }

    void dicasVaoParaAFaixa()
    {
        QStatusTipEvent dica(QStringLiteral("Valide uma lista de números"));
        // Sent to the main window, yet the text shows up in the module window that
        // gerenciadorDicas() returns.
        QApplication::sendEvent(f, &dica);
        TfrmWhatsBasic* g = TfrmWhatsBasic::gerenciadorDicas();
        QVERIFY(g);
        QCOMPARE(g->lbhint->text(), QStringLiteral("Valide uma lista de números"));
        QVERIFY(g->pnhint->isVisible());
    }

    void splashESobre()
    {
        criarFrmSplash();
        TfrmSplash* s = frmSplash();
        QVERIFY(s->isVisible());
        QVERIFY(s->btnFechar->isHidden());
        // Escape must hide the splash without destroying it: the same object comes back below as
        // the about box, this time with its close button.
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        // The about box comes from the side menu and leaves it open.
        f->btnMenu->click();
        QVERIFY(f->menuLateralAberto());
        f->btnSobre->click();
        QVERIFY(s->isVisible());
        QVERIFY(s->btnFechar->isVisible());
        QVERIFY(f->menuLateralAberto());
        // The button toggles, so this click leaves the menu closed for the tests that follow.
        f->btnMenu->click();
        s->btnFechar->click();
        QVERIFY(!s->isVisible());
    }

    // A dropped file replaces the list: an edited one asks first, and the
    // status line then names the dropped file, which "Salvar" proposes.
    void arrastadoSobreListaEditada_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("não") << 7;
        QTest::newRow("sim") << 6;
    }
    void arrastadoSobreListaEditada()
    {
        QFETCH(int, resposta);
        FakeMensagens msgs;
        TfrmWhatsBasic* g = frmWhatsBasic();
        g->lista().gNegGrid.zerarGrid(g->lista().gridDados);
        g->lista().gGridFile = m_trabalho.filePath(QStringLiteral("antiga.txt"));
        g->lista().gEditou = false;
        g->lista().gridDados.setCelula(0, 1, QStringLiteral("5511977776666"));
        QVERIFY(g->lista().gEditou);
        const QString novo = escrever(m_trabalho.filePath(QStringLiteral("nova.txt")), "Ana;5511900000001\r\n");
        msgs.responder(resposta);
        f->abrirArquivosArrastados({novo});
        QCOMPARE(msgs.textos(4), QStringList{QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")});
        g->showStatus();
        if (resposta == 6) {
            QCOMPARE(g->lista().gridDados.celula(0, 1), QStringLiteral("Ana"));
            QCOMPARE(g->lista().gGridFile, novo);
            QCOMPARE(g->lbArquivo->text(), QStringLiteral("Arquivo: ") + novo);
            QVERIFY(!g->lista().gEditou);
        } else {
            QCOMPARE(g->lista().gridDados.celula(0, 1), QStringLiteral("5511977776666"));
            QCOMPARE(g->lista().gGridFile, m_trabalho.filePath(QStringLiteral("antiga.txt")));
            QVERIFY(g->lista().gEditou);
        }
        g->lista().gEditou = false;
    }

    // "Sair" with an edited list asks about that list after "Fechar o
    // Quorvin?"; a "no" keeps the program open.
    void sairComListaEditada()
    {
        FakeMensagens msgs;
        int consultas = 0;
        f->definirConsultaFechamento([&consultas] { ++consultas; });
        TfrmWhatsBasic* g = frmWhatsBasic();
        g->lista().gridDados.setCelula(0, 1, QStringLiteral("5511955554444"));
        QVERIFY(g->lista().gEditou);
        msgs.responder(6);
        msgs.responder(7);
        f->SpeedButton3->click();
        QCOMPARE(msgs.textos(4), (QStringList{QStringLiteral("Fechar o Quorvin?"),
                                              QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")}));
        QVERIFY(f->isVisible());
        QCOMPARE(consultas, 0);
        QCOMPARE(g->lista().gridDados.celula(0, 1), QStringLiteral("5511955554444"));
        g->lista().gEditou = false;
    }

    // The stop of a build below the minimum: an edited list is offered a
    // save, and the program ends whatever the answers.
    void encerrarOferecendoSalvar_data()
    {
        QTest::addColumn<QVariantList>("respostas");
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<bool>("salva");
        QTest::newRow("não: fecha sem salvar") << QVariantList{7} << 1 << false;
        QTest::newRow("sim: salva e fecha") << QVariantList{6, m_trabalho.filePath(QStringLiteral("salva.txt"))} << 1
                                            << true;
        QTest::newRow("salvar cancelado pergunta de novo") << QVariantList{6, QString(), 7} << 2 << false;
    }
    void encerrarOferecendoSalvar()
    {
        QFETCH(QVariantList, respostas);
        QFETCH(int, perguntas);
        QFETCH(bool, salva);
        const QString arquivo = m_trabalho.filePath(QStringLiteral("salva.txt"));
        QFile::remove(arquivo);
        FakeMensagens msgs;
        TForm1 janela;
        janela.resize(1200, 800);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.novaJanela();
        TfrmWhatsBasic* editada = janela.novaJanela();
        editada->lista().gridDados.setCelula(0, 1, QStringLiteral("5511944443333"));
        QVERIFY(editada->lista().gEditou);
        for (const QVariant& r : respostas)
            msgs.responder(r);
        janela.encerrarOferecendoSalvar();
        QCOMPARE(msgs.pendentes(), 0);
        QCOMPARE(msgs.textos(4).size(), perguntas);
        for (const QString& t : msgs.textos(4))
            QCOMPARE(t, QStringLiteral("O Quorvin será fechado. Deseja salvar as alterações desta lista antes?"));
        QVERIFY(janela.fechada());
        QVERIFY(!janela.isVisible());
        QCOMPARE(QFile::exists(arquivo), salva);
        if (salva)
            QVERIFY(!editada->lista().gEditou);
    }

    // Must stay last, since the second click really closes the shared window. A refusal leaves the
    // count at 0; the accepted close runs the callback exactly once.
    void sairPerguntaEFecha()
    {
        FakeMensagens msgs;
        int consultas = 0;
        f->definirConsultaFechamento([&consultas] { ++consultas; });
        msgs.responder(7);
        f->SpeedButton3->click();
        QCOMPARE(msgs.textos(4), QStringList{QStringLiteral("Fechar o Quorvin?")});
        QVERIFY(f->isVisible());
        QCOMPARE(consultas, 0);
        msgs.responder(6);
        f->SpeedButton3->click();
        QCOMPARE(consultas, 1);
        QVERIFY(!f->isVisible());
    }
};

// Provides main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
