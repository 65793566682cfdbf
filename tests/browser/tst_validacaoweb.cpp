// Number validation and contact completion with the real engine against the
// fake WhatsApp Web, which answers the direct-chat address per number. The
// clock runs scaled, so the workflows' fixed waits pass quickly.
#include "servidorfake.h"
#include "suporteweb.h"

#include "base/estadoprincipal.h"
#include "gui/browser/frmnavegador.h"
#include "gui/browser/motor.h"
#include "gui/whatsapp/paginanumeros.h"
#include "platform/relogio.h"
#include "storage/datasetordenado.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/fakepasso.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/completarcontato.h"
#include "whatsapp/sessaowhatsapp.h"
#include "whatsapp/validacao.h"

#include <QDate>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QWebEnginePage>

// Puts ResultadoValidacao within QVariant's reach, so validarUm_data can use it as a table column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(ResultadoValidacao)

namespace {

// Contacts of the fake whose info panels carry the shapes completion reads.
const QByteArray kContatos = R"(window.FAKE = { chats: 20, atraso: 0, extras: [
  { titulo: "+55 11 98765-4321", telefone: "+55 11 98765-4321", painel: ["+55 11 98765-4321", "~Maria"] },
  { titulo: "João", telefone: "+55 11 98765-1111", painel: ["João", "+55 11 98765-1111"] },
  { titulo: "João R", telefone: "+55 11 98765-2222", painel: ["João", "Recado", "Disponível"] },
  { titulo: "João S", telefone: "+55 11 98765-3333", painel: ["João", "Recado", "Disponível", "+55 11 98765-3333"] },
  { titulo: "Loja", telefone: "+55 11 3333-4444", painel: ["Loja", "Aberto", "+55 11 3333-4444"] },
  { tipo: "grupo", titulo: "Grupo Teste", telefone: "+55 11 98765-5555" }
] };)";

} // namespace

class TstValidacaoWeb : public QObject {
    Q_OBJECT

public:
    // The server is borrowed: it is never deleted here and has to outlive the test object.
    explicit TstValidacaoWeb(ServidorFake* servidor) : m_servidor(servidor) {}

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void validarUm_data();
    void validarUm();
    void naoConectado_data();
    void naoConectado();
    void semResposta();
    void botaoValidarAtual();
    void varreduraPausadaNoTerceiro();
    void varreduraComRegistroApagado();
    void semNumeroComDigitosNaoEEnviadoNemContado();

    void completarPainel_data();
    void completarPainel();
    void completarDadosRepetidos();
    void completarTodosDaLinha5();

private:
    void numeros(const QStringList& lista);
    QString valido(const QString& numero);
    QString dataCadastro(const QString& numero);
    QStringList conversasPedidas(int desde) const;
    void linhas(const QList<QStringList>& dados);
    ContextoCompletar contexto()
    {
        return {m_grade, m_neg, m_lastName, m_lastNum};
    }
    QString celula(int linha, const QString& coluna) { return m_neg.colunaByNameGetValue(m_grade, coluna, linha); }

    ServidorFake* m_servidor;
    QMainWindow* m_principal = nullptr;
    TfrmNavegador* m_frm = nullptr;
    TdtmPrincipal* m_dtm = nullptr;
    // These starting dimensions do not matter: linhas resizes the grid before a test reads it.
    Grade m_grade{3, 2};
    CLNegGrid m_neg;
    // Name and number of the last completed contact. They outlive a single completion, so a test
    // that needs a fresh start has to clear them itself.
    QString m_lastName;
    QString m_lastNum;
};

// Replaces the whole table and then reopens the dataset, so that the new records are visible to
// code that works by row. Callers rely on record i of the dataset being lista[i], counted from 0.
void TstValidacaoWeb::numeros(const QStringList& lista)
{
    m_dtm->apagarTabela(QStringLiteral("tbnumeros"));
    for (const QString& n : lista)
        QVERIFY(m_dtm->numeroAdicionar(n));
    m_dtm->tbNumerosAbrir();
}

