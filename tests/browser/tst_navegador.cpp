// The browser window against the fake WhatsApp Web, with the real engine.
// One engine per process: every case shares the window created in
// initTestCase, and the last case shuts it down through the main window.
#include "servidorfake.h"
#include "suporteweb.h"

#include "base/abortosilencioso.h"
#include "gui/browser/frmnavegador.h"
#include "browser/pontos.h"
#include "gui/browser/motor.h"
#include "platform/pastas.h"
#include "base/erroconversao.h"
#include "storage/tdtmprincipal.h"
#include "support/escalarelogio.h"
#include "support/fakemensagens.h"
#include "whatsapp/sessaowhatsapp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

#include <optional>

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
    void abreComOTamanhoDaJanela();
    void perfilSoNaPastaDoPrograma();
    void navegarCalibrando();
    void navegarMesmoEnderecoRecarrega();
    void navegarCobertoFalhaComMensagem();
    void getFonteEsticadaLeTodasAsLinhas();
    void semRespostaDevolveVazio();
    void cliqueAcertaOElemento_data();
    void cliqueAcertaOElemento();
    void cliqueSemJanelaAbortaEmSilencio();
    void popUpsNaoAbremNada();
    void certificadoAlheioRecusado();
    void marcadorEPontoSeguemOArraste();
    void rolarParaBaixoLevaAoFim();
    void exibirCodigoFonteMostraAFonte();
    void posPadraoPosiciona();
    void pontoGuardadoAcertaOElemento_data();
    void pontoGuardadoAcertaOElemento();
    void janelaIndependenteSegueFuncionando();
    void fecharJanelaPrincipalEsperaOMotor();

private:
    QString local(const QString& caminho) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_servidor->porta()).arg(caminho);
    }
    void carregar(const QString& url) { suporteweb::carregar(m_frm, url); }
    // The one stored click point, as the settings window keeps it.
    void guardarPonto(const QString& valor);
    // The clicks the test page logged, in order.
    QStringList cliques() const
    {
        const QString log = suporteweb::avaliar(m_frm->pagina(), QStringLiteral("window.cliques.join(' ') + '|'"));
        return log.chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    ServidorFake* m_servidor;
    JanelaPrincipal* m_principal = nullptr;
    QMdiArea* m_area = nullptr;
    TfrmNavegador* m_frm = nullptr;
    std::unique_ptr<TdtmPrincipal> m_dtm;
};

void TstNavegador::initTestCase()
{
    m_principal = new JanelaPrincipal;
    m_area = new QMdiArea;
    m_principal->setCentralWidget(m_area);
    m_principal->resize(1500, 950);
    m_frm = new TfrmNavegador;
    m_frm->setJanelaPrincipal(m_principal);
    // Added as the main window adds it: the sub-window takes the browser's own size.
    m_area->addSubWindow(m_frm);
    m_frm->show();
    m_principal->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_principal));
    QTRY_VERIFY_WITH_TIMEOUT(m_frm->iniciado(), 20000);
    suporteweb::aceitarCertificadoDeTeste(m_frm->pagina(), m_servidor->certificado());
    QVERIFY(navegador() == m_frm);
    QVERIFY(m_frm->findChild<QWidget*>(QStringLiteral("AddressPnl"))->isEnabled());
}

void TstNavegador::abreComOTamanhoDaJanela()
{
    QCOMPARE(m_frm->size(), QSize(1059, 684));
    QWidget* sub = m_frm->janela();
    QVERIFY(sub != m_frm);
    QCOMPARE(m_frm->textoStatus(), QStringLiteral("altura: %1, largura: %2").arg(sub->height()).arg(sub->width()));
}

