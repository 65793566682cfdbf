// The extraction buttons of the contact manager with the real engine
// against the fake WhatsApp Web: the stretched 3000-chat list, a group of
// 256 participants in both kinds of account, the raw numbers of a group,
// the group and broadcast-list listing through the filter menu, the
// forced extraction's 100 search terms with the clock scaled, and a later
// markup generation repaired by a signed markers file, imported or fetched
// from the update server.
#include "servidorfake.h"
#include "suporteweb.h"

#include "whatsapp/marcadoresonline.h"
#include "platform/clatualizacao.h"
#include "platform/servidor.h"
#include "support/chavesteste.h"
#include "support/escalarelogio.h"
#include "whatsapp/marcadores.h"

#include "gui/browser/frmnavegador.h"
#include "gui/browser/motor.h"
#include "gui/whatsapp/acoesextracao.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "platform/relogio.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/sessaowhatsapp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QSqlQuery>
#include <QTimer>
#include <QWebEnginePage>

class TstExtracaoWeb : public QObject {
    Q_OBJECT

public:
    explicit TstExtracaoWeb(ServidorFake* servidor) : m_servidor(servidor) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void recentesDe3000Conversas();
    void grupoDe256_data();
    void grupoDe256();
    void listagemDeGruposEListas();
    void extracaoForcada();
    void listagemComFocoNoQuorvin();
    void forcadaComPontoErrado();
    void geracao2_data();
    void geracao2();
    void geracao2ArquivoAdulterado_data();
    void geracao2ArquivoAdulterado();

private:
    void abrirPagina(const QByteArray& config);
    // Picks the entry of the next pop-up menu once it is shown.
    void escolherNoProximoMenu(const QString& entrada);
    // Opens "Grupo 0003" and its data panel on the loaded page.
    void abrirPainelDoGrupo();
    // One extraction by its button on a freshly loaded page: "recentes",
    // "grupo" or "listagem"; the table's rows afterwards.
    QList<QStringList> extrairPelaJanela(const QString& extracao, const QByteArray& config);
    // The markers file for generation 2 and its signature by the test key.
    QByteArray textoGeracao2();
    // Both written where importar finds them; adulterado renames a class
    // in the text after signing.
    QString arquivoGeracao2(bool adulterado);
    // Puts the file and its signature on the fake's update server and runs
    // the program's fetch and install; the version installed, 0 when the
    // answer was refused, -1 when none came.
    qint64 instalarDoServidor(const QByteArray& texto, const QByteArray& assinatura);
    QString coluna(const QString& nome, int linha) const
    {
        return m_g->lista().gNegGrid.colunaByNameGetValue(m_g->lista().gridDados, nome, linha);
    }

    ServidorFake* m_servidor;
    QMainWindow* m_principal = nullptr;
    TfrmNavegador* m_frm = nullptr;
    TdtmPrincipal* m_dtm = nullptr;
    TfrmWhatsBasic* m_g = nullptr;
    ChavesTeste m_chaves;
    QTemporaryDir m_arquivos;
};

void TstExtracaoWeb::initTestCase()
{
    m_dtm = new TdtmPrincipal;
    // Points on the fake's layout: search box, its clear button, the filter
    // button and the menu's "Grupos" and "Listas de transmissão".
    suporteweb::configurarWhatsapp(QStringLiteral("campo de pesquisa"), QStringLiteral("150,30"));
    suporteweb::configurarWhatsapp(QStringLiteral("botão pesquisa limpar"), QStringLiteral("332,30"));
    suporteweb::configurarWhatsapp(QStringLiteral("filtros de pesquisa"), QStringLiteral("374,30"));
    suporteweb::configurarWhatsapp(QStringLiteral("menu grupos"), QStringLiteral("300,117"));
    suporteweb::configurarWhatsapp(QStringLiteral("menu listas"), QStringLiteral("300,157"));

    QVERIFY(suporteweb::abrirNavegador(m_servidor->certificado(), m_principal, m_frm));
    // The contact manager stays off screen: its buttons are pressed from
    // here, and the browser keeps the screen for its clicks.
    m_g = new TfrmWhatsBasic;
    ligarAcoesExtracao(*m_g);

    QString erro;
    QVERIFY2(m_chaves.criar(&erro), qPrintable(erro));
    servidor::definirChavePublica(m_chaves.publica());
    // The update server is the fake itself, trusted as the program's
    // client would trust the real one.
    m_servidor->confiarNoCertificado();
    qputenv("QUORVIN_SERVIDOR", "https://127.0.0.1:" + QByteArray::number(m_servidor->porta()));
}