// Asks the database directly, so a value that only reached the dataset in memory would not pass. A
// NULL answer comes back as an empty string, which is how the tests recognise a number not yet
// checked. A missing row, or a failed query, gives the marker text instead, so a deleted record
// cannot be mistaken for an unchecked one.
QString TstValidacaoWeb::valido(const QString& numero)
{
    QSqlQuery q(dtmPrincipal().fdConnection());
    q.prepare(QStringLiteral("select valido from tbnumeros where numero = ?"));
    q.addBindValue(numero);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<sem registro>");
}

// Unlike valido, a missing record and an empty date both give an empty string here.
QString TstValidacaoWeb::dataCadastro(const QString& numero)
{
    QSqlQuery q(dtmPrincipal().fdConnection());
    q.prepare(QStringLiteral("select data_cadastro from tbnumeros where numero = ?"));
    q.addBindValue(numero);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Lists the numbers whose chat address was requested, in order, from position desde of the
// server's log. Callers take the log's size just before the action and pass it in, which leaves
// out the page loads of the setup. A request ending in "/send?phone=5511987654321" yields
// "5511987654321"; whatever followed the number would stay in the string and fail an exact
// comparison.
QStringList TstValidacaoWeb::conversasPedidas(int desde) const
{
    QStringList r;
    for (const QString& p : m_servidor->pedidos().mid(desde))
        if (p.contains(QLatin1String("/send?phone=")))
            r << p.section(QLatin1String("phone="), 1);
    return r;
}

// Rebuilds the grid from the given rows, each in the order nome, whatsapp, tipo, origem. One row
// is added for the header, so ten records make eleven grid rows and dados[0] lands in row 1. Row 1
// is also made current, and a test that wants to start further down must call setRow after this.
void TstValidacaoWeb::linhas(const QList<QStringList>& dados)
{
    m_grade.setRowCount(int(dados.size()) + 1);
    m_grade.setColCount(4);
    m_grade.setLinha(0, {QStringLiteral("nome"), QStringLiteral("whatsapp"), QStringLiteral("tipo"),
                         QStringLiteral("origem")});
    for (int i = 0; i < dados.size(); ++i)
        m_grade.setLinha(i + 1, dados[i]);
    m_grade.setRow(1);
}

void TstValidacaoWeb::initTestCase()
{
    qRegisterMetaType<ResultadoValidacao>();
    m_dtm = new TdtmPrincipal;
    suporteweb::configurarWhatsapp(QStringLiteral("texto campo mensagem"), QStringLiteral("Digite uma mensagem"));
    suporteweb::configurarWhatsapp(QStringLiteral("campo de pesquisa"), QStringLiteral("150,30"));
    suporteweb::configurarWhatsapp(QStringLiteral("primeiro resultado"), QStringLiteral("150;125"));
    suporteweb::configurarWhatsapp(QStringLiteral("barra do contato"), QStringLiteral("700,30"));
    suporteweb::configurarWhatsapp(QStringLiteral("botão voltar pesquisa"), QStringLiteral("395,30"));

    QVERIFY(suporteweb::abrirNavegador(m_servidor->certificado(), m_principal, m_frm));
}

void TstValidacaoWeb::init()
{
    // Fast enough for the suite, slow enough that the page always answers
    // within the workflows' own waits.
    relogio::definirEscala(0.1);
    // Answers are registered per number and would otherwise carry over to a later test that uses
    // the same digits.
    m_servidor->limparRespostasConversa();
    // Drops the contacts a completion test may have set. It precedes the load below so that the
    // page starts without them.
    m_servidor->definirConfig(QByteArray());
    // The stop flag is global and botaoValidarAtual raises it on purpose, so it is lowered before
    // each test.
    estadoPrincipal().gCancelou = false;
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
}

// Restores normal time before waiting for the browser to finish closing, then deletes in the
// reverse order of creation: window first, data module last. If initTestCase stopped halfway, the
// pointers not yet set are null and deleting them does nothing.
void TstValidacaoWeb::cleanupTestCase()
{
    relogio::definirEscala(1);
    aguardarFechamentoNavegador();
    delete m_principal;
    delete m_dtm;
}

// The digitos column is the number as it must appear in the chat address: punctuation is dropped
// and 55 is put in front unless it is already there. So "+55 (11) 98765-4321" and "11 98765-4321"
// both become 5511987654321, and "(21) 3333-0000" becomes 552133330000.
void TstValidacaoWeb::validarUm_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<ResultadoValidacao>("resultado");
    QTest::addColumn<QString>("nota");
    QTest::newRow("formatado com 55") << QStringLiteral("+55 (11) 98765-4321") << QByteArray("conversa")
                                      << QStringLiteral("5511987654321") << QStringLiteral("sim")
                                      << ResultadoValidacao::Valido << QStringLiteral("Número válido!");
    QTest::newRow("sem 55") << QStringLiteral("11 98765-4321") << QByteArray("conversa")
                            << QStringLiteral("5511987654321") << QStringLiteral("sim") << ResultadoValidacao::Valido
                            << QStringLiteral("Número válido!");
    // After a chat with its message box: the refusal must be read from the
    // new page, not the last number's.
    QTest::newRow("recusado") << QStringLiteral("(21) 3333-0000") << QByteArray("invalido")
                              << QStringLiteral("552133330000") << QStringLiteral("não")
                              << ResultadoValidacao::Invalido << QStringLiteral("Número inválido");
    // A late refusal must still count as a refusal, not as a missing answer.
    QTest::newRow("recusado, rede lenta") << QStringLiteral("(21) 3333-0001") << QByteArray("lento")
                                          << QStringLiteral("552133330001") << QStringLiteral("não")
                                          << ResultadoValidacao::Invalido << QStringLiteral("Número inválido");
    // A number that is nothing but the country code is asked as it stands and not turned into
    // 5555.
    QTest::newRow("só 55") << QStringLiteral("55") << QByteArray("invalido") << QStringLiteral("55")
                           << QStringLiteral("não") << ResultadoValidacao::Invalido << QStringLiteral("Número inválido");
}

