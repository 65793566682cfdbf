// Session control over a fake browser: no engine, no display.
#include "support/fakenavegador.h"
#include "support/fakemensagens.h"

#include "base/abortosilencioso.h"
#include "whatsapp/paginawhatsapp.h"
#include "whatsapp/sessaowhatsapp.h"

#include <QTest>

// Each test that needs a browser creates its own FakeNavegador, sets the state to be seen and then
// reads the calls it recorded. The session functions take no browser argument, so the fake has to
// exist before they are called.
class TstSessaoWhatsapp : public QObject {
    Q_OBJECT

private slots:
    // The host must be recognised in any letter case, with a path and query after it, and without
    // a scheme.
    void enderecoNoWhatsappSegue_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::newRow("inicial") << QStringLiteral("https://web.whatsapp.com/");
        QTest::newRow("capitais") << QStringLiteral("HTTPS://Web.WhatsApp.COM/send?phone=5511");
        QTest::newRow("host nu") << QStringLiteral("web.whatsapp.com");
    }
    // On the right site the call returns without throwing or navigating; it only restores the
    // window and arranges the windows once.
    void enderecoNoWhatsappSegue()
    {
        QFETCH(QString, endereco);
        FakeNavegador nav;
        FakeMensagens msgs;
        int organizou = 0;
        instalarOrganizarJanelas([&] { ++organizou; });
        nav.enderecoCampo = endereco;
        exigirWhatsappAberto(false);
        QVERIFY(nav.navegacoes.isEmpty());
        QCOMPARE(nav.restauracoes, 1);
        QCOMPARE(organizou, 1);
        QVERIFY(msgs.exibidas.isEmpty());
        // The callback refers to a local counter, so it is removed before the test ends.
        instalarOrganizarJanelas(nullptr);
    }

    // A plain search for "web.whatsapp.com" would accept the first, third and fourth rows, and a
    // check of the "web.whatsapp." prefix alone would accept the second. Only a comparison of the
    // whole host refuses all four.
    void enderecoParecido_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::newRow("host mais longo") << QStringLiteral("https://web.whatsapp.com.exemplo.com/");
        QTest::newRow("subdomínio alheio") << QStringLiteral("https://web.whatsapp.exemplo.com/");
        QTest::newRow("na consulta") << QStringLiteral("https://exemplo.com/?web.whatsapp.com");
        QTest::newRow("no caminho") << QStringLiteral("https://exemplo.com/web.whatsapp.com/");
    }
    void enderecoParecido()
    {
        // Contacts and messages are typed into the page: only the service's own host counts.
        QFETCH(QString, endereco);
        QVERIFY(!PaginaWhatsapp::estaNoWhatsapp(endereco));
    }

    // The silent flag changes just the message; both rows must still navigate and throw.
    void outroSiteNavegaEAbandona_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("erros");
        QTest::newRow("com aviso") << false
                                   << QStringList{QStringLiteral("O navegador não estava no site do Whatsapp Web. "
                                                                 "Aguarde ele carregar e tente novamente")};
        QTest::newRow("silencioso") << true << QStringList{};
    }
    void outroSiteNavegaEAbandona()
    {
        QFETCH(bool, silent);
        QFETCH(QStringList, erros);
        FakeNavegador nav;
        FakeMensagens msgs;
        int organizou = 0;
        instalarOrganizarJanelas([&] { ++organizou; });
        // The word "whatsapp" in the path must not be enough to count as the site.
        nav.enderecoCampo = QStringLiteral("https://www.exemplo.com.br/whatsapp");
        QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, exigirWhatsappAberto(silent));
        QCOMPARE(nav.navegacoes.size(), 1);
        QCOMPARE(nav.navegacoes[0].url, QStringLiteral("https://web.whatsapp.com"));
        QVERIFY(nav.navegacoes[0].calibrar);
        QCOMPARE(msgs.textos(2), erros);
        // Two arrangements are expected here, against one when the browser is already on the site.
        QCOMPARE(organizou, 2);
        QCOMPARE(nav.exibicoes, 0); // it was visible
        instalarOrganizarJanelas(nullptr);
    }

    // Counterpart of the visible case above: a hidden window must be shown once, and the
    // navigation and the exception still follow, even in silent mode.
    void janelaEscondidaEExibidaAntes()
    {
        FakeNavegador nav;
        FakeMensagens msgs;
        nav.janelaVisivel = false;
        nav.enderecoCampo = QStringLiteral("about:blank");
        QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, exigirWhatsappAberto(true));
        QCOMPARE(nav.exibicoes, 1);
        QCOMPARE(nav.navegacoes.size(), 1);
    }

    // The address carries no scheme here, unlike the https one used by exigirWhatsappAberto, so
    // the two expectations are not interchangeable.
    void abrirWhatsappWebUsaOHostNu()
    {
        FakeNavegador nav;
        nav.janelaVisivel = false;
        abrirWhatsappWeb();
        QCOMPARE(nav.exibicoes, 1);
        QCOMPARE(nav.navegacoes.size(), 1);
        QCOMPARE(nav.navegacoes[0].url, QStringLiteral("web.whatsapp.com"));
        QVERIFY(nav.navegacoes[0].calibrar);
    }

    // The nested list checks both that the window was locked exactly once and that the four values
    // arrived in this order.
    void travarJanelaFixaAGeometria()
    {
        FakeNavegador nav;
        travarJanelaWhatsapp();
        QCOMPARE(nav.travamentos, (QList<QList<int>>{{850, 700, 5, 60}}));
    }

    // "Conversas" matches "CONVERSAS" only when case is ignored, and "ÁUDIO" against "áudio"
    // requires folding beyond ASCII letters.
    void navegadorTemTextoComESemCaixa_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ignorarCaixa");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("exato") << QStringLiteral("Resultados\nCONVERSAS\nAna") << QStringLiteral("CONVERSAS") << false << true;
        QTest::newRow("caixa conta") << QStringLiteral("Conversas") << QStringLiteral("CONVERSAS") << false << false;
        QTest::newRow("caixa ignorada") << QStringLiteral("Conversas") << QStringLiteral("CONVERSAS") << true << true;
        QTest::newRow("acentos") << QStringLiteral("ÁUDIO") << QStringLiteral("áudio") << true << true;
        QTest::newRow("ausente") << QStringLiteral("Nada aqui") << QStringLiteral("conversas") << true << false;
    }
    void navegadorTemTextoComESemCaixa()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, texto);
        QFETCH(bool, ignorarCaixa);
        QFETCH(bool, esperado);
        FakeNavegador nav;
        nav.texto = pagina;
        QCOMPARE(navegadorTemTexto(texto, ignorarCaixa), esperado);
    }

    // Separators must be percent-encoded so the whole cell stays inside the phone value:
    // "5511&text=oi" becomes 5511%26text%3Doi. An unescaped "#" would cut the address there and
    // start a fragment.
    void conversaDiretaSoNumero_data()
    {
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QString>("endereco");
        QTest::newRow("texto anexado") << QStringLiteral("5511&text=oi") << QStringLiteral("https://web.whatsapp.com/send?phone=5511%26text%3Doi");
        QTest::newRow("fragmento") << QStringLiteral("5511#x") << QStringLiteral("https://web.whatsapp.com/send?phone=5511%23x");
    }
    void conversaDiretaSoNumero()
    {
        // A cell of the list cannot add parameters to the chat address.
        QFETCH(QString, digitos);
        QFETCH(QString, endereco);
        QCOMPARE(PaginaWhatsapp::enderecoConversaDireta(digitos), endereco);
    }

    // For the mask, "(11) 98765-4321" loses its punctuation and space to give 11987654321, then
    // gains 55 in front. Numbers already starting with 55 are not prefixed again. With two dashes
    // only the first is dropped, so "11-9876-5432" gives 55119876-5432.
    void numeroConversaDireta_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("digitos");
        QTest::newRow("mascara") << QStringLiteral("(11) 98765-4321") << QStringLiteral("5511987654321");
        QTest::newRow("pronto") << QStringLiteral("5511987654321") << QStringLiteral("5511987654321");
        QTest::newRow("dois tracos") << QStringLiteral("11-9876-5432") << QStringLiteral("55119876-5432");
        QTest::newRow("internacional") << QStringLiteral("+55 11 98765-4321") << QStringLiteral("5511987654321");
    }
    void numeroConversaDireta()
    {
        QFETCH(QString, numero);
        QFETCH(QString, digitos);
        // The leading :: is needed because this test method has the same name and would hide the
        // free function.
        QCOMPARE(::numeroConversaDireta(numero), digitos);
        // Digits and a remaining dash need no escaping, so the address is the plain prefix
        // followed by the number.
        QCOMPARE(PaginaWhatsapp::enderecoConversaDireta(digitos),
                 QStringLiteral("https://web.whatsapp.com/send?phone=") + digitos);
    }
};

// Creates an application object without GUI support, so tests added here must not create widgets.
QTEST_GUILESS_MAIN(TstSessaoWhatsapp)
#include "tst_sessaowhatsapp.moc"