void TstNavegador::perfilSoNaPastaDoPrograma()
{
    // The whole profile lives in cache/ under the program's folder, so a
    // backup of that folder holds the login; nothing in the user's data folder.
    QVERIFY(QFileInfo(caminhoPrograma(QStringLiteral("cache/perfil"))).isDir());
    QVERIFY(!QFileInfo::exists(caminhoPrograma(QStringLiteral("cache/inicial"))));
    const QString dadosUsuario = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(!dadosUsuario.isEmpty());
    QVERIFY2(!QFileInfo::exists(QDir(dadosUsuario).filePath(QStringLiteral("QtWebEngine"))),
             "the engine wrote a profile into the user's data folder");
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
    // Found again once the cover is gone from the window system's view.
    QTRY_VERIFY(m_frm->getNavegadorHandle() != nullptr);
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

    // 3000 rows of 72 px need 216000 px of list: ask for a little more. The
    // scroll timer (a tick every 1 to 4 s) is on, and the extra 4 s make it
    // tick during the read: it must not undo the stretch.
    m_frm->setRolarParaBaixo(true);
    suporteweb::AmostraMemoria memoria;
    const QString esticada = m_frm->getFonte(230000, 4);
    memoria.parar();
    m_frm->setRolarParaBaixo(false);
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
    // The page holds its thread until the server lets it go: a page that
    // held it for a fixed time was free again before a slow build (the
    // sanitizers) asked for the source.
    m_servidor->definirArquivo("/paginas/ocupado-segue", "1");
    carregar(local(QStringLiteral("/paginas/ocupado.html")));
    QTRY_VERIFY_WITH_TIMEOUT(m_servidor->pedidos().filter(QStringLiteral("/paginas/ocupado-agora")).size() == 1,
                             20000);
    {
        // The text's 5-s and the source's 20-s waits pass on a scaled clock.
        EscalaRelogio escala(0.02);
        QCOMPARE(m_frm->getTexto(), QString());
        QCOMPARE(m_frm->getFonte(200000, 0), QString());
    }
    m_servidor->definirArquivo("/paginas/ocupado-segue", QByteArray());
    QVERIFY(scroll->widgetResizable());
    QTRY_COMPARE_WITH_TIMEOUT(scroll->widget()->height(), scroll->viewport()->height(), 5000);
    // Let go, the page answers again.
    QTRY_VERIFY_WITH_TIMEOUT(m_frm->getTexto().contains(QStringLiteral("até o teste a soltar")), 20000);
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
    QTRY_VERIFY(m_frm->getNavegadorHandle() != nullptr);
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

void TstNavegador::posPadraoPosiciona()
{
    // Fixed for the click-driven workflows first, as the settings button does.
    m_frm->travarJanela(850, 700, 5, 60);
    QCOMPARE(m_frm->janela()->geometry(), QRect(m_principal->width() - 850 - 60, 5, 850, 700));
    m_frm->findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->click();
    QCOMPARE(m_frm->janela()->size(), QSize(1000, 900));
    QCOMPARE(m_frm->janela()->y(), 1);
    QCOMPARE(m_frm->textoStatus(), QStringLiteral("altura: 900, largura: 1000"));
}

void TstNavegador::guardarPonto(const QString& valor)
{
    if (!m_dtm)
        m_dtm = std::make_unique<TdtmPrincipal>();
    QSqlQuery q(dtmPrincipal().fdConnection());
    QVERIFY(q.exec(QStringLiteral("delete from tbconfig")));
    // Stored in other letter case than the workflows ask for it.
    q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor) values ('WhatsApp', 'Campo de Pesquisa', ?)"));
    q.addBindValue(valor);
    QVERIFY(q.exec());
}

void TstNavegador::pontoGuardadoAcertaOElemento_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado"); // the element clicked, the conversion error, or "aborto"
    // The window changes row after row; the rendering window found once
    // before the first row is used throughout.
    QTest::newRow("movida") << "movida" << "250,120" << "b:true";
    QTest::newRow("pos. padrão") << "pos. padrão" << " 20, 30" << "a:true";
    QTest::newRow("travada") << "travada" << "450;330" << "c:true";
    QTest::newRow("fora dos alvos") << "" << "180,95" << "-:true";
    QTest::newRow("branco depois") << "" << " 250 , 120 " << "' 250 ' não é um valor inteiro válido";
    QTest::newRow("letras") << "" << "abc" << "'abc' não é um valor inteiro válido";
    QTest::newRow("vazio") << "" << "" << "'' não é um valor inteiro válido";
    // No such setting: told by name, and the click never happens.
    QTest::newRow("sem chave") << "sem chave" << "250,120" << "aborto";
    // Outside the page the click still reaches it, on no element.
    QTest::newRow("negativo") << "" << "-5,10" << "-:true";
    QTest::newRow("além da página") << "" << "99999,99999" << "-:true";
}