void TstValidacaoWeb::validarUm()
{
    QFETCH(QString, numero);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, digitos);
    QFETCH(QString, esperado);
    QFETCH(ResultadoValidacao, resultado);
    QFETCH(QString, nota);
    // The browser shows a chat with its message box before every case.
    m_servidor->definirRespostaConversa(QStringLiteral("5521988887777"), "conversa");
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/send?phone=5521988887777"));
    // Without this wait the validation could start on a half-loaded page, and the case would no
    // longer show that the earlier chat's message box is ignored.
    QTRY_VERIFY_WITH_TIMEOUT(m_frm->getFonte(0, 0).contains(QStringLiteral("Digite uma mensagem")), 5000);

    // The first record is a decoy. The number under test sits at index 1, so code that ignored the
    // index would write to the wrong record and fail the checks below.
    numeros({QStringLiteral("21 90000-0000"), numero});
    m_servidor->definirRespostaConversa(digitos, resposta);
    FakeMensagens msgs;
    FakePasso passo;
    // Counted after the preparatory chat was loaded, so that its address is not taken for one the
    // validation asked for.
    const int pedidos = int(m_servidor->pedidos().size());
    QCOMPARE(validarNumeroAtual(*m_dtm, 1), resultado);
    QCOMPARE(conversasPedidas(pedidos), QStringList{digitos});
    QCOMPARE(valido(numero), esperado);
    QCOMPARE(dataCadastro(numero), QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(valido(QStringLiteral("21 90000-0000")), QString());
    // The grid's row shows the stored answer without a re-read.
    DatasetOrdenado* ds = m_dtm->dsNumeros();
    QCOMPARE(ds->data(ds->index(1, ds->colunaCampo(QStringLiteral("valido")))).toString(), esperado);
    // Exactly two notes are expected, the progress line with the normalised digits and then the
    // outcome, and the step window must be closed afterwards.
    QCOMPARE(passo.notas, (QStringList{QStringLiteral("Validando o número: ") + digitos, nota}));
    QVERIFY(!passo.aberta);
    QVERIFY(msgs.exibidas.isEmpty());
}

