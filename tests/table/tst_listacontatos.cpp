#include "base/ocupado.h"
#include "support/arquivoteste.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "support/gradeteste.h"
#include "table/listacontatos.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList kLista = {
    QStringLiteral("nome|whatsapp"),
    QStringLiteral("Ana|5511987654321"),
    QStringLiteral("Bia|5521912345678"),
};

// A list holding kLista, saved as arquivo, with nothing unsaved and no undo.
void prepararSalva(ListaContatos& l, const QString& arquivo)
{
    {
        Desfazer::Pausa pausa(l.gDesfazer);
        preencher(l.gridDados, kLista);
    }
    l.gGridFile = arquivo;
    l.gEditou = false;
}

} // namespace

class TstListaContatos : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Each test's own stand-ins: nothing scripted carries over.
    struct Falsos {
        FakeProgresso prog;
        FakeMensagens msgs;
    };

private slots:

    // A change through alterar is one named step, marks the list and tells
    // the watchers; one that changes nothing marks nothing.
    void alterarMarcaSoQuemAltera_data()
    {
        QTest::addColumn<bool>("altera");
        QTest::newRow("muda uma célula") << true;
        QTest::newRow("não muda nada") << false;
    }
    void alterarMarcaSoQuemAltera()
    {
        Falsos f;
        QFETCH(bool, altera);
        ListaContatos l;
        prepararSalva(l, QString());
        QSignalSpy concluidas(&l, &ListaContatos::alteracaoConcluida);
        QSignalSpy mudancas(&l, &ListaContatos::mudou);
        QVERIFY(l.alterar(QStringLiteral("Trocar nome"), [&] {
            if (altera)
                l.gridDados.setCelula(0, 1, QStringLiteral("Ana Maria"));
        }));
        QCOMPARE(concluidas.count(), 1);
        QVERIFY(!l.ultimaSemDesfazer());
        QCOMPARE(l.gEditou, altera);
        QCOMPARE(l.gDesfazer.podeDesfazer(), altera);
        QTRY_COMPARE(mudancas.count(), altera ? 1 : 0);
        if (!altera)
            return;
        QCOMPARE(l.gDesfazer.nomeProximo(), QStringLiteral("Trocar nome"));
        QVERIFY(l.desfazer());
        QCOMPARE(textoLinhas(l.gridDados), kLista);
        QVERIFY(l.gEditou);
    }

    // Too large to record: asked first; "Não" runs nothing, "Sim" runs it
    // unrecorded and still marks the list.
    void alterarGrandeDemaisPergunta_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("sim") << 6;
        QTest::newRow("não") << 7;
    }
    void alterarGrandeDemaisPergunta()
    {
        Falsos f;
        QFETCH(int, resposta);
        ListaContatos l;
        prepararSalva(l, QString());
        l.gDesfazer.definirOrcamento(16);
        f.msgs.responder(resposta);
        bool rodou = false;
        const bool ok = l.alterar(
            QStringLiteral("Apagar"), [&] {
                rodou = true;
                l.gNegGrid.zerarGrid(l.gridDados);
            },
            l.gDesfazer.custoLinhas(1, 2));
        QCOMPARE(f.msgs.pendentes(), 0);
        QCOMPARE(ok, resposta == 6);
        QCOMPARE(rodou, resposta == 6);
        QCOMPARE(l.gEditou, resposta == 6);
        QVERIFY(!l.gDesfazer.podeDesfazer());
        if (resposta == 6)
            QVERIFY(l.ultimaSemDesfazer());
        else
            QCOMPARE(textoLinhas(l.gridDados), kLista);
    }

    // A file that brings no rows leaves the list as it was, file name and
    // unsaved mark included; one that does names the list and is one step.
    void abrirSoNomeiaQuemCarregou()
    {
        Falsos f;
        ListaContatos l;
        const QString antigo = m_tmp.filePath(QStringLiteral("antiga.txt"));
        prepararSalva(l, antigo);
        const QString vazio = m_tmp.filePath(QStringLiteral("vazio.txt"));
        escreverArquivo(vazio, QByteArray());
        DesfechoLista d = l.abrir({vazio});
        QVERIFY(!d.ok);
        QVERIFY(!d.cancelado);
        QCOMPARE(l.gGridFile, antigo);
        QVERIFY(!l.gEditou);
        QCOMPARE(textoLinhas(l.gridDados), kLista);

        const QString novo = m_tmp.filePath(QStringLiteral("nova.txt"));
        escreverArquivo(novo, "Caio\t5531998765432\n");
        d = l.abrir({novo});
        QVERIFY(d.ok);
        QCOMPARE(l.gGridFile, novo);
        QVERIFY(l.gEditou);
        QCOMPARE(l.gridDados.rowCount(), 4);
        QCOMPARE(l.gDesfazer.nomeProximo(), QStringLiteral("Abrir"));
        QVERIFY(l.desfazer());
        QCOMPARE(textoLinhas(l.gridDados), kLista);
    }

    void abrirCanceladoParaNoArquivoLido()
    {
        Falsos f;
        ListaContatos l;
        prepararSalva(l, QString());
        const QString a = m_tmp.filePath(QStringLiteral("a.txt"));
        const QString b = m_tmp.filePath(QStringLiteral("b.txt"));
        escreverArquivo(a, "Caio\t5531998765432\n");
        escreverArquivo(b, "Duda\t5541998765432\n");
        // "Cancelar" pressed once the first file's load has ended.
        f.prog.aoFechar = [&f] {
            if (f.prog.fechamentos == 1)
                f.prog.setCancelou(true);
        };
        const DesfechoLista d = l.abrir({a, b});
        QVERIFY(d.cancelado);
        QVERIFY(!d.ok);
        const QString lido = textoLinhas(l.gridDados).join(QLatin1Char('\n'));
        QVERIFY(lido.contains(QStringLiteral("Caio")));
        QVERIFY(!lido.contains(QStringLiteral("Duda")));
    }

    // A destination that cannot be written is refused before anything is
    // written, and the list keeps its file and its unsaved mark.
    void salvarComoRecusaDestinoImpossivel()
    {
        Falsos f;
        ListaContatos l;
        prepararSalva(l, QString());
        l.gEditou = true;
        const QString semPasta = m_tmp.filePath(QStringLiteral("nao/existe/lista.txt"));
        DesfechoLista d = l.salvarComo(semPasta);
        QVERIFY(!d.ok);
        QVERIFY(d.erro.contains(QStringLiteral("não existe")));
        QVERIFY(l.gEditou);
        QVERIFY(l.gGridFile.isEmpty());

        const QString destino = m_tmp.filePath(QStringLiteral("salva.txt"));
        d = l.salvarComo(destino);
        QVERIFY(d.ok);
        QVERIFY(d.erro.isEmpty());
        QCOMPARE(l.gGridFile, destino);
        QVERIFY(!l.gEditou);
        QVERIFY(QFile::exists(destino));
    }

    // The list is a busy target of its own: its watchers hear when it
    // becomes busy and free again (nested runs count once).
    void ocupacaoAvisada()
    {
        Falsos f;
        ListaContatos l;
        QSignalSpy ocupacao(&l, &ListaContatos::ocupacaoMudou);
        {
            GuardaOcupado fora({&l});
            GuardaOcupado dentro({&l});
            QVERIFY(l.ocupada());
        }
        QVERIFY(!l.ocupada());
        QCOMPARE(ocupacao.count(), 2);
        QCOMPARE(ocupacao.at(0).at(0).toBool(), true);
        QCOMPARE(ocupacao.at(1).at(0).toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TstListaContatos)
#include "tst_listacontatos.moc"
