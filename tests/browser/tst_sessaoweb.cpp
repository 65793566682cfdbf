// Session control with the real engine against the fake WhatsApp Web:
// requiring the site, and opening a row's chat by the direct-chat address
// and by the search box, with click points read from the settings.
#include "servidorfake.h"
#include "suporteweb.h"

#include "base/abortosilencioso.h"
#include "gui/browser/frmnavegador.h"
#include "gui/browser/motor.h"
#include "platform/pastas.h"
#include "storage/tdtmprincipal.h"
#include "support/escalarelogio.h"
#include "support/fakemensagens.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/sessaowhatsapp.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

class TstSessaoWeb : public QObject {
    Q_OBJECT

public:
    explicit TstSessaoWeb(ServidorFake* servidor) : m_servidor(servidor) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void outroSiteLevaAoWhatsappEAbandona();
    void caminhoDireto_data();
    void caminhoDireto();
    void caminhoPesquisa_data();
    void caminhoPesquisa();
    void paineisEFiltroDoFake_data();
    void paineisEFiltroDoFake();

private:
    void linha(const QString& nome, const QString& numero, const QString& origem);
    QString tituloDaConversa()
    {
        return suporteweb::avaliar(m_frm->pagina(),
                                   QStringLiteral("(document.querySelector('#barra span') || {}).title || ''"));
    }

    // Handed in by main through the factory and not deleted here.
    ServidorFake* m_servidor;
    QMainWindow* m_principal = nullptr;
    // Placed in the MDI area of m_principal, so it is destroyed together with that window and has
    // no delete of its own.
    TfrmNavegador* m_frm = nullptr;
    TdtmPrincipal* m_dtm = nullptr;
    // Three cells in each of two rows: linha() puts the column names in row 0 and the contact in
    // row 1.
    Grade m_grade{3, 2};
    CLNegGrid m_neg;
};

// Writes the column names and one contact, then makes row 1 current, because irParaContatoWhatsapp
// receives the grid and not the contact's values.
void TstSessaoWeb::linha(const QString& nome, const QString& numero, const QString& origem)
{
    m_grade.setLinha(0, {QStringLiteral("nome"), QStringLiteral("whatsapp"), QStringLiteral("origem")});
    m_grade.setLinha(1, {nome, numero, origem});
    m_grade.setRow(1);
}

void TstSessaoWeb::initTestCase()
{
    m_dtm = new TdtmPrincipal;
    // Points on the fake's layout: the search box and the first result
    // under the "CONVERSAS" header.
    suporteweb::configurarWhatsapp(QStringLiteral("campo de pesquisa"), QStringLiteral("150,30"));
    suporteweb::configurarWhatsapp(QStringLiteral("primeiro resultado"), QStringLiteral("150;125"));

    int organizou = 0;
    instalarOrganizarJanelas([&organizou] { ++organizou; });
    QVERIFY(suporteweb::abrirNavegador(m_servidor->certificado(), m_principal, m_frm));
    instalarOrganizarJanelas(nullptr);
}

void TstSessaoWeb::cleanupTestCase()
{
    // Teardown runs in order: wait for the browser to close, delete the window that holds it, and
    // delete the data module, which was created first, last.
    aguardarFechamentoNavegador();
    delete m_principal;
    delete m_dtm;
}

// Starts on a local page that is not the service. The first call must throw and leave one message,
// while the navigation it started finishes afterwards; the second call must return normally.
void TstSessaoWeb::outroSiteLevaAoWhatsappEAbandona()
{
    suporteweb::carregar(m_frm, QStringLiteral("http://127.0.0.1:%1/paginas/outro.html").arg(m_servidor->porta()));
    FakeMensagens msgs;
    QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, exigirWhatsappAberto(false));
    QCOMPARE(msgs.textos(2), QStringList{QStringLiteral("O navegador não estava no site do Whatsapp Web. "
                                                        "Aguarde ele carregar e tente novamente")});
    // The exception arrives before the new page does, so the address is polled and the load
    // awaited before asking again.
    QTRY_COMPARE_WITH_TIMEOUT(m_frm->urlAtual(), QStringLiteral("https://web.whatsapp.com/"), 10000);
    suporteweb::esperarCarga(m_frm);
    // Now on the site, the same requirement lets the workflow go on.
    exigirWhatsappAberto(false);
    // The total is still the one message from the first call, so the second call added none.
    QCOMPARE(msgs.textos(2).size(), 1);
}