// Two ways of being offline, a page still trying to connect and the connection page itself, which
// must lead to the same result.
void TstValidacaoWeb::naoConectado_data()
{
    QTest::addColumn<QByteArray>("resposta");
    QTest::newRow("tentando conectar") << QByteArray("tentando");
    QTest::newRow("página de conexão") << QByteArray("desconectado");
}

// Being offline says nothing about the number, so valido has to stay empty and a later sweep will
// pick the record up again. The user gets a message, and the browser is left visible on the start
// page instead of the chat address, ready for connecting.
void TstValidacaoWeb::naoConectado()
{
    QFETCH(QByteArray, resposta);
    numeros({QStringLiteral("11987650001")});
    m_servidor->definirRespostaConversa(QStringLiteral("5511987650001"), resposta);
    FakeMensagens msgs;
    FakePasso passo;
    QCOMPARE(validarNumeroAtual(*m_dtm, 0), ResultadoValidacao::Desconectado);
    QCOMPARE(msgs.textos(2), QStringList{QStringLiteral(
                                 "Por favor conecte o Whatsapp no navegador para poder efetuar a validação.")});
    QTRY_COMPARE_WITH_TIMEOUT(m_frm->urlAtual(), QStringLiteral("https://web.whatsapp.com/"), 5000);
    QVERIFY(m_frm->isVisible());
    QCOMPARE(valido(QStringLiteral("11987650001")), QString());
    QVERIFY(!passo.aberta);
}

void TstValidacaoWeb::semResposta()
{
    suporteweb::configurarWhatsapp(QStringLiteral("tempo limite validação"), QStringLiteral("8"));
    numeros({QStringLiteral("11987650002")});
    m_servidor->definirRespostaConversa(QStringLiteral("5511987650002"), "silencio");
    FakeMensagens msgs;
    FakePasso passo;
    const qint64 inicio = relogio::agoraMs();
    const ResultadoValidacao r = validarNumeroAtual(*m_dtm, 0);
    const qint64 decorrido = relogio::agoraMs() - inicio;
    suporteweb::configurarWhatsapp(QStringLiteral("tempo limite validação"), QStringLiteral("30"));
    QCOMPARE(r, ResultadoValidacao::SemResposta);
    QVERIFY2(decorrido >= 8000 && decorrido < 14000, qPrintable(QString::number(decorrido)));
    QCOMPARE(passo.notas.value(passo.notas.size() - 1), QStringLiteral("Sem resposta do WhatsApp Web"));
    QCOMPARE(valido(QStringLiteral("11987650002")), QString());
    QVERIFY(msgs.exibidas.isEmpty());
}

// "Validar número atual" on the page: the tip, the current record, and a
// stop request left over from an earlier action does not cut a slow answer.
void TstValidacaoWeb::botaoValidarAtual()
{
    numeros({QStringLiteral("2133330010"), QStringLiteral("2133330011")});
    m_servidor->definirRespostaConversa(QStringLiteral("552133330011"), "lento");
    PaginaNumeros pagina(*m_dtm);
    pagina.dbgNumeros->setCurrentIndex(m_dtm->dsNumeros()->index(1, 0));
    FakeMensagens msgs;
    FakePasso passo;
    estadoPrincipal().gCancelou = true;
    const int pedidos = int(m_servidor->pedidos().size());
    pagina.btnValidarAtual->click();
    QCOMPARE(conversasPedidas(pedidos), QStringList{QStringLiteral("552133330011")});
    QCOMPARE(valido(QStringLiteral("2133330011")), QStringLiteral("não"));
    QCOMPARE(valido(QStringLiteral("2133330010")), QString());
    QCOMPARE(msgs.exibidas.size(), 1);
    QCOMPARE(msgs.exibidas[0].dicaId, QStringLiteral("200908"));
    QCOMPARE(msgs.exibidas[0].altura, 250);
    QVERIFY(!passo.aberta);
}