void TstExtracaoWeb::cleanupTestCase()
{
    marcadores::restaurarPadrao(nullptr);
    servidor::definirChavePublica(QByteArray());
    relogio::definirEscala(1);
    delete m_g;
    aguardarFechamentoNavegador();
    delete m_principal;
    delete m_dtm;
}

void TstExtracaoWeb::init()
{
    QString erro;
    QVERIFY2(marcadores::restaurarPadrao(&erro), qPrintable(erro));
    relogio::definirEscala(1);
    m_g->lista().gNegGrid.zerarGrid(m_g->lista().gridDados);
    m_g->lista().gEditou = false;
}

void TstExtracaoWeb::abrirPagina(const QByteArray& config)
{
    m_servidor->definirConfig(config);
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
}

void TstExtracaoWeb::escolherNoProximoMenu(const QString& entrada)
{
    // The next pop-up menu, from its show event; the entry is clicked from
    // the menu's own event loop.
    struct Vigia : QObject {
        QString entrada;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() != QEvent::Show || !o->isWidgetType())
                return false;
            auto* menu = qobject_cast<QMenu*>(static_cast<QWidget*>(o));
            if (!menu)
                return false;
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(
                menu,
                [menu, entrada = entrada] {
                    for (QAction* a : menu->actions())
                        if (a->text() == entrada)
                            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                },
                Qt::QueuedConnection);
            deleteLater();
            return false;
        }
    };
    auto* v = new Vigia;
    v->entrada = entrada;
    qApp->installEventFilter(v);
}

void TstExtracaoWeb::abrirPainelDoGrupo()
{
    // Row 3 of the list is "Grupo 0003"; its header opens the data panel.
    // A click that lands before the freshly loaded page takes input is
    // lost, so it is repeated until the chat is open.
    const QString titulo = QStringLiteral("(document.querySelector('#barra span') || {}).title || ''");
    for (int tentativa = 0; tentativa < 5 && suporteweb::avaliar(m_frm->pagina(), titulo).isEmpty(); ++tentativa) {
        m_frm->cliqueNavegador(150, 60 + 3 * 72 + 36);
        (void)QTest::qWaitFor([&] { return !suporteweb::avaliar(m_frm->pagina(), titulo).isEmpty(); }, 1000);
    }
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(), titulo), QStringLiteral("Grupo 0003"));
    m_frm->cliqueNavegador(700, 30);
    QTRY_VERIFY_WITH_TIMEOUT(m_frm->getTexto().startsWith(QStringLiteral("Dados do grupo\n")), 5000);
}

QList<QStringList> TstExtracaoWeb::extrairPelaJanela(const QString& extracao, const QByteArray& config)
{
    m_g->lista().gNegGrid.zerarGrid(m_g->lista().gridDados);
    m_g->lista().gEditou = false;
    abrirPagina(config);
    FakeProgresso prog;
    if (extracao == QLatin1String("recentes")) {
        m_g->btnExtrairRecentes->click();
    } else if (extracao == QLatin1String("listagem")) {
        m_g->btnListarGrupos->click();
    } else {
        abrirPainelDoGrupo();
        if (QTest::currentTestFailed())
            return {};
        escolherNoProximoMenu(config.contains("business") ? QStringLiteral("Whatsapp Business")
                                                          : QStringLiteral("Whatsapp normal"));
        m_g->btnExtrairGrupo->click();
    }
    QList<QStringList> linhas;
    const Grade& g = m_g->lista().gridDados;
    for (int r = 0; r < g.rowCount(); ++r)
        linhas.append(g.linha(r));
    return linhas;
}