// Origins "grupo" and empty are expected to use the direct address, unlike the "conversas" used by
// caminhoPesquisa. The "desconectado" row repeats the number of "conhecido", so the server state
// is what makes it fail. Rows expecting false leave the title empty because it is not compared for
// them.
void TstSessaoWeb::caminhoDireto_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<bool>("desconectado");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("conhecido") << QStringLiteral("(11) 98765-0001") << QStringLiteral("grupo") << false << true
                               << QStringLiteral("+55 11 98765-0001");
    QTest::newRow("salvo pelo nome") << QStringLiteral("21 98765-0002") << QString() << false << true
                                     << QStringLiteral("Contato 0002");
    QTest::newRow("recusado") << QStringLiteral("5511900000000") << QString() << false << false << QString();
    QTest::newRow("desconectado") << QStringLiteral("(11) 98765-0001") << QString() << true << false << QString();
}

void TstSessaoWeb::caminhoDireto()
{
    QFETCH(QString, numero);
    QFETCH(QString, origem);
    QFETCH(bool, desconectado);
    QFETCH(bool, esperado);
    QFETCH(QString, titulo);
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    // Set after the initial load, so the page starts connected and only the chat navigation meets
    // the disconnected state.
    m_servidor->definirDesconectado(desconectado);
    FakeMensagens msgs;
    linha(QStringLiteral("Fulano"), numero, origem);
    // Remembers how many requests were already logged, so that mid() below keeps just those made
    // by this call.
    const int pedidos = int(m_servidor->pedidos().size());
    const bool chegou = irParaContatoWhatsapp(m_grade, m_neg);
    // Reset before the first check: a failing QCOMPARE returns at once and would leave the shared
    // server disconnected for the next row.
    m_servidor->definirDesconectado(false);
    QCOMPARE(chegou, esperado);
    const QString caminhos = m_servidor->pedidos().mid(pedidos).join(QLatin1Char('\n'));
    // Required in the failing rows too: false must come after the address was tried, not instead
    // of trying it.
    QVERIFY2(caminhos.contains(QStringLiteral("/send?phone=")), qPrintable(caminhos));
    if (esperado)
        QTRY_COMPARE_WITH_TIMEOUT(tituloDaConversa(), titulo, 3000);
    // Failure is reported through the return value alone, without a message to the user.
    QVERIFY(msgs.exibidas.isEmpty());
}

void TstSessaoWeb::caminhoPesquisa_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("pelo nome") << QStringLiteral("Contato 0005") << QString() << true << QStringLiteral("Contato 0005");
    // The name matches no expected chat, so the row passes only if a filled number is searched for
    // in preference to the name.
    QTest::newRow("pelo número") << QStringLiteral("Outro nome") << QStringLiteral("+55 11 98765-0004") << true
                                 << QStringLiteral("+55 11 98765-0004");
    // Characters the command language would otherwise act on are pasted as text.
    QTest::newRow("nome com comandos") << QStringLiteral("Ana & [x] |y^ ~z") << QString() << false << QString();
    QTest::newRow("sem resultado") << QStringLiteral("Ninguém Aqui") << QString() << false << QString();
}

// Uses the "conversas" origin to go through the search box and checks what is left in it. A found
// chat ends with the box cleared, while a failed search leaves the typed text there.
void TstSessaoWeb::caminhoPesquisa()
{
    QFETCH(QString, nome);
    QFETCH(QString, numero);
    QFETCH(bool, esperado);
    QFETCH(QString, titulo);
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    FakeMensagens msgs;
    linha(nome, numero, QStringLiteral("conversas"));
    // Declared outside the block so the result outlives escala, which is meant to cover the search
    // and not the polling below.
    bool chegou;
    {
        // Without a result the search gives up after 5 s: waited out on a
        // scaled clock.
        EscalaRelogio escala(esperado ? 1.0 : 0.05);
        chegou = irParaContatoWhatsapp(m_grade, m_neg);
    }
    QCOMPARE(chegou, esperado);
    if (esperado) {
        QTRY_COMPARE_WITH_TIMEOUT(tituloDaConversa(), titulo, 3000);
        // The Esc sent after the result reaches the page a moment later and
        // closes the search.
        QTRY_COMPARE_WITH_TIMEOUT(
            suporteweb::avaliar(m_frm->pagina(), QStringLiteral("document.getElementById('pesquisa').value")),
            QString(), 3000);
    } else {
        // The leftover text shows exactly what reached the page. For "nome com comandos" it must
        // still be "Ana & [x] |y^ ~z", with no character dropped or acted upon.
        QTRY_COMPARE_WITH_TIMEOUT(
            suporteweb::avaliar(m_frm->pagina(), QStringLiteral("document.getElementById('pesquisa').value")),
            numero.isEmpty() ? nome : numero, 3000);
        QCOMPARE(tituloDaConversa(), QString());
    }
    QVERIFY(msgs.exibidas.isEmpty());
}