void TstValidacaoWeb::varreduraPausadaNoTerceiro()
{
    const QStringList lista{QStringLiteral("11987650011"), QStringLiteral("11987650012"),
                            QStringLiteral("11987650013"), QStringLiteral("11987650014"),
                            QStringLiteral("11987650015")};
    numeros(lista);
    for (int i = 0; i < lista.size(); ++i)
        m_servidor->definirRespostaConversa(QStringLiteral("55") + lista[i], i % 2 ? "invalido" : "conversa");
    PaginaNumeros pagina(*m_dtm);
    FakeMensagens msgs;
    FakePasso passo;
    // "(Cancelar)" pressed while the third number is being checked.
    passo.cancelarEm = QStringLiteral("5511987650013");
    const int pedidos = int(m_servidor->pedidos().size());
    pagina.btnValidarTodos->click();

    QCOMPARE(conversasPedidas(pedidos), (QStringList{QStringLiteral("5511987650011"), QStringLiteral("5511987650012"),
                                                     QStringLiteral("5511987650013")}));
    QCOMPARE(valido(lista[0]), QStringLiteral("sim"));
    QCOMPARE(valido(lista[1]), QStringLiteral("não"));
    QCOMPARE(valido(lista[2]), QStringLiteral("sim"));
    QCOMPARE(valido(lista[3]), QString());
    QCOMPARE(valido(lista[4]), QString());
    QCOMPARE(msgs.textos(1), (QStringList{QStringLiteral("A validação foi pausada por sua solicitação"),
                                          QStringLiteral("A varredura de validação foi concluída!")}));
    QCOMPARE(msgs.exibidas.first().dicaId, QStringLiteral("200908"));
    QVERIFY(!estadoPrincipal().gCancelou);
    QCOMPARE(pagina.dbgNumeros->currentIndex().row(), 0);
}

void TstValidacaoWeb::varreduraComRegistroApagado()
{
    const QStringList lista{QStringLiteral("11987650021"), QStringLiteral("11987650022"),
                            QStringLiteral("11987650023"), QStringLiteral("11987650024")};
    numeros(lista);
    for (const QString& n : lista)
        m_servidor->definirRespostaConversa(QStringLiteral("55") + n, "invalido");
    FakeMensagens msgs;
    FakePasso passo;
    // While the second number is checked the user deletes the first record:
    // every row moves up by one.
    struct Apagar final : JanelaPasso {
        FakePasso& base;
        TdtmPrincipal& dtm;
        Apagar(FakePasso& b, TdtmPrincipal& d) : base(b), dtm(d) { instalarJanelaPasso(this); }
        ~Apagar() override { instalarJanelaPasso(&base); }
        void showStep(const QString& m) override
        {
            base.showStep(m);
            // The note comes before the answer is stored, so the row shift falls in the middle of
            // checking the second number. Afterwards 5511987650022 is in row 0, 5511987650023 in
            // row 1 and 5511987650024 in row 2. A sweep that kept using positions would store the
            // second answer in the third number's record, then go on to row 2 and never ask the
            // third number at all.
            if (m.endsWith(QLatin1String("5511987650022")))
                dtm.excluirRegistros(dtm.dsNumeros(), {0});
        }
        void fechar() override { base.fechar(); }
    } apagar(passo, *m_dtm);
    const int pedidos = int(m_servidor->pedidos().size());
    // The result counts the numbers checked, including the one whose record was deleted
    // afterwards.
    QCOMPARE(validarTodosNumeros(*m_dtm, {}), 4);
    QCOMPARE(conversasPedidas(pedidos), (QStringList{QStringLiteral("5511987650021"), QStringLiteral("5511987650022"),
                                                     QStringLiteral("5511987650023"), QStringLiteral("5511987650024")}));
    QCOMPARE(valido(lista[0]), QStringLiteral("<sem registro>"));
    for (int i = 1; i < lista.size(); ++i)
        QCOMPARE(valido(lista[i]), QStringLiteral("não"));
    QCOMPARE(msgs.textos(1), QStringList{QStringLiteral("A varredura de validação foi concluída!")});
}

