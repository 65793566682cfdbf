// The browser window against the fake WhatsApp Web, with the real engine.
// One engine per process: every case shares the window created in
// initTestCase, and the last case shuts it down through the main window.
#include "servidorfake.h"
#include "suporteweb.h"

#include "app/abortosilencioso.h"
#include "browser/frmnavegador.h"
#include "browser/motor.h"
#include "platform/pastas.h"
#include "support/fakemensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

namespace {

// The shell's close query in miniature: wait for the engine, then close.
class JanelaPrincipal final : public QMainWindow {
public:
    bool fechou = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        aguardarFechamentoNavegador();
        fechou = true;
        e->accept();
    }
};

int contar(const QString& texto, const QString& trecho)
{
    return int(texto.count(trecho));
}

} // namespace

class TstNavegador : public QObject {
    Q_OBJECT

public:
    TstNavegador(ServidorFake* servidor) : m_servidor(servidor) {}

private slots:
    void initTestCase();
    void navegarCalibrando();
    void navegarMesmoEnderecoRecarrega();
    void navegarCobertoFalhaComMensagem();
    void getFonteEsticadaLeTodasAsLinhas();
    void semRespostaDevolveVazio();
    void cliqueAcertaOElemento_data();
    void cliqueAcertaOElemento();
    void cliqueSemJanelaAbortaEmSilencio();
    void popUpsNaoAbremNada();
    void marcadorEPontoSeguemOArraste();
    void rolarParaBaixoLevaAoFim();
    void exibirCodigoFonteMostraAFonte();
    void fecharJanelaPrincipalEsperaOMotor();

private:
    QString local(const QString& caminho) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_servidor->porta()).arg(caminho);
    }
    void carregar(const QString& url) { suporteweb::carregar(m_frm, url); }

    ServidorFake* m_servidor;
    JanelaPrincipal* m_principal = nullptr;
    QMdiArea* m_area = nullptr;
    TfrmNavegador* m_frm = nullptr;
};

void TstNavegador::initTestCase()
{
    m_principal = new JanelaPrincipal;
    m_area = new QMdiArea;
    m_principal->setCentralWidget(m_area);
    m_principal->resize(1500, 950);
    m_frm = new TfrmNavegador;
    m_frm->setJanelaPrincipal(m_principal);
    QMdiSubWindow* sub = m_area->addSubWindow(m_frm);
    sub->resize(1080, 760);
    m_principal->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_principal));
    QTRY_VERIFY_WITH_TIMEOUT(m_frm->iniciado(), 20000);
    suporteweb::aceitarCertificadoDeTeste(m_frm->pagina());
    QVERIFY(navegador() == m_frm);
}

void TstNavegador::navegarCalibrando()
{
    FakeMensagens msgs;
    // The bare host, as "Abrir Whatsapp Web" passes it: plain http first,
    // sent on to https by the service.
    m_frm->navegar(QStringLiteral("web.whatsapp.com"), true);
    QVERIFY(m_frm->getNavegadorHandle() != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(m_frm->urlAtual(), QStringLiteral("https://web.whatsapp.com/"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_frm->endereco(), QStringLiteral("https://web.whatsapp.com/"), 5000);
    suporteweb::esperarCarga(m_frm);
    QVERIFY(msgs.exibidas.isEmpty());
    const QString texto = m_frm->getTexto();
    QVERIFY2(texto.contains(QStringLiteral("Contato 0000")), qPrintable(texto.left(300)));
    QVERIFY(!texto.contains(QStringLiteral("CONVERSAS")));
}

void TstNavegador::navegarMesmoEnderecoRecarrega()
{
    carregar(QStringLiteral("https://web.whatsapp.com/"));
    int inicios = 0;
    auto c = connect(m_frm->pagina(), &QWebEnginePage::loadStarted, this, [&] { ++inicios; });
    FakeMensagens msgs;
    // A covered window would fail calibration; the same address does not calibrate.
    QWidget capa(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    capa.setGeometry(QRect(m_frm->mapToGlobal(m_frm->rect().center()) - QPoint(50, 50), QSize(100, 100)));
    capa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&capa));
    m_frm->navegar(m_frm->urlAtual(), true);
    QTRY_VERIFY_WITH_TIMEOUT(inicios > 0, 10000);
    disconnect(c);
    QVERIFY(msgs.exibidas.isEmpty());
}

void TstNavegador::navegarCobertoFalhaComMensagem()
{
    FakeMensagens msgs;
    QWidget capa(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    capa.setGeometry(QRect(m_frm->mapToGlobal(m_frm->rect().center()) - QPoint(50, 50), QSize(100, 100)));
    capa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&capa));
    QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, m_frm->navegar(local(QStringLiteral("/paginas/outro.html")), true));
    QCOMPARE(msgs.textos(2),
             QStringList{QStringLiteral("Falhou. Por favor clique antes no botão \"Abrir Whatsapp Web\"")});
    capa.hide();
    QTest::qWait(200);
    QVERIFY(m_frm->getNavegadorHandle() != nullptr);
}