QByteArray TstExtracaoWeb::textoGeracao2()
{
    QFile f(QStringLiteral(QUORVIN_FIXTURES "/whatsapp/marcadores-geracao2.txt"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TstExtracaoWeb::arquivoGeracao2(bool adulterado)
{
    QByteArray texto = textoGeracao2();
    const QByteArray assinatura = m_chaves.assinar(texto);
    if (texto.isEmpty() || assinatura.isEmpty())
        return {};
    if (adulterado)
        texto.replace("lhggkp7q", "lhggkp7x");
    const QString arquivo = m_arquivos.filePath(QStringLiteral("marcadores-suporte.txt"));
    QFile a(arquivo);
    QFile s(arquivo + QStringLiteral(".sig"));
    if (!a.open(QIODevice::WriteOnly | QIODevice::Truncate) || a.write(texto) != texto.size()
        || !s.open(QIODevice::WriteOnly | QIODevice::Truncate) || s.write(assinatura) != assinatura.size())
        return {};
    return arquivo;
}

qint64 TstExtracaoWeb::instalarDoServidor(const QByteArray& texto, const QByteArray& assinatura)
{
    m_servidor->definirArquivo("/quorvin/download/marcadores.txt", texto);
    m_servidor->definirArquivo("/quorvin/download/marcadores.txt.sig", assinatura);
    // The program's own path after its start-up: the fetch, then the
    // install of what came, which refuses silently.
    auto versao = std::make_shared<qint64>(-1);
    atualizacao().obterMarcadores(
        [versao](const QByteArray& t, const QByteArray& a) { *versao = instalarMarcadoresOnline(t, a); });
    // -1 stays when no answer came in time.
    (void)QTest::qWaitFor([versao] { return *versao >= 0; }, 10000);
    m_servidor->definirArquivo("/quorvin/download/marcadores.txt", {});
    m_servidor->definirArquivo("/quorvin/download/marcadores.txt.sig", {});
    return *versao;
}

void TstExtracaoWeb::recentesDe3000Conversas()
{
    abrirPagina("window.FAKE = { chats: 3000, participantes: 6, conta: \"normal\" };");
    FakeMensagens msgs;
    FakeProgresso prog;
    QElapsedTimer relogioReal;
    relogioReal.start();
    m_g->btnExtrairRecentes->click();
    qInfo("3000 conversas extraídas em %lld ms (leitura esticada incluída)", relogioReal.elapsed());
    const Grade& g = m_g->lista().gridDados;
    QCOMPARE(g.rowCount(), 3001);
    QCOMPARE(g.linha(0).mid(0, 3), (QStringList{"cadastro", "nome", "whatsapp"}));
    QCOMPARE(coluna("nome", 1), QStringLiteral("Contato 0000"));
    QCOMPARE(coluna("whatsapp", 2), QStringLiteral("+55 11 98765-0001"));
    QCOMPARE(coluna("data últ. conversa", 2), QStringLiteral("2021-12-25"));
    QCOMPARE(coluna("última conversa", 2), QStringLiteral("Mensagem 1"));
    QCOMPARE(coluna("nome", 3000), QStringLiteral("Contato 2999"));
    QCOMPARE(coluna("origem", 3000), QStringLiteral("conversas"));
    QVERIFY(m_g->lista().gEditou);
    QCOMPARE(m_g->lbItens->text(), QStringLiteral("3000"));
    QCOMPARE(prog.inicios.size(), 2);
    QCOMPARE(prog.inicios[0].operacao, QStringLiteral("Obtendo contatos das conversas recentes..."));
    QCOMPARE(prog.concluido, QStringLiteral("Processamento concluído"));
    QVERIFY(msgs.exibidas.isEmpty());
    QVERIFY(!g.ocupada());

    // A second run finds every chat already there.
    m_g->btnExtrairRecentes->click();
    QCOMPARE(g.rowCount(), 3001);
    QCOMPARE(prog.legendas[2], QStringLiteral("Adicionados: 0"));
}

void TstExtracaoWeb::grupoDe256_data()
{
    QTest::addColumn<QByteArray>("conta");
    QTest::addColumn<QString>("entrada");
    QTest::newRow("normal") << QByteArray("normal") << QStringLiteral("Whatsapp normal");
    QTest::newRow("business") << QByteArray("business") << QStringLiteral("Whatsapp Business");
}

void TstExtracaoWeb::grupoDe256()
{
    QFETCH(QByteArray, conta);
    QFETCH(QString, entrada);
    relogio::definirEscala(0.2);
    abrirPagina("window.FAKE = { chats: 40, participantes: 256, conta: \"" + conta + "\" };");
    abrirPainelDoGrupo();
    if (QTest::currentTestFailed())
        return;

    FakeMensagens msgs;
    FakeProgresso prog;
    escolherNoProximoMenu(entrada);
    m_g->btnExtrairGrupo->click();
    const Grade& g = m_g->lista().gridDados;
    QCOMPARE(g.rowCount(), 257);
    QCOMPARE(g.linha(0), (QStringList{"cadastro", "nome", "whatsapp", "origem", "última conversa", "grupo", "tipo"}));
    QCOMPARE(g.linha(1).mid(1), (QStringList{"~Participante 0", "+55 31 98765-0000", "grupo", "Recado 0",
                                             "Grupo 0003", "contato"}));
    QCOMPARE(g.linha(2).mid(1), (QStringList{"Colega 001", "", "grupo", "Disponível", "Grupo 0003", "contato"}));
    QCOMPARE(coluna("nome", 256), QStringLiteral("Colega 255"));
    QCOMPARE(prog.legendas[0], QStringLiteral("Encontrados: 256"));
    QCOMPARE(prog.legendas[1], QStringLiteral("Adicionados: 256"));
    QVERIFY(msgs.exibidas.isEmpty());
    QVERIFY(m_g->lista().gEditou);

    if (conta != "normal")
        return;
    // The raw numbers of the same open group: the 128 numbered participants.
    m_g->lista().gNegGrid.zerarGrid(m_g->lista().gridDados);
    msgs.responder(QStringLiteral("Vendas"));
    escolherNoProximoMenu(QStringLiteral("Pegar somente os contatos de um grupo listado"));
    m_g->btnExtracaoBruta->click();
    QCOMPARE(msgs.exibidas.value(0).dicaId, QStringLiteral("2109011445"));
    QCOMPARE(g.rowCount(), 129);
    QCOMPARE(g.linha(1), (QStringList{"+55 (31) 98765-0000", "", g.linha(1).value(2), "extração bruta - Vendas",
                                      "contato"}));
    QCOMPARE(coluna("whatsapp", 128), QStringLiteral("+55 (31) 98765-0254"));
    QVERIFY(!prog.aberto);
}

void TstExtracaoWeb::listagemDeGruposEListas()
{
    // The listing's three clicks each wait one second for the page to open
    // the next menu; on a scaled clock a busy machine ran the next click
    // before the filter menu had opened, and the whole chat list came in.
    relogio::definirEscala(1);
    abrirPagina("window.FAKE = { chats: 40, participantes: 6, conta: \"business\" };");
    FakeMensagens msgs;
    FakeProgresso prog;
    m_g->btnListarGrupos->click();
    const Grade& g = m_g->lista().gridDados;
    QCOMPARE(g.coluna(0), (QStringList{"grupos", "Grupo 0003", "Grupo 0013", "Grupo 0023", "Grupo 0033"}));
    QCOMPARE(msgs.exibidas.value(0).dicaId, QStringLiteral("210125"));
    QVERIFY(m_g->lista().gEditou);

    // With data in the table the question comes first; "Não" keeps it all.
    msgs.limpar();
    msgs.responder(7);
    m_g->btnListasTransmissao->click();
    QCOMPARE(msgs.textos(4), QStringList{"Esta função irá descartar os dados carregados na tabela atual. Deseja mesmo "
                                         "continuar?"});
    QCOMPARE(g.coluna(0).first(), QStringLiteral("grupos"));
    QCOMPARE(g.rowCount(), 5);

    msgs.responder(6);
    m_g->btnListasTransmissao->click();
    QCOMPARE(g.coluna(0), (QStringList{"listas de transmissão", "Lista 0007", "Lista 0032"}));
}

void TstExtracaoWeb::extracaoForcada()
{
    relogio::definirEscala(0.02);
    abrirPagina("window.FAKE = { chats: 40, participantes: 6, conta: \"normal\" };");
    FakeMensagens msgs;
    FakeProgresso prog;
    QElapsedTimer relogioReal;
    relogioReal.start();
    m_g->btnExtracaoForcada->click();
    qInfo("extração forçada (100 termos) em %lld ms com o relógio a 2%%", relogioReal.elapsed());
    QStringList termos;
    for (int i = 0; i < 100; ++i)
        termos << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("window.registro.termos.join(',')")),
             termos.join(u','));
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("String(window.registro.limpezas)")),
             QStringLiteral("99"));
    QCOMPARE(prog.inicios.value(0).operacao, QStringLiteral("Extração forçada"));
    QCOMPARE(prog.legendas[0], QStringLiteral("Total processado: 99"));
    QVERIFY(!prog.aberto);
    // Every chat holds "00" somewhere, so the first term already lists all
    // 40; the other 99 add nothing.
    QCOMPARE(m_g->lista().gridDados.rowCount(), 41);
    // The run ends telling its counts (found sums every term's chats).
    QCOMPARE(msgs.textos().size(), 1);
    QVERIFY2(msgs.textos().first().startsWith(QStringLiteral("Extração forçada concluída. Encontrados: "))
                 && msgs.textos().first().endsWith(QStringLiteral(" / Adicionados: 40")),
             qPrintable(msgs.textos().first()));
}

