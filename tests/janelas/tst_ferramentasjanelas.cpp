#include "support/modal.h"
#include "gui/table/gradetabela.h"
#include "gui/table/tfrmedicaomassa.h"
#include "gui/table/tfrmexport.h"
#include "gui/table/tfrmfiltro.h"
#include "gui/table/tfrmfundircolunas.h"
#include "gui/table/tfrmlistaexclusao.h"
#include "gui/table/tfrmlocate.h"
#include "gui/whatsapp/ferramentasgerenciador.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/pastas.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "support/gradeteste.h"
#include "table/funcoesutil.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Returns the first visible top-level window of type T, or null. Hidden windows are skipped, so
// the tests can also use a null result as proof that a window was closed.
template <typename T>
T* janelaAberta()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = qobject_cast<T*>(w); j && j->isVisible())
            return j;
    return nullptr;
}

} // namespace

class TstFerramentasJanelas : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // The tests don't read it; it exists from init to cleanup, while the tools run.
    FakeProgresso* m_prog = nullptr;
    FakeMensagens* m_msgs = nullptr;
    // Owned by the test: created in init, deleted in cleanup.
    TfrmWhatsBasic* w = nullptr;

    // Finds a button by object name and gives null when no child has that name.
    // painelTemAsTresSecoes checks for null; the other tests click the result directly, so
    // renaming a button means changing the names here too.
    QPushButton* botao(const char* nome) { return w->findChild<QPushButton*>(QLatin1String(nome)); }