void TstNavegador::getFonteEsticadaLeTodasAsLinhas()
{
    m_servidor->definirConfig("window.FAKE = { chats: 3000, participantes: 6, conta: \"normal\" };");
    carregar(QStringLiteral("https://web.whatsapp.com/"));
    auto* scroll = m_frm->findChild<QScrollArea*>(QStringLiteral("scrollBox"));
    QVERIFY(scroll);
    const QString bloco = QStringLiteral("<div class=\"_3OvU8\">");

    const QString normal = m_frm->getFonte(0, 0);
    const int naTela = contar(normal, bloco);
    QVERIFY2(naTela > 0 && naTela < 40, qPrintable(QString::number(naTela)));

    // 3000 rows of 72 px need 216000 px of list: ask for a little more.
    suporteweb::AmostraMemoria memoria;
    const QString esticada = m_frm->getFonte(230000, 0);
    memoria.parar();
    QCOMPARE(contar(esticada, bloco), 3000);
    QVERIFY(esticada.contains(QStringLiteral("title=\"Contato 0000\"")));
    QVERIFY(esticada.contains(QStringLiteral("title=\"Contato 2999\"")));
    QVERIFY(esticada.contains(QStringLiteral("title=\"+55 11 98765-2998\"")));
    qInfo("memória (PSS do processo e auxiliares): %.2f GiB antes, pico de %.2f GiB com a vista esticada a %d px",
          memoria.inicialGiB(), memoria.picoGiB(), 230000);

    QVERIFY(scroll->widgetResizable());
    QTRY_COMPARE_WITH_TIMEOUT(scroll->widget()->height(), scroll->viewport()->height(), 5000);
    m_servidor->definirConfig(QByteArray());
}

void TstNavegador::semRespostaDevolveVazio()
{
    auto* scroll = m_frm->findChild<QScrollArea*>(QStringLiteral("scrollBox"));
    carregar(local(QStringLiteral("/paginas/ocupado.html?ms=45000")));
    QTest::qWait(1000);
    QCOMPARE(m_frm->getTexto(), QString());
    QCOMPARE(m_frm->getFonte(200000, 0), QString());
    QVERIFY(scroll->widgetResizable());
    QTRY_COMPARE_WITH_TIMEOUT(scroll->widget()->height(), scroll->viewport()->height(), 5000);
}

void TstNavegador::cliqueAcertaOElemento_data()
{
    QTest::addColumn<QPoint>("ponto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("A") << QPoint(10, 10) << QStringLiteral("a:true");
    QTest::newRow("B") << QPoint(250, 120) << QStringLiteral("b:true");
    QTest::newRow("C") << QPoint(480, 350) << QStringLiteral("c:true");
    QTest::newRow("fora") << QPoint(300, 250) << QStringLiteral("-:true");
}

void TstNavegador::cliqueAcertaOElemento()
{
    QFETCH(QPoint, ponto);
    QFETCH(QString, esperado);
    const QString url = local(QStringLiteral("/paginas/clique.html"));
    if (m_frm->urlAtual() != url)
        m_frm->navegar(url, true);
    suporteweb::esperarCarga(m_frm);
    const QPoint ponteiro = QCursor::pos();
    m_frm->cliqueNavegador(ponto.x(), ponto.y());
    QTRY_COMPARE_WITH_TIMEOUT(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("window.cliques[window.cliques.length-1]")),
                              esperado, 5000);
    QCOMPARE(m_frm->posicaoMarcador(), ponto);
    QCOMPARE(m_frm->textoPonto(), QStringLiteral("%1,%2").arg(ponto.x()).arg(ponto.y()));
    QVERIFY(m_frm->marcadorVisivel());
    QCOMPARE(QCursor::pos(), ponteiro);
}

void TstNavegador::cliqueSemJanelaAbortaEmSilencio()
{
    // A load without calibration forgets the rendering window.
    m_frm->navegar(local(QStringLiteral("/paginas/outro.html")), false);
    FakeMensagens msgs;
    // The click first moves the browser, so cover the whole frame.
    QWidget capa(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    capa.setGeometry(m_principal->frameGeometry());
    capa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&capa));
    QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, m_frm->cliqueNavegador(10, 10));
    QVERIFY(msgs.exibidas.isEmpty());
    capa.hide();
    QTest::qWait(200);
    // Uncovered, the same click finds the window again (the browser is
    // first brought near the main window's right edge).
    m_frm->cliqueNavegador(10, 10);
    QCOMPARE(m_frm->janela()->x(), m_principal->width() - m_frm->janela()->width() - 45);
}