// The only record with an empty "valido" has no digits in its number: it is
// not sent, so it is not counted as checked, stays unchecked, and the sweep
// ends with the warning that nothing was left to validate.
void TstValidacaoWeb::semNumeroComDigitosNaoEEnviadoNemContado()
{
    numeros({QStringLiteral("11987650031"), QStringLiteral("11987650032"), QStringLiteral("sem número")});
    QSqlQuery q(dtmPrincipal().fdConnection());
    QVERIFY(q.exec(QStringLiteral("update tbnumeros set valido = 'sim' where numero <> 'sem número'")));
    m_dtm->tbNumerosAbrir();
    FakeMensagens msgs;
    FakePasso passo;
    const int pedidos = int(m_servidor->pedidos().size());
    QCOMPARE(validarTodosNumeros(*m_dtm, {}), 0);
    QCOMPARE(conversasPedidas(pedidos), QStringList());
    QCOMPARE(m_dtm->dsNumeros()->rowCount(), 3);
    QCOMPARE(valido(QStringLiteral("sem número")), QString());
    QCOMPARE(valido(QStringLiteral("11987650031")), QStringLiteral("sim"));
    QCOMPARE(valido(QStringLiteral("11987650032")), QStringLiteral("sim"));
    QCOMPARE(msgs.textos(3), QStringList{QStringLiteral(
                                 "Atenção: Só serão validados os registros com o campo \"válido\" vazio. Você pode "
                                 "clicar no botão \"Zerar status\" caso queira validar números já checados "
                                 "anteriormente")});
    QVERIFY(msgs.textos(1).isEmpty());
}

// The numbers are typed without country code or punctuation and match the telefone of an entry in
// kContatos, so 11987654321 opens the contact +55 11 98765-4321. numeroFinal is what the grid must
// hold afterwards: the panel's own formatted number if it shows one, else the typed one.
void TstValidacaoWeb::completarPainel_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("numeroFinal");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("completou");
    // The panel starts with the number here, so the name has to come from the second line, without
    // its tilde.
    QTest::newRow("número e ~nome") << QStringLiteral("11987654321") << QStringLiteral("Maria")
                                    << QStringLiteral("+55 11 98765-4321") << QStringLiteral("contato") << true;
    QTest::newRow("nome e número") << QStringLiteral("11987651111") << QStringLiteral("João")
                                   << QStringLiteral("+55 11 98765-1111") << QStringLiteral("contato") << true;
    // No line of this panel starts with a plus sign, so the number stays as typed and the row
    // still counts as completed.
    QTest::newRow("recado, sem linha +") << QStringLiteral("11987652222") << QStringLiteral("João")
                                         << QStringLiteral("11987652222") << QStringLiteral("contato") << true;
    QTest::newRow("recado, linha + abaixo") << QStringLiteral("11987653333") << QStringLiteral("João")
                                            << QStringLiteral("+55 11 98765-3333") << QStringLiteral("contato") << true;
    // The number is found in the third line although the second is "Aberto" and not the usual
    // "Recado".
    QTest::newRow("recado que não é Recado") << QStringLiteral("1133334444") << QStringLiteral("Loja")
                                             << QStringLiteral("+55 11 3333-4444") << QStringLiteral("contato") << true;
    // For a group only tipo is filled in. The name stays empty, the number stays as typed, and the
    // call reports false.
    QTest::newRow("grupo") << QStringLiteral("11987655555") << QString() << QStringLiteral("11987655555")
                           << QStringLiteral("grupo") << false;
}