// The fake's group and contact panels and its filter menu carry what the
// extractions look for.
void TstSessaoWeb::paineisEFiltroDoFake_data()
{
    // The account kind goes into the fake's configuration and changes the markup around a
    // participant's name, so each row carries the marker to count.
    QTest::addColumn<QByteArray>("conta");
    QTest::addColumn<QString>("marcadorContato");
    QTest::newRow("normal") << QByteArray("normal") << QStringLiteral("<div class=\"zoWT4\"><span dir=\"auto\" title=\"");
    QTest::newRow("business") << QByteArray("business")
                              << QStringLiteral("<span class=\"_3q9s6\"><span dir=\"auto\" title=\"");
}

void TstSessaoWeb::paineisEFiltroDoFake()
{
    QFETCH(QByteArray, conta);
    QFETCH(QString, marcadorContato);
    m_servidor->definirConfig("window.FAKE = { chats: 40, participantes: 4, conta: \"" + conta + "\" };");
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    // Row 3 of the list (72 px each, below the 60 px header) is a group.
    m_frm->cliqueNavegador(150, 60 + 3 * 72 + 36);
    QTRY_COMPARE_WITH_TIMEOUT(tituloDaConversa(), QStringLiteral("Grupo 0003"), 3000);
    m_frm->cliqueNavegador(700, 30);
    QTRY_VERIFY_WITH_TIMEOUT(m_frm->getTexto().startsWith(QStringLiteral("Dados do grupo\n")), 3000);
    const QString fonte = m_frm->getFonte(0, 0);
    QVERIFY(fonte.contains(QStringLiteral("dir=\"ltr\" style=\"margin: 0px;\">Grupo 0003</div>")));
    const qsizetype corpo = fonte.indexOf(QStringLiteral("participantes</h1>"));
    QVERIFY(corpo > 0);
    QCOMPARE(fonte.mid(corpo).count(QStringLiteral("<div class=\"_3OvU8\"><div role=\"gridcell\"")), 4);
    QCOMPARE(fonte.mid(corpo).count(marcadorContato), 4);
    QVERIFY(fonte.contains(QStringLiteral("<span dir=\"auto\" class=\"emoji-texttt i0jNr\">~Participante 0</span>")));
    QVERIFY(fonte.contains(QStringLiteral("class=\"_1qB8f\"><span dir=\"auto\" title=\"Recado 0\"")));
    QVERIFY(fonte.indexOf(QStringLiteral("Sair do grupo")) > corpo);

    // A contact saved by name: kind, name, "Recado" and the number below.
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    m_frm->cliqueNavegador(150, 60 + 2 * 72 + 36);
    QTRY_COMPARE_WITH_TIMEOUT(tituloDaConversa(), QStringLiteral("Contato 0002"), 3000);
    m_frm->cliqueNavegador(700, 30);
    QTRY_VERIFY_WITH_TIMEOUT(m_frm->getTexto().startsWith(QStringLiteral("Dados do contato\n")), 3000);
    const QStringList linhas = m_frm->getTexto().split(QLatin1Char('\n'));
    QCOMPARE(linhas.mid(0, 3), (QStringList{QStringLiteral("Dados do contato"), QStringLiteral("Contato 0002"),
                                            QStringLiteral("Recado")}));
    QVERIFY(linhas.contains(QStringLiteral("+55 21 98765-0002")));

    // The filter menu leaves only the groups in the list.
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    m_frm->cliqueNavegador(374, 30);
    QTRY_COMPARE_WITH_TIMEOUT(
        suporteweb::avaliar(m_frm->pagina(), QStringLiteral("String(!document.getElementById('menuFiltros').hidden)")),
        QStringLiteral("true"), 5000);
    m_frm->cliqueNavegador(300, 117);
    QTRY_VERIFY_WITH_TIMEOUT(!m_frm->getTexto().contains(QStringLiteral("Contato 0000")), 3000);
    const QString grupos = m_frm->getFonte(0, 0);
    QVERIFY(grupos.contains(QStringLiteral("<div class=\"_3q9s6\"><span dir=\"auto\" title=\"Grupo 0003\"")));
    QVERIFY(grupos.contains(QStringLiteral("title=\"Grupo 0013\"")));
    QVERIFY(!grupos.contains(QStringLiteral("title=\"Lista 0007\"")));
    m_servidor->definirConfig(QByteArray());
}

// The factory builds the test object once the server is available. The fixtures macro must expand
// to a string literal, as it is joined with "/whatsapp" at compile time.
int main(int argc, char** argv)
{
    return suporteweb::executarComServidor(argc, argv, QStringLiteral(QUORVIN_FIXTURES "/whatsapp"),
                                           [](ServidorFake* s) { return std::make_unique<TstSessaoWeb>(s); });
}

#include "tst_sessaoweb.moc"