// The group's data panel is open and the keyboard is Quorvin's (a button
// of its own was just clicked): the listing's Esc presses still reach the
// page and close the panel, so only the groups come in.
void TstExtracaoWeb::listagemComFocoNoQuorvin()
{
    relogio::definirEscala(1);
    abrirPagina("window.FAKE = { chats: 40, participantes: 6, conta: \"business\" };");
    abrirPainelDoGrupo();
    if (QTest::currentTestFailed())
        return;
    QLineEdit campo(m_principal);
    campo.setGeometry(0, 0, 80, 20);
    campo.show();
    campo.setFocus();
    QTRY_VERIFY(campo.hasFocus());
    FakeMensagens msgs;
    FakeProgresso prog;
    m_g->btnListarGrupos->click();
    QCOMPARE(m_g->lista().gridDados.coluna(0), (QStringList{"grupos", "Grupo 0003", "Grupo 0013", "Grupo 0023", "Grupo 0033"}));
}

// A search-box point that opens the first chat instead: nothing is typed
// into its message box, and the message names the point to mend.
void TstExtracaoWeb::forcadaComPontoErrado()
{
    relogio::definirEscala(1);
    QSqlQuery q(dtmPrincipal().fdConnection());
    QVERIFY(q.exec(QStringLiteral("update tbconfig set valor = '150,96' where nome = 'campo de pesquisa'")));
    struct Restaurar {
        ~Restaurar()
        {
            QSqlQuery r(dtmPrincipal().fdConnection());
            r.exec(QStringLiteral("update tbconfig set valor = '150,30' where nome = 'campo de pesquisa'"));
        }
    } restaurar;
    abrirPagina("window.FAKE = { chats: 40, participantes: 6, conta: \"normal\" };");
    // A click before the fresh page takes input would be lost.
    QTest::qWait(1500);
    FakeMensagens msgs;
    FakeProgresso prog;
    m_g->btnExtracaoForcada->click();
    QCOMPARE(msgs.textos(2).size(), 1);
    QVERIFY2(msgs.textos(2).first().contains(QStringLiteral("\"campo de pesquisa\"")), qPrintable(msgs.textos(2).first()));
    // The point did open a chat; its message box got nothing.
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(),
                                 QStringLiteral("String(!!document.getElementById('caixaMensagem'))")),
             QStringLiteral("true"));
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(),
                                 QStringLiteral("document.getElementById('caixaMensagem').textContent")),
             QString());
    QCOMPARE(suporteweb::avaliar(m_frm->pagina(), QStringLiteral("window.registro.termos.join(',')")), QString());
    QVERIFY(!prog.aberto);
    QCOMPARE(m_g->lista().gridDados.rowCount(), 2);
}