void TstValidacaoWeb::completarPainel()
{
    QFETCH(QString, numero);
    QFETCH(QString, nome);
    QFETCH(QString, numeroFinal);
    QFETCH(QString, tipo);
    QFETCH(bool, completou);
    // Completion gets a slower clock than init gave: a wait of 1000 ms lasts about 250 ms instead
    // of 100, which leaves the page more real time to open its panels.
    relogio::definirEscala(0.25);
    m_servidor->definirConfig(kContatos);
    // init has already loaded the page with an empty configuration, so it is loaded again for the
    // contacts to take effect.
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    linhas({{QString(), numero, QString(), QString()}});
    // Two neighbouring data rows both give João. Without clearing, the second could look like a
    // repeat of the first.
    m_lastName.clear();
    m_lastNum.clear();
    FakeMensagens msgs;
    FakePasso passo;
    ContextoCompletar ctx = contexto();
    QCOMPARE(whatsappCompletarContato2(ctx, true), completou);
    QCOMPARE(celula(1, QStringLiteral("nome")), nome);
    QCOMPARE(celula(1, QStringLiteral("whatsapp")), numeroFinal);
    QCOMPARE(celula(1, QStringLiteral("tipo")), tipo);
    QVERIFY(msgs.exibidas.isEmpty());
    QVERIFY(!passo.aberta);
    if (completou) {
        QCOMPARE(m_lastName, nome);
        QCOMPARE(m_lastNum, numeroFinal);
        // The two Esc presses closed the panel.
        QTRY_COMPARE_WITH_TIMEOUT(
            suporteweb::avaliar(m_frm->pagina(), QStringLiteral("String(!!document.getElementById('painel'))")),
            QStringLiteral("false"), 3000);
    } else {
        // A group row needs nothing more: the next completion is done at once.
        const int pedidos = int(m_servidor->pedidos().size());
        QVERIFY(whatsappCompletarContato2(ctx, true));
        QCOMPARE(conversasPedidas(pedidos), QStringList());
    }
}

void TstValidacaoWeb::completarDadosRepetidos()
{
    relogio::definirEscala(0.25);
    m_servidor->definirConfig(kContatos);
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    // Two rows whose panels both give the name João.
    linhas({{QString(), QStringLiteral("11987651111"), QString(), QString()},
            {QString(), QStringLiteral("11987652222"), QString(), QString()}});
    FakeMensagens msgs;
    FakePasso passo;
    ContextoCompletar ctx = contexto();
    // Row 1 completes as João with +55 11 98765-1111. Row 2 opens a different contact, but its
    // panel also starts with João and shows no number. The equal name is enough for the run to
    // distrust what it read: the second row keeps its typed number and an empty name, and one
    // warning is shown.
    whatsappCompletarTodos(ctx);
    QCOMPARE(celula(1, QStringLiteral("nome")), QStringLiteral("João"));
    QCOMPARE(celula(2, QStringLiteral("nome")), QString());
    QCOMPARE(celula(2, QStringLiteral("whatsapp")), QStringLiteral("11987652222"));
    QCOMPARE(msgs.exibidas.size(), 1);
    QCOMPARE(msgs.exibidas[0].tipo, 2);
    QCOMPARE(msgs.exibidas[0].tempoSeg, 8);
    // Only the opening sentence is compared, so the rest of the warning may change without
    // breaking the test.
    QVERIFY(msgs.exibidas[0].texto.startsWith(
        QStringLiteral("O sistema provavelmente não está conseguindo pegar adequadamente os dados do contato.")));
}