void TstNavegador::pontoGuardadoAcertaOElemento()
{
    QFETCH(QString, mudanca);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    const QString url = local(QStringLiteral("/paginas/clique.html?guardado"));
    if (m_frm->urlAtual() != url) {
        m_frm->navegar(url, true);
        suporteweb::esperarCarga(m_frm);
    }
    QWidget* w = m_frm->janela();
    if (mudanca == QLatin1String("movida"))
        w->move(w->pos() + QPoint(-150, 20));
    else if (mudanca == QLatin1String("pos. padrão"))
        m_frm->findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->click();
    else if (mudanca == QLatin1String("travada"))
        travarJanelaWhatsapp();
    QTest::qWait(300);
    guardarPonto(valor);
    if (mudanca == QLatin1String("sem chave"))
        QVERIFY(QSqlQuery(dtmPrincipal().fdConnection()).exec(QStringLiteral("delete from tbconfig")));

    FakeMensagens msgs;
    const QStringList antes = cliques();
    const QPoint marcadorAntes = m_frm->posicaoMarcador();
    const QPoint ponteiro = QCursor::pos();
    QString erro;
    try {
        clicarPontoWhatsapp(u"campo de pesquisa");
    } catch (const ErroConversao& e) {
        erro = e.mensagem();
    } catch (const AbortoSilencioso&) {
        erro = QStringLiteral("aborto");
    }
    if (esperado == QLatin1String("aborto")) {
        QCOMPARE(msgs.textos(2), QStringList{QStringLiteral("A configuração \"campo de pesquisa\" não foi encontrada. "
                                                            "Para evitar inconsistências, a operação será cancelada")});
        msgs.limpar();
    }
    if (esperado.startsWith(QLatin1Char('\'')) || esperado == QLatin1String("aborto")) {
        QCOMPARE(erro, esperado);
        QTest::qWait(500);
        QCOMPARE(cliques(), antes);
        QCOMPARE(m_frm->posicaoMarcador(), marcadorAntes);
    } else {
        QCOMPARE(erro, QString());
        QPoint ponto;
        setPoint(ponto, valor);
        QTRY_COMPARE_WITH_TIMEOUT(cliques().size(), antes.size() + 1, 5000);
        QCOMPARE(cliques().last(), esperado);
        // The marker's top-left corner lies on the point clicked.
        auto* marcador = m_frm->findChild<QWidget*>(QStringLiteral("pnMouse"));
        auto* vista = m_frm->findChild<QWebEngineView*>();
        QCOMPARE(m_frm->posicaoMarcador(), ponto);
        QCOMPARE(marcador->mapToGlobal(QPoint(0, 0)), vista->mapToGlobal(ponto));
        QCOMPARE(m_frm->textoPonto(), QStringLiteral("%1,%2").arg(ponto.x()).arg(ponto.y()));
    }
    QVERIFY(msgs.exibidas.isEmpty());
    QCOMPARE(QCursor::pos(), ponteiro);
}