void TstExtracaoWeb::geracao2_data()
{
    QTest::addColumn<QString>("extracao");
    QTest::addColumn<QByteArray>("conta");
    QTest::addColumn<QString>("aviso");
    const QString contato = QStringLiteral("Nenhum contato foi encontrado");
    QTest::newRow("recentes") << QStringLiteral("recentes") << QByteArray("normal") << contato;
    QTest::newRow("grupo normal") << QStringLiteral("grupo") << QByteArray("normal") << contato;
    QTest::newRow("grupo business") << QStringLiteral("grupo") << QByteArray("business") << contato;
    QTest::newRow("listagem de grupos") << QStringLiteral("listagem") << QByteArray("business")
                                        << QStringLiteral("Nenhum grupo foi encontrado");
}

// WhatsApp Web changed its markup: with the built-in markers every
// extraction finds nothing and the window says why; the signed markers
// file support sends brings back the rows of the 2022 markup, and so does
// the same file from the update server once the built-in set is back.
void TstExtracaoWeb::geracao2()
{
    QFETCH(QString, extracao);
    QFETCH(QByteArray, conta);
    QFETCH(QString, aviso);
    // The stretched reading waits for the list to render (at most 8 s on
    // the clock), the listing's clicks for the filter menu to open: a
    // faster clock cut them short on a busy machine. Right after the forced
    // extraction the engine took longer than two polls 75 ms apart to draw
    // the stretched chat list, and the reading kept its first ten rows.
    EscalaRelogio escala(extracao == QLatin1String("grupo") ? 0.25 : 0.5);
    const QByteArray config = "window.FAKE = { chats: 40, participantes: 6, conta: \"" + conta + "\"";
    FakeMensagens msgs;
    const QList<QStringList> geracao1 = extrairPelaJanela(extracao, config + " };");
    QVERIFY(geracao1.size() > 4);
    QVERIFY(msgs.textos(3).isEmpty());

    msgs.limpar();
    extrairPelaJanela(extracao, config + ", geracao: 2 };");
    QVERIFY(m_g->lista().gNegGrid.gridVazio(m_g->lista().gridDados));
    QCOMPARE(msgs.textos(3), QStringList{aviso + QStringLiteral(": o layout do WhatsApp Web pode ter mudado. Tente a "
                                                                "extração bruta (\"Extração bruta de números\") e "
                                                                "atualize os marcadores em Configurações.")});
    // Not the advice to open the group's data: the panel is open.
    QVERIFY(msgs.textos(2).isEmpty());

    QString erro;
    QVERIFY2(marcadores::importar(arquivoGeracao2(false), QString(), &erro), qPrintable(erro));
    QCOMPARE(marcadores::atuais().versao, 2024030100);
    msgs.limpar();
    QCOMPARE(extrairPelaJanela(extracao, config + ", geracao: 2 };"), geracao1);
    QVERIFY(msgs.textos(3).isEmpty());

    QVERIFY2(marcadores::restaurarPadrao(&erro), qPrintable(erro));
    QCOMPARE(marcadores::atuais().versao, marcadores::padrao().versao);
    const QByteArray texto = textoGeracao2();
    QCOMPARE(instalarDoServidor(texto, m_chaves.assinar(texto)), qint64(2024030100));
    QCOMPARE(marcadores::atuais().versao, 2024030100);
    QFile instalado(marcadores::caminho());
    QVERIFY(instalado.open(QIODevice::ReadOnly));
    QCOMPARE(instalado.readAll(), texto);
    msgs.limpar();
    QCOMPARE(extrairPelaJanela(extracao, config + ", geracao: 2 };"), geracao1);
    QVERIFY(msgs.textos(3).isEmpty());
}