// Completing all rows starts at the current row and not at the top. Rows 6, 8 and 10 lack a name
// and are looked up, while 5, 7 and 9 have one and cause no request. Neighbouring lookups give
// different names, so the repeated-data warning stays out of the way.
void TstValidacaoWeb::completarTodosDaLinha5()
{
    relogio::definirEscala(0.25);
    m_servidor->definirConfig(kContatos);
    suporteweb::carregar(m_frm, QStringLiteral("https://web.whatsapp.com/"));
    const QString vazio;
    linhas({{vazio, QStringLiteral("11987654321"), vazio, vazio},
            {vazio, QStringLiteral("11987651111"), vazio, vazio},
            {vazio, QStringLiteral("1133334444"), vazio, vazio},
            {vazio, QStringLiteral("11987653333"), vazio, vazio},
            {QStringLiteral("Ana"), QStringLiteral("11900000005"), vazio, vazio},
            {vazio, QStringLiteral("11987654321"), vazio, vazio},
            {QStringLiteral("Bia"), QStringLiteral("11900000007"), vazio, vazio},
            {vazio, QStringLiteral("11987651111"), vazio, vazio},
            {QStringLiteral("Caio"), QStringLiteral("11900000009"), vazio, vazio},
            {vazio, QStringLiteral("1133334444"), vazio, vazio}});
    m_grade.setRow(5);
    FakeMensagens msgs;
    FakePasso passo;
    const int pedidos = int(m_servidor->pedidos().size());
    ContextoCompletar ctx = contexto();
    whatsappCompletarTodos(ctx);
    // Rows 1 to 3 hold the same numbers as 6, 8 and 10, so this list alone cannot tell which rows
    // were used. The empty names checked below settle that, as does row 4, whose number occurs
    // nowhere else.
    QCOMPARE(conversasPedidas(pedidos), (QStringList{QStringLiteral("5511987654321"), QStringLiteral("5511987651111"),
                                                     QStringLiteral("551133334444")}));
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(celula(r, QStringLiteral("nome")), QString());
    QCOMPARE(celula(5, QStringLiteral("nome")), QStringLiteral("Ana"));
    QCOMPARE(celula(6, QStringLiteral("nome")), QStringLiteral("Maria"));
    QCOMPARE(celula(7, QStringLiteral("nome")), QStringLiteral("Bia"));
    QCOMPARE(celula(8, QStringLiteral("nome")), QStringLiteral("João"));
    QCOMPARE(celula(9, QStringLiteral("nome")), QStringLiteral("Caio"));
    QCOMPARE(celula(10, QStringLiteral("nome")), QStringLiteral("Loja"));
    QCOMPARE(celula(10, QStringLiteral("whatsapp")), QStringLiteral("+55 11 3333-4444"));
    QStringList processando;
    for (const QString& n : passo.notas)
        if (n.startsWith(QLatin1String("Processando: ")))
            processando << n;
    // Progress counts grid rows, including those skipped for having a name. It therefore begins at
    // 5, and the total of 10 leaves out the header.
    QCOMPARE(processando, (QStringList{QStringLiteral("Processando: 5 de 10"), QStringLiteral("Processando: 6 de 10"),
                                       QStringLiteral("Processando: 7 de 10"), QStringLiteral("Processando: 8 de 10"),
                                       QStringLiteral("Processando: 9 de 10"), QStringLiteral("Processando: 10 de 10")}));
    QVERIFY(msgs.exibidas.isEmpty());
    QVERIFY(!passo.aberta);
}

// The helper creates the server and hands it to the factory, so the server exists before the test
// object that points to it. QUORVIN_FIXTURES must be defined by the build as a string literal,
// since it is joined to "/whatsapp" at compile time.
int main(int argc, char** argv)
{
    return suporteweb::executarComServidor(argc, argv, QStringLiteral(QUORVIN_FIXTURES "/whatsapp"),
                                           [](ServidorFake* s) { return std::make_unique<TstValidacaoWeb>(s); });
}

#include "tst_validacaoweb.moc"