void TstNavegador::janelaIndependenteSegueFuncionando()
{
    QAction* acao = nullptr;
    for (QAction* a : m_frm->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Tornar janela independente"))
            acao = a;
    QVERIFY(acao);
    acao->trigger();
    QVERIFY(m_frm->isWindow());
    QVERIFY(m_frm->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(QTest::qWaitForWindowExposed(m_frm));
    QVERIFY(m_area->subWindowList().isEmpty());
    QCOMPARE(m_frm->janela(), static_cast<QWidget*>(m_frm));
    // The rendering window found while it was a child window still takes
    // the clicks at stored points, and the real pointer stays put.
    QCOMPARE(m_frm->urlAtual(), local(QStringLiteral("/paginas/clique.html?guardado")));
    auto clicarGuardado = [this](const QString& valor, const QString& esperado) {
        guardarPonto(valor);
        const int antes = int(cliques().size());
        const QPoint ponteiro = QCursor::pos();
        clicarPontoWhatsapp(u"campo de pesquisa");
        QTRY_COMPARE_WITH_TIMEOUT(int(cliques().size()), antes + 1, 5000);
        QCOMPARE(cliques().last(), esperado);
        QCOMPARE(QCursor::pos(), ponteiro);
    };
    clicarGuardado(QStringLiteral("250;120"), QStringLiteral("b:true"));
    QVERIFY(!QTest::currentTestFailed());
    // Fixed for the click workflows it keeps floating on top, with no
    // minimise or maximise button left.
    m_frm->travarJanela(850, 700, 5, 60);
    QVERIFY(QTest::qWaitForWindowExposed(m_frm));
    QVERIFY(m_frm->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(m_frm->windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(!(m_frm->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(m_frm->size(), QSize(850, 700));
    clicarGuardado(QStringLiteral("450,330"), QStringLiteral("c:true"));
    QVERIFY(!QTest::currentTestFailed());
    // A close request still leaves it running; the page still answers and clicks.
    QVERIFY(!m_frm->close());
    m_frm->navegar(local(QStringLiteral("/paginas/clique.html")), true);
    suporteweb::esperarCarga(m_frm);
    m_frm->cliqueNavegador(250, 120);
    QTRY_COMPARE_WITH_TIMEOUT(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("window.cliques[window.cliques.length-1]")),
                              QStringLiteral("b:true"), 5000);
}

void TstNavegador::fecharJanelaPrincipalEsperaOMotor()
{
    // A close request alone leaves the browser running.
    QVERIFY(!m_frm->close());
    QVERIFY(m_frm->pagina() != nullptr);
    // The main window closes while a workflow waits inside getFonte; the
    // workflow then goes on with a browser that has let its page go. The
    // close runs in the first event pass inside getFonte's wait.
    bool fechou = false;
    QTimer::singleShot(0, m_principal, [&] { fechou = m_principal->close(); });
    QCOMPARE(m_frm->getFonte(0, 0), QString());
    QVERIFY(fechou);
    QVERIFY(m_principal->fechou);
    QVERIFY(m_frm->fCanClose());
    QVERIFY(m_frm->pagina() == nullptr);
    FakeMensagens msgs;
    QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, m_frm->navegar(local(QStringLiteral("/paginas/outro.html")), true));
    QVERIFY(msgs.exibidas.isEmpty());
    delete m_principal;
    m_principal = nullptr;
}

void TstNavegador::certificadoAlheioRecusado()
{
    // Only the fake server's own certificate is accepted, not any self-signed one.
    ServidorFake outro(QStringLiteral(QUORVIN_FIXTURES "/whatsapp"), 60);
    QString erro;
    QVERIFY2(outro.iniciar(&erro), qPrintable(erro));
    std::optional<bool> carregou;
    auto c = connect(m_frm->pagina(), &QWebEnginePage::loadFinished, this, [&](bool ok) { carregou = ok; });
    m_frm->navegar(QStringLiteral("https://127.0.0.1:%1/").arg(outro.porta()), false);
    QTRY_VERIFY_WITH_TIMEOUT(carregou.has_value(), 20000);
    disconnect(c);
    QVERIFY(!*carregou);
    QVERIFY(outro.pedidos().isEmpty());
}

int main(int argc, char** argv)
{
    return suporteweb::executarComServidor(argc, argv, QStringLiteral(QUORVIN_FIXTURES "/whatsapp"),
                                           [](ServidorFake* s) { return std::make_unique<TstNavegador>(s); });
}

#include "tst_navegador.moc"
