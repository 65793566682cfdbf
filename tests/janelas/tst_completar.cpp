// Contact completion over a fake browser: the contact manager's two
// buttons, the blank-page question and the step window's "(Cancelar)"
// during "Completar todos os contatos".
#include "app/modulocompletar.h"
#include "base/estadoprincipal.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/fakenavegador.h"
#include "support/fakepasso.h"
#include "support/gradeteste.h"
#include "whatsapp/completarcontato.h"
#include "whatsapp/paginawhatsapp.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kPainel = QStringLiteral("Dados do contato\nJoão\n+55 11 98765-1111");

} // namespace

class TstCompletar : public QObject {
    Q_OBJECT
    QTemporaryDir m_programa;
    std::unique_ptr<TdtmPrincipal> m_dtm;

private slots:
    void initTestCase()
    {
        relogio::definirEscala(0);
        definirPastaPrograma(m_programa.path());
        m_dtm = std::make_unique<TdtmPrincipal>();
        QSqlQuery q(m_dtm->fdConnection());
        for (QStringView ponto : {PaginaWhatsapp::kBarraDoContato, PaginaWhatsapp::kBotaoVoltarPesquisa})
            QVERIFY(q.exec(QStringLiteral("insert into tbconfig (categoria, nome, valor) values ('whatsapp', '%1', "
                                          "'10,10')")
                               .arg(ponto.toString())));
        registrarModuloCompletar();
    }
    void cleanupTestCase() { m_dtm.reset(); }

    // "Completar contato selecionado" completes the current row even when it
    // has a name and a number; "Completar todos os contatos" asks first and
    // a "Não" leaves the table as it was.
    void botoes()
    {
        FakeNavegador nav;
        nav.enderecoCampo = QStringLiteral("https://web.whatsapp.com/");
        nav.texto = kPainel;
        FakeMensagens msgs;
        FakePasso passo;
        TfrmWhatsBasic w;
        preencher(w.lista().gridDados, {"nome|whatsapp", "Antigo|11987651111", "|11987652222"});
        w.lista().gEditou = false;
        w.lista().gridDados.setRow(1);
        auto* selecionado = w.findChild<QPushButton*>(QStringLiteral("btnCompletarSelecionado"));
        auto* todos = w.findChild<QPushButton*>(QStringLiteral("btnCompletarTodos"));
        QVERIFY(selecionado && todos);
        QVERIFY(selecionado->isEnabled() && todos->isEnabled());

        selecionado->click();
        QCOMPARE(w.lista().gridDados.linha(1).mid(0, 2), (QStringList{"João", "+55 11 98765-1111"}));
        QCOMPARE(w.lista().gNegGrid.colunaByNameGetValue(w.lista().gridDados, QStringLiteral("tipo"), 1), QStringLiteral("contato"));
        QVERIFY(w.lista().gEditou);
        QCOMPARE(nav.navegacoes.size(), 1);
        QVERIFY(nav.navegacoes[0].url.endsWith(QLatin1String("5511987651111")));

        msgs.responder(7);
        w.lista().gridDados.setRow(2);
        todos->click();
        QCOMPARE(msgs.textos(4), QStringList{QStringLiteral(
                                     "A varredura irá iniciar a partir da posição do registro selecionado. Deseja continuar?")});
        QCOMPARE(nav.navegacoes.size(), 1);
        QCOMPARE(w.lista().gridDados.celula(0, 2), QString());

        // From row 2 on: its panel gives the same contact as the last one
        // written, which the buttons forget first, so row 2 is written.
        msgs.responder(6);
        todos->click();
        QCOMPARE(nav.navegacoes.size(), 2);
        QVERIFY(nav.navegacoes[1].url.endsWith(QLatin1String("5511987652222")));
        QCOMPARE(w.lista().gridDados.celula(0, 2), QStringLiteral("João"));
        QCOMPARE(msgs.textos(2), QStringList());
        QCOMPARE(msgs.pendentes(), 0);
        QVERIFY(!passo.aberta);
    }

    void completarTodos_data()
    {
        QTest::addColumn<QStringList>("textos");   // page texts read first, then the panel
        QTest::addColumn<QVariantList>("respostas");
        QTest::addColumn<QString>("cancelarEm"); // the step note at which "(Cancelar)" is pressed
        QTest::addColumn<QStringList>("nomes");    // the rows' names afterwards
        QTest::addColumn<QStringList>("avisos");   // errors, questions and information, in order
        const QString falha = QStringLiteral("Foi detectada uma falha no carregamento do Whatsapp Web");
        const QString continuar =
            QStringLiteral("Clique em sim, para continuar o processamento, ou \"cancelar\", para parar");
        const QString repetido = QStringLiteral(
            "O sistema provavelmente não está conseguindo pegar adequadamente os dados do contato. Verifique se está "
            "aparecendo mensagem de bateria fraca, telefone ou computador desconectado. Corrija e tente novamente");
        QTest::newRow("página em branco: continuar") << QStringList{QString()} << QVariantList{6} << QString()
                                                     << QStringList{"João", ""}
                                                     << QStringList{falha, continuar, repetido};
        QTest::newRow("página em branco: parar") << QStringList{QString()} << QVariantList{7} << QString()
                                                 << QStringList{"", ""} << QStringList{falha, continuar};
        QTest::newRow("cancelar no primeiro") << QStringList() << QVariantList() << QStringLiteral("Processando: 1 de 2")
                                              << QStringList{"João", ""}
                                              << QStringList{QStringLiteral("Processamento cancelado por solicitação")};
    }
    void completarTodos()
    {
        QFETCH(QStringList, textos);
        QFETCH(QVariantList, respostas);
        QFETCH(QString, cancelarEm);
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, avisos);
        FakeNavegador nav;
        nav.enderecoCampo = QStringLiteral("https://web.whatsapp.com/");
        nav.texto = kPainel;
        for (const QString& t : textos)
            nav.textos.enqueue(t);
        FakeMensagens msgs;
        for (const QVariant& r : respostas)
            msgs.responder(r);
        FakePasso passo;
        passo.cancelarEm = cancelarEm;
        Grade grade;
        CLNegGrid neg;
        // Both rows lack a name; the second would repeat the first's panel.
        preencher(grade, {"nome|whatsapp", "|11987651111", "|11987652222"});
        grade.setRow(1);
        QString ultimoNome, ultimoNumero;
        ContextoCompletar ctx{grade, neg, ultimoNome, ultimoNumero};
        whatsappCompletarTodos(ctx);

        QCOMPARE(QStringList({grade.celula(0, 1), grade.celula(0, 2)}), nomes);
        QStringList vistos;
        for (const FakeMensagens::Exibida& e : msgs.exibidas)
            if (e.tipo == 1 || e.tipo == 2 || e.tipo == 4)
                vistos << e.texto;
        QCOMPARE(vistos, avisos);
        if (!respostas.isEmpty()) {
            // The blank page sent the browser back to WhatsApp Web, calibrating.
            QVERIFY(!nav.navegacoes.isEmpty());
            QCOMPARE(nav.navegacoes.first().url, PaginaWhatsapp::kEnderecoInicial.toString());
            QVERIFY(nav.navegacoes.first().calibrar);
        }
        QCOMPARE(msgs.pendentes(), 0);
        QVERIFY(!estadoPrincipal().gCancelou);
        QVERIFY(!passo.aberta);
    }
};

QTEST_MAIN(TstCompletar)
#include "tst_completar.moc"