void TstExtracaoWeb::geracao2ArquivoAdulterado_data()
{
    QTest::addColumn<QString>("via");
    QTest::newRow("importado, assinatura nao confere") << QStringLiteral("importar");
    QTest::newRow("do servidor, um byte trocado") << QStringLiteral("servidor");
}

// A file whose signature does not hold changes nothing, however it came:
// the built-in set stays in use and the extraction still warns.
void TstExtracaoWeb::geracao2ArquivoAdulterado()
{
    QFETCH(QString, via);
    EscalaRelogio escala(0.25);
    if (via == QLatin1String("importar")) {
        QString erro;
        QVERIFY(!marcadores::importar(arquivoGeracao2(true), QString(), &erro));
        QCOMPARE(erro, QStringLiteral("a assinatura dos marcadores não confere"));
    } else {
        QByteArray texto = textoGeracao2();
        const QByteArray assinatura = m_chaves.assinar(texto);
        QCOMPARE(assinatura.size(), 64);
        texto[texto.indexOf("lhggkp7q") + 7] = 'x';
        QCOMPARE(instalarDoServidor(texto, assinatura), qint64(0));
    }
    QCOMPARE(marcadores::atuais().versao, marcadores::padrao().versao);
    QVERIFY(!QFile::exists(marcadores::caminho()));
    FakeMensagens msgs;
    extrairPelaJanela(QStringLiteral("recentes"), "window.FAKE = { chats: 40, geracao: 2 };");
    QVERIFY(m_g->lista().gNegGrid.gridVazio(m_g->lista().gridDados));
    QCOMPARE(msgs.textos(3).size(), 1);
    QVERIFY(msgs.textos(3).value(0).startsWith(QStringLiteral("Nenhum contato foi encontrado: ")));
}

int main(int argc, char** argv)
{
    return suporteweb::executarComServidor(argc, argv, QStringLiteral(QUORVIN_FIXTURES "/whatsapp"),
                                           [](ServidorFake* s) { return std::make_unique<TstExtracaoWeb>(s); });
}

#include "tst_extracaoweb.moc"