void TstNavegador::popUpsNaoAbremNada()
{
    const QString url = local(QStringLiteral("/paginas/popup.html"));
    m_frm->navegar(url, true);
    suporteweb::esperarCarga(m_frm);
    const int janelas = int(QApplication::topLevelWidgets().size());
    const int pedidos = int(m_servidor->pedidos().size());
    m_frm->cliqueNavegador(20, 20);   // link with target=_blank
    m_frm->cliqueNavegador(20, 120);  // window.open
    // window.open may hand back a proxy, but of a window already gone.
    QTRY_VERIFY_WITH_TIMEOUT(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("window.resultadoOpen"))
                                 .startsWith(QStringLiteral("sem janela")),
                             5000);
    QTest::qWait(1000);
    QCOMPARE(m_frm->urlAtual(), url);
    QCOMPARE(int(QApplication::topLevelWidgets().size()), janelas);
    QVERIFY(!m_servidor->pedidos().mid(pedidos).join(QLatin1Char('\n')).contains(QStringLiteral("outro.html")));
}

void TstNavegador::marcadorEPontoSeguemOArraste()
{
    m_frm->moverMarcador(QPoint(120, 300));
    QCOMPARE(m_frm->textoPonto(), QStringLiteral("120,300"));
    auto* marcador = m_frm->findChild<QWidget*>(QStringLiteral("pnMouse"));
    QVERIFY(marcador);
    QCOMPARE(marcador->pos(), QPoint(120, 300 + TfrmNavegador::kAlturaBarraEndereco));
    auto* mira = marcador->findChild<QLabel*>();
    QTest::mousePress(mira, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent mover(QEvent::MouseMove, QPointF(45, 25), mira->mapToGlobal(QPointF(45, 25)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mira, &mover);
    QTest::mouseRelease(mira, Qt::LeftButton, {}, QPoint(45, 25));
    QCOMPARE(m_frm->textoPonto(), QStringLiteral("160,320"));
    m_frm->setMarcadorVisivel(false);
    QVERIFY(!m_frm->marcadorVisivel());
}

void TstNavegador::rolarParaBaixoLevaAoFim()
{
    carregar(local(QStringLiteral("/paginas/longa.html")));
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("String(window.scrollY)")), QStringLiteral("0"));
    m_frm->setRolarParaBaixo(true);
    QTRY_VERIFY_WITH_TIMEOUT(
        suporteweb::avaliar(m_frm->pagina(), QStringLiteral("String(window.scrollY)")).toInt() > 5000, 6000);
    m_frm->setRolarParaBaixo(false);
    suporteweb::avaliar(m_frm->pagina(), QStringLiteral("window.scrollTo(0, 0); 'ok'"));
    QTest::qWait(5000);
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("String(window.scrollY)")), QStringLiteral("0"));
}

void TstNavegador::exibirCodigoFonteMostraAFonte()
{
    QAction* acao = nullptr;
    for (QAction* a : m_frm->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Exibir código-fonte"))
            acao = a;
    QVERIFY(acao);
    acao->trigger();
    auto* fonte = m_frm->findChild<QPlainTextEdit*>(QStringLiteral("mmoFonte"));
    QVERIFY(fonte);
    QVERIFY(fonte->toPlainText().contains(QStringLiteral("<p id=\"fim\">Fim</p>")));
    QCOMPARE(m_frm->findChild<QTabWidget*>()->currentWidget(), fonte);
    m_frm->findChild<QTabWidget*>()->setCurrentIndex(0);
}

void TstNavegador::fecharJanelaPrincipalEsperaOMotor()
{
    // A close request alone leaves the browser running.
    QVERIFY(!m_frm->close());
    QVERIFY(m_frm->pagina() != nullptr);
    QVERIFY(m_principal->close());
    QVERIFY(m_principal->fechou);
    QVERIFY(m_frm->fCanClose());
    QVERIFY(m_frm->pagina() == nullptr);
    delete m_principal;
    m_principal = nullptr;
}

int main(int argc, char** argv)
{
    prepararMotor();
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    definirPastaPrograma(pasta.path());
    ServidorFake servidor(QStringLiteral(QUORVIN_FIXTURES "/whatsapp"));
    QString erro;
    if (!servidor.iniciar(&erro) || !suporteweb::apontarParaServidor(servidor.porta()) || !iniciarMotor(&erro)) {
        qCritical("%s", qPrintable(erro));
        return 1;
    }
    TstNavegador t(&servidor);
    return QTest::qExec(&t, argc, argv);
}

#include "tst_navegador.moc"