private slots:
    void initTestCase()
    {
        definirPastaPrograma(m_tmp.path());
        QDir::setCurrent(m_tmp.path());
        TfrmWhatsBasic::registrarMontagem(montarFerramentasGerenciador);
        registrarUtilitariosExportacao();
    }
    void init()
    {
        m_prog = new FakeProgresso;
        m_msgs = new FakeMensagens;
        w = new TfrmWhatsBasic;
        w->show();
        preencher(w->lista().gridDados, {"nome|whatsapp", "ana souza|11999990001", "Bia|5511999990002", "ANA SOUZA|11999990001 "});
        w->lista().gEditou = false;
        w->showStatus();
    }
    void cleanup()
    {
        delete w;
        QCOMPARE(m_msgs->pendentes(), 0);
        delete m_msgs;
        delete m_prog;
    }

    void painelTemAsTresSecoes()
    {
        // Visibility needs the panel open. The other tests skip this click, as click() works on a
        // hidden button as long as it is enabled.
        w->btnFuncoes->click();
        for (const char* nome : {"btnEncontrarFuncoes", "btnSelecionarTudo", "btnColar", "btnExcluirColuna",
                                 "btnCopiarColuna", "btnAjustarLargura", "btnDeixarSoNumeros", "btnEdicaoMassa",
                                 "btnFundirColunas", "btnListaExclusao", "btnTrocarPosicao", "btnDuplicarColuna"}) {
            QPushButton* b = botao(nome);
            QVERIFY2(b && b->isVisible() && b->isEnabled(), nome);
        }
        QVERIFY(w->btnFiltrar->isEnabled());
        // Top to bottom: the finder, the general functions, the number tools, the utilities.
        QVERIFY(botao("btnEncontrarFuncoes")->y() < botao("btnSelecionarTudo")->y());
        // y() is relative to the parent widget, so these comparisons make sense while the buttons
        // share one container.
        QVERIFY(botao("btnAjustarLargura")->y() < botao("btnDeixarSoNumeros")->y());
        QVERIFY(botao("btnRemoverDigito9")->y() < botao("btnEdicaoMassa")->y());
    }

    void edicaoEmMassa()
    {
        w->lista().gridDados.setCelulaAtual(1, 1);
        botao("btnEdicaoMassa")->click();
        auto* janela = janelaAberta<TfrmEdicaoMassa>();
        QVERIFY(janela);
        QCOMPARE(janela->cmbColuna->currentText(), QStringLiteral("whatsapp"));
        janela->edtComeco->setText(QStringLiteral("55"));
        janela->chkComeco->setChecked(true);
        janela->btnComeco->click();
        QCOMPARE(celulasColuna(w->lista().gridDados, 1), (QStringList{"5511999990001", "5511999990002", "5511999990001"}));
        QVERIFY(w->lista().gEditou);
        // One press is one undo step of the contact manager's table.
        QCOMPARE(w->lista().gDesfazer.nomeProximo(), QStringLiteral("Aplicar"));
        w->btnDesfazerClick();
        QCOMPARE(celulasColuna(w->lista().gridDados, 1), (QStringList{"11999990001", "5511999990002", "11999990001 "}));
        janela->btnComeco->click();
        janela->cmbColuna->setCurrentIndex(0);
        janela->btnNomeProprio->click();
        QCOMPARE(celulasColuna(w->lista().gridDados, 0), (QStringList{"Ana Souza", "Bia", "Ana Souza"}));
        janela->cmbColuna->setCurrentIndex(-1);
        janela->btnDefinir->click();
        QCOMPARE(m_msgs->textos(2).size(), 1);
        QVERIFY(m_msgs->textos(2).first().startsWith(QStringLiteral("Houve uma inconsistência")));
        janela->btnFechar->click();
        QVERIFY(!janelaAberta<TfrmEdicaoMassa>());
    }

    void eliminarRepetidosPeloLocalizador()
    {
        // The finder's "Eliminar repetidos": chooser first, then the mass edit presses its button.
        w->lista().gEditou = false;
        m_msgs->responder(1);
        execFuncion(w->lista(), w, QStringLiteral("categoria=Utilitários\r\nfunção=Eliminar repetidos\r\n"));
        QCOMPARE(m_msgs->ultimoPrompt, QStringLiteral("Coluna base para exclusão de repetidos:"));
        QCOMPARE(celulasColuna(w->lista().gridDados, 0), (QStringList{"ana souza", "Bia"}));
        QVERIFY(w->lista().gEditou);
        QVERIFY(!w->lista().gridDados.ocupada());
        janelaAberta<TfrmEdicaoMassa>()->close();
    }

    void fundir()
    {
        botao("btnFundirColunas")->click();
        auto* janela = janelaAberta<TfrmFundirColunas>();
        QVERIFY(janela);
        janela->btnExecutar->click();
        QCOMPARE(m_msgs->textos(2), QStringList{QStringLiteral("A coluna de origem e de destino precisam ser definidas")});
        janela->cmbOrigem->setCurrentIndex(1);
        janela->cmbDestino->setCurrentIndex(0);
        janela->rbJuntar->setChecked(true);
        janela->chkApagarOrigem->setChecked(true);
        janela->btnExecutar->click();
        QCOMPARE(m_msgs->textos(1), QStringList{QStringLiteral("A fusão foi efetuada")});
        QCOMPARE(w->lista().gridDados.colCount(), 1);
        QCOMPARE(celulasColuna(w->lista().gridDados, 0),
                 (QStringList{"ana souza 11999990001", "Bia 5511999990002", "ANA SOUZA 11999990001"}));
        QVERIFY(w->lista().gEditou);
        QTRY_VERIFY(!janelaAberta<TfrmFundirColunas>());
    }

    void listaDeExclusao()
    {
        // Upper-case extensions count; a file of another kind is named as left out.
        QFile f(m_tmp.filePath(QStringLiteral("EXCLUIR.TXT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("11999990001\n");
        f.close();
        m_msgs->responder(f.fileName() + QStringLiteral("\n") + m_tmp.filePath(QStringLiteral("fotos.pdf")));
        quandoAbrir([](QWidget* d) {
            auto* janela = qobject_cast<TfrmListaExclusao*>(d);
            QVERIFY(janela);
            janela->btnSelecionar->click(); // no column yet
            janela->cmbColuna->setCurrentIndex(1);
            janela->btnSelecionar->click();
            janela->btnFechar->click();
        });
        botao("btnListaExclusao")->click();
        QCOMPARE(m_msgs->textos(2), QStringList{QStringLiteral("É preciso selecionar uma coluna para realizar essa operação")});
        QCOMPARE(m_msgs->textos(1),
                 QStringList{QStringLiteral("Resultado: \\n\\nTotal de arquivos consultados: 2\\nItens eliminados da lista: 2"
                                            "\\nArquivos não usados (só .txt e .csv legíveis são consultados): fotos.pdf")});
        QCOMPARE(celulasColuna(w->lista().gridDados, 1), QStringList{"5511999990002"});
        QVERIFY(w->lista().gEditou);
    }

    void filtrarAteOResultado()
    {
        quandoAbrir([](QWidget* d) {
            auto* janela = qobject_cast<TfrmFiltro*>(d);
            QVERIFY(janela);
            QCOMPARE(janela->gridRegras.rowCount(), 5);
            QCOMPARE(janela->gridRegras.linha(0), (QStringList{"Campo", "Operação", "Valor"}));
            // Choosing from the lists placed over the rule's cells, as the
            // cursor reaches them.
            QAbstractItemModel* m = janela->gridFiltro->model();
            janela->gridFiltro->setCurrentIndex(m->index(0, 1));
            QTRY_VERIFY(janela->cmbOperacao->isVisible());
            janela->cmbOperacao->hidePopup();
            emit janela->cmbOperacao->activated(0);
            QVERIFY(!janela->cmbOperacao->isVisible());
            janela->gridFiltro->setCurrentIndex(m->index(0, 0));
            QTRY_VERIFY(janela->cmbCampo->isVisible());
            janela->cmbCampo->hidePopup();
            QCOMPARE(janela->cmbCampo->count(), 2);
            emit janela->cmbCampo->activated(1);
            janela->gridRegras.setCelula(2, 1, QStringLiteral("5511"));
            QCOMPARE(janela->gridRegras.linha(1), (QStringList{"whatsapp", "contém", "5511"}));
            janela->btnOk->click();
        });
        w->btnFiltrar->click();
        TfrmExport* resultado = janelaAberta<TfrmExport>();
        QVERIFY(resultado);
        QCOMPARE(resultado->gridDados.rowCount(), 2);
        QCOMPARE(resultado->gridDados.linha(1), (QStringList{"Bia", "5511999990002"}));
        QCOMPARE(celulasColuna(w->lista().gridDados, 1).size(), 3); // the data table is not changed
        QVERIFY(!frmFiltro()->isVisible());
        // Its "Utilitários" is the mass edit, on the export window's own copy.
        QVERIFY(resultado->btnUtilitarios->isEnabled());
        resultado->btnUtilitarios->click();
        auto* massa = janelaAberta<TfrmEdicaoMassa>();
        QVERIFY(massa);
        QCOMPARE(massa->gGrid, &resultado->gridDados);
        massa->close();
        resultado->close();

        // The rules stay for the next use; a column the table lacks stops it.
        w->lista().gNegGrid.colunaSetName(w->lista().gridDados, 1, QStringLiteral("telefone"));
        quandoAbrir([](QWidget* d) {
            QCOMPARE(qobject_cast<TfrmFiltro*>(d)->gridRegras.celula(2, 1), QStringLiteral("5511"));
            qobject_cast<TfrmFiltro*>(d)->btnOk->click();
        });
        w->btnFiltrar->click();
        QCOMPARE(m_msgs->textos(1).size(), 1);
        QVERIFY(m_msgs->textos(1).first().startsWith(QStringLiteral("Pelo menos um campo do filtro não existe")));
    }

    void projetoDeFiltro()
    {
        TfrmFiltro* janela = frmFiltro();
        janela->btnNovoClick();
        QCOMPARE(janela->gridRegras.rowCount(), 6);
        janela->gridRegras.setLinha(1, {"nome", "igual a", "Bia"});
        janela->gridRegras.setLinha(2, {"whatsapp", "contém", "55"});
        const QString arquivo = m_tmp.filePath(QStringLiteral("dados/filtros/meu filtro"));
        m_msgs->responder(arquivo);
        janela->btnSalvarClick();
        QVERIFY(QFile::exists(arquivo + QStringLiteral(".txt")) || QFile::exists(arquivo));
        const QString salvo = QFile::exists(arquivo) ? arquivo : arquivo + QStringLiteral(".txt");
        QCOMPARE(janela->gLastFile, salvo);
        janela->btnNovoClick();
        QCOMPARE(janela->gridRegras.linha(1), (QStringList{"", "", ""}));
        m_msgs->responder(salvo);
        janela->btnAbrirClick();
        QCOMPARE(janela->gridRegras.linha(0).mid(0, 3), (QStringList{"Campo", "Operação", "Valor"}));
        QCOMPARE(janela->gridRegras.linha(1).mid(0, 3), (QStringList{"nome", "igual a", "Bia"}));
        QCOMPARE(janela->gridRegras.linha(2).mid(0, 3), (QStringList{"whatsapp", "contém", "55"}));

        // A file refused on opening (a workbook) leaves the rules and the
        // project's file as they were: "Salvar" still proposes the project.
        QFile planilha(m_tmp.filePath(QStringLiteral("planilha.xlsx")));
        QVERIFY(planilha.open(QIODevice::WriteOnly));
        planilha.write(QByteArray("PK\x03\x04\x14\x00\x06\x00", 8));
        planilha.close();
        m_msgs->responder(planilha.fileName());
        janela->btnAbrirClick();
        QCOMPARE(m_msgs->textos(2).size(), 1);
        QCOMPARE(janela->gridRegras.linha(1).mid(0, 3), (QStringList{"nome", "igual a", "Bia"}));
        QCOMPARE(janela->gridRegras.linha(2).mid(0, 3), (QStringList{"whatsapp", "contém", "55"}));
        QCOMPARE(janela->gLastFile, salvo);
        m_msgs->responder(QString());
        janela->btnSalvarClick();
        QCOMPARE(m_msgs->ultimoPrompt, QFileInfo(salvo).absolutePath());
        janela->gGrid = &w->lista().gridDados;
        janela->rbTodas->setChecked(true);
        const ResultadoFiltro r = janela->executarFiltro();
        QCOMPARE(QList<int>(r.linhas.begin(), r.linhas.end()), QList<int>{2});

        // A file that is no project: odd columns and a huge line, the titles stay.
        QFile f(m_tmp.filePath(QStringLiteral("estranho.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x;y;z;w;v\n" + QByteArray(300000, 'a') + "\n");
        f.close();
        m_msgs->responder(f.fileName());
        janela->btnAbrirClick();
        QCOMPARE(janela->gridRegras.linha(0).mid(0, 3), (QStringList{"Campo", "Operação", "Valor"}));
        QCOMPARE(janela->gridRegras.celula(0, 1).size(), 300000);
        janela->rbQualquer->setChecked(true);
        QCOMPARE(janela->executarFiltro().situacao, ResultadoFiltro::Situacao::CampoInexistente);
        QCOMPARE(m_msgs->textos(1).size(), 1);
        janela->gGrid = nullptr;
        janela->btnNovoClick();
    }

    void localizadorDeFuncoes()
    {
        QFile::remove(arquivoFuncoes());
        quandoAbrir([](QWidget* d) {
            auto* janela = qobject_cast<TfrmLocate*>(d);
            QVERIFY(janela);
            QCOMPARE(janela->gradeDados.rowCount() - 1, 17);
            QCOMPARE(janela->lstCategorias->count(), 3);
            // A category click filters into the second grid and leaves "Localizar" selected.
            janela->categoriaClicada(QStringLiteral("Utilitários"));
            QVERIFY(janela->filtroVisivel());
            QCOMPARE(janela->gradeFiltro.rowCount() - 1, 6);
            QVERIFY(janela->rbLocalizar->isChecked());
            QTest::keyClick(janela, Qt::Key_Escape);
            QVERIFY(!janela->filtroVisivel());
            janela->edtEncontrar->setText(QStringLiteral("formatação comum"));
            QTest::keyClick(janela->edtEncontrar, Qt::Key_Return);
            QCOMPARE(janela->gradeDados.row(), 7);
            janela->btnOk->click();
        });
        w->lista().gridDados.setCelula(1, 1, QStringLiteral("11999990001"));
        botao("btnEncontrarFuncoes")->click();
        // "Formatar números" ran on the selected number only, left the other
        // column alone, and went to the top of the saved list.
        QVERIFY(w->lista().gEditou);
        QCOMPARE(w->lista().gridDados.colCount(), 2);
        QCOMPARE(celulasColuna(w->lista().gridDados, 1), (QStringList{"(11) 99999-0001", "5511999990002", "11999990001 "}));
        QCOMPARE(celulasColuna(w->lista().gridDados, 0), (QStringList{"ana souza", "Bia", "ANA SOUZA"}));
        QCOMPARE(w->lista().gridDados.linha(0), (QStringList{"nome", "whatsapp"}));
        Grade salva;
        QString aviso;
        carregarFuncoes(salva, &aviso);
        QVERIFY(aviso.isEmpty());
        QCOMPARE(salva.celula(1, 1), QStringLiteral("Formatar números"));
        QCOMPARE(salva.rowCount() - 1, 17);

        // "Restaurar lista original" deletes the saved list.
        quandoAbrir([](QWidget* d) {
            auto* janela = qobject_cast<TfrmLocate*>(d);
            QCOMPARE(janela->gradeDados.celula(1, 1), QStringLiteral("Formatar números"));
            janela->btnRestaurar->click();
        });
        botao("btnEncontrarFuncoes")->click();
        QVERIFY(!QFile::exists(arquivoFuncoes()));

        // Picked in the filtered view: that row's function runs, and the
        // list is neither reordered nor saved.
        quandoAbrir([](QWidget* d) {
            auto* janela = qobject_cast<TfrmLocate*>(d);
            janela->categoriaClicada(QStringLiteral("Ajuste nos números"));
            int linha = -1;
            for (int r = 1; r < janela->gradeFiltro.rowCount(); ++r)
                if (janela->gradeFiltro.celula(1, r) == QStringLiteral("Deixar só números"))
                    linha = r;
            // Not the row the filtered view starts on, nor the main grid's.
            const bool escolhida = janela->filtroVisivel() && linha > 0 && linha != janela->gradeFiltro.row()
                                   && janela->gradeDados.celula(1, janela->gradeDados.row()) != "Deixar só números";
            janela->gradeFiltro.setRow(linha);
            (escolhida ? janela->btnOk : janela->btnCancelar)->click();
            QVERIFY(escolhida);
        });
        botao("btnEncontrarFuncoes")->click();
        QCOMPARE(celulasColuna(w->lista().gridDados, 1), (QStringList{"11999990001", "5511999990002", "11999990001 "}));
        QVERIFY(!QFile::exists(arquivoFuncoes()));
    }

    void colunas()
    {
        m_msgs->responder(0);
        botao("btnDuplicarColuna")->click();
        QCOMPARE(w->lista().gridDados.celula(2, 0), QStringLiteral("nome (cópia)"));
        QCOMPARE(celulasColuna(w->lista().gridDados, 2), celulasColuna(w->lista().gridDados, 0));
        w->lista().gridDados.setSelecao(Selecao{0, 1, 2, 2});
        botao("btnTrocarPosicao")->click();
        QCOMPARE(m_msgs->textos(2).size(), 1);
        w->lista().gridDados.setSelecao(Selecao{0, 1, 1, 1});
        botao("btnTrocarPosicao")->click();
        QCOMPARE(w->lista().gridDados.linha(1).mid(0, 2), (QStringList{"11999990001", "ana souza"}));
        m_msgs->responder(2);
        botao("btnExcluirColuna")->click();
        QCOMPARE(w->lista().gridDados.colCount(), 2);
        m_msgs->responder(1);
        botao("btnCopiarColuna")->click();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("whatsapp\r\nana souza\r\n5511999990002\r\n11999990001 \r\n"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after it.
QTEST_MAIN(TstFerramentasJanelas)
#include "tst_ferramentasjanelas.moc"
