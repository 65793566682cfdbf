#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/telefones.h"

#include <QTest>

namespace {

// Columns "nome" and the phone column titled as given; row N (1 to 6) holds
// Pessoa N and the landline-shaped mobile (11) 8765-432N.
void preencher(Grade& g, const QString& tituloTelefone)
{
    // Seven rows are the title row 0 plus six people. setLinha takes a row number, whereas celula,
    // setCelula and setSelecao put the column before the row.
    g.setColCount(2);
    g.setRowCount(7);
    g.setLinha(0, {QStringLiteral("nome"), tituloTelefone});
    for (int r = 1; r <= 6; ++r)
        g.setLinha(r, {QStringLiteral("Pessoa %1").arg(r), QStringLiteral("(11) 8765-432%1").arg(r)});
}

} // namespace

// Three groups of tests: functions from text to text, the search for the phone column, and the
// tools that work on the grid. The class has no fields, so the order of the tests does not matter.
class TstTelefones : public QObject {
    Q_OBJECT
private slots:
    void verificarTelefone_data();
    void verificarTelefone();
    void telefoneAdd9_data();
    void telefoneAdd9();
    void telefoneRemove9_data();
    void telefoneRemove9();
    void telefoneAddCodPais_data();
    void telefoneAddCodPais();
    void telefoneMascara_data();
    void telefoneMascara();
    void ehNumeroTelefone_data();
    void ehNumeroTelefone();
    void getNumbersFromString();
    void colunaEncontradaPeloTitulo();
    void colunaEscolhidaRecebeTitulo();
    void semColunaNadaMuda();
    void selecaoEmOutraColuna();
    void ferramentas_data();
    void ferramentas();
    void respostaVaziaNaoAltera_data();
    void respostaVaziaNaoAltera();
    void cancelamentoMantemOJaFeito();
};

void TstTelefones::verificarTelefone_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("13_digitos") << "5511987654321" << "+55 (11) 98765-4321";
    QTest::newRow("11_digitos") << "11987654321" << "(11) 98765-4321";
    QTest::newRow("fixo_com_ddd") << "(11) 8765-4321" << "(11) 8765-4321";
    QTest::newRow("9_digitos") << "987654321" << "98765-4321";
    QTest::newRow("curto") << "12345" << "";
    QTest::newRow("quatro_brancos") << "55 11 9 8765 4321" << "";
    QTest::newRow("dois_pontos") << "11.98765.4321" << "";
    QTest::newRow("local_com_zero") << "(11) 0876-5432" << "";
    // A leading 0 before area code and number is the trunk prefix, not a
    // country: dropped, never read as "+01".
    QTest::newRow("zero_de_discagem_celular") << "011987654321" << "(11) 98765-4321";
    QTest::newRow("zero_de_discagem_mascara") << "0 (11) 98765-4321" << "(11) 98765-4321";
    QTest::newRow("zero_de_discagem_fixo") << "01187654321" << "(11) 8765-4321";
    QTest::newRow("ja_formatado") << "+55 (11) 98765-4321" << "+55 (11) 98765-4321";
    QTest::newRow("hifen_com_brancos") << "11 98765 -4321" << "(11) 98765-4321";
    QTest::newRow("entre_aspas") << "\"11987654321\"" << "(11) 98765-4321";
    QTest::newRow("parentese_no_fim") << "11987654321(" << "(11) 98765-4321";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("so_brancos") << "   " << "";
    QTest::newRow("termina_em_hifen") << "1198765432-" << "";
    QTest::newRow("hifen_entre_os_ultimos_quatro") << "119876543-21" << "";
    QTest::newRow("ponto_segundo") << "1.1987654321" << "";
    QTest::newRow("hifen_antes_da_posicao_5") << "119-87654321" << "";
    QTest::newRow("data") << "11.1.2021" << "";
    QTest::newRow("nome") << "Ana" << "";
    // Nothing but signs: the text itself comes back.
    QTest::newRow("so_sinais") << "()" << "()";
}

void TstTelefones::verificarTelefone()
{
    QFETCH(QString, telefone);
    QFETCH(QString, esperado);
    // The leading :: is required. Inside the class the plain name means the test slot, which takes
    // no argument.
    QCOMPARE(::verificarTelefone(telefone), esperado);
}

// The text is reduced to digits, then a 9 goes in after the area code if the eight-digit number
// looks like a mobile: 55 11 87654321 becomes 55 11 9 87654321. Numbers starting with 8 or 6 get
// it, those starting with 3 or 5 do not, but they lose their signs all the same.
void TstTelefones::telefoneAdd9_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("celular_com_pais") << "+55 (11) 8765-4321" << "5511987654321";
    QTest::newRow("fixo_com_ddd") << "(11) 3765-4321" << "1137654321";
    // Without an area code no 9 is added, even though the number starts with 8.
    QTest::newRow("sem_ddd") << "8765-4321" << "87654321";
    QTest::newRow("celular_com_ddd") << "(11) 6765-4321" << "11967654321";
    QTest::newRow("fixo_com_pais") << "55 11 5765 4321" << "551157654321";
    QTest::newRow("ja_tem_9") << "11987654321" << "11987654321";
}

void TstTelefones::telefoneAdd9()
{
    QFETCH(QString, telefone);
    QFETCH(QString, esperado);
    QCOMPARE(TelefoneAdd9(telefone), esperado);
}

// The reverse step: in 5511987654321 the 9 after the area code goes, leaving 551187654321. An
// 11-digit number whose third digit is not 9 keeps all its digits.
void TstTelefones::telefoneRemove9_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("com_pais") << "+55 (11) 98765-4321" << "551187654321";
    QTest::newRow("com_ddd") << "(11) 98765-4321" << "1187654321";
    QTest::newRow("terceiro_nao_e_9") << "11887654321" << "11887654321";
    QTest::newRow("sem_9") << "551187654321" << "551187654321";
}

void TstTelefones::telefoneRemove9()
{
    QFETCH(QString, telefone);
    QFETCH(QString, esperado);
    QCOMPARE(TelefoneRemove9(telefone), esperado);
}

// The code is put before the bare digits unless it is already there, so 351 and (11) 98765-4321
// give 35111987654321.
void TstTelefones::telefoneAddCodPais_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sem_codigo") << "11987654321" << "55" << "5511987654321";
    QTest::newRow("ja_tem") << "5511987654321" << "55" << "5511987654321";
    // A text starting with + counts as having its code and comes back untouched, blanks included.
    QTest::newRow("com_mais") << "+1 555 0100" << "55" << "+1 555 0100";
    // Empty input is not skipped: the result is the code alone.
    QTest::newRow("vazio") << "" << "55" << "55";
    QTest::newRow("formatado") << "(11) 98765-4321" << "351" << "35111987654321";
}

void TstTelefones::telefoneAddCodPais()
{
    QFETCH(QString, telefone);
    QFETCH(QString, codigo);
    QFETCH(QString, esperado);
    QCOMPARE(TelefoneAddCodPais(telefone, codigo), esperado);
}

// Each X or x in the mask takes the next digit and the other characters are copied.
void TstTelefones::telefoneMascara_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");
    const QString m = QStringLiteral("+XX (XX) XXXXX-XXXX");
    QTest::newRow("exato") << "5511987654321" << m << "+55 (11) 98765-4321";
    // The leading zero is dropped first, which leaves 11 digits for 13 places. Filling stops when
    // they run out: +11 (98) 76543-21.
    QTest::newRow("zero_inicial_e_curto") << "011987654321" << m << "+11 (98) 76543-21";
    // Fifteen digits for 13 places: the two left over, 99, are added at the end and not lost.
    QTest::newRow("sobram_digitos") << "551198765432199" << m << "+55 (11) 98765-432199";
    QTest::newRow("x_minusculo") << "1187654321" << "(xx) xxxx-xxxx" << "(11) 8765-4321";
    // With no digit to place, the input itself is returned and not an empty mask.
    QTest::newRow("sem_digitos_fica") << "" << m << "";
    QTest::newRow("texto_sem_digitos_fica") << "sem número" << m << "sem número";
}

void TstTelefones::telefoneMascara()
{
    QFETCH(QString, numero);
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    QCOMPARE(TelefoneMascara(numero, mascara), esperado);
}

// Tests which characters occur, not whether the number is complete, so empty text passes. A blank
// is allowed but a tab is not.
void TstTelefones::ehNumeroTelefone_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("formatado") << "+55 (11) 98765-4321" << true;
    QTest::newRow("vazio") << "" << true;
    QTest::newRow("nome") << "Ana 11" << false;
    QTest::newRow("tabulacao") << "11\t98765" << false;
}

void TstTelefones::ehNumeroTelefone()
{
    QFETCH(QString, valor);
    QFETCH(bool, esperado);
    QCOMPARE(EhNumeroTelefone(valor), esperado);
}

void TstTelefones::getNumbersFromString()
{
    QCOMPARE(GetNumbersFromString("+55 (11) 98765-4321 Ana"), QStringLiteral("5511987654321"));
    QCOMPARE(GetNumbersFromString("sem"), QString());
}

// The title matches regardless of case and of blanks around it, so no question is asked.
void TstTelefones::colunaEncontradaPeloTitulo()
{
    FakeMensagens msgs;
    Grade g;
    preencher(g, QStringLiteral(" WhatsApp "));
    CLNegGrid neg;
    QCOMPARE(getColunaWhatsapp(g, neg), 1);
    QVERIFY(msgs.exibidas.isEmpty());
    QCOMPARE(msgs.pendentes(), 0);
}

void TstTelefones::colunaEscolhidaRecebeTitulo()
{
    FakeMensagens msgs;
    Grade g;
    preencher(g, QStringLiteral("fone"));
    CLNegGrid neg;
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    msgs.responder(1);
    QCOMPARE(getColunaWhatsapp(g, neg), 1);
    QCOMPARE(msgs.ultimoPrompt, QStringLiteral("Selecione uma coluna:"));
    // The chosen column is renamed, so the next search finds it by title and need not ask again.
    QCOMPARE(g.celula(1, 0), QStringLiteral("whatsapp"));
}

// The answer -1 stands for no column chosen. The tool then shows its message and returns before
// opening the progress window, with title and cells unchanged although the selection covers the
// whole table.
void TstTelefones::semColunaNadaMuda()
{
    FakeMensagens msgs;
    FakeProgresso progresso;
    Grade g;
    preencher(g, QStringLiteral("fone"));
    CLNegGrid neg;
    g.setSelecao({0, 1, 1, 6});
    msgs.responder(-1);
    deixarSoNumeros(g, neg);
    QCOMPARE(msgs.textos(2), QStringList{QStringLiteral(
                                 "A coluna de telefones precisa se chamar WHATSAPP, ou então você tem que informar "
                                 "qual coluna tem os números, senão não tem como continuar!")});
    QCOMPARE(g.celula(1, 0), QStringLiteral("fone"));
    QCOMPARE(g.celula(1, 1), QStringLiteral("(11) 8765-4321"));
    QVERIFY(progresso.inicios.isEmpty());
}

// The selection supplies the rows and the title supplies the column: with rows 3 to 5 of the name
// column selected, the phones in those rows change and the names do not.
void TstTelefones::selecaoEmOutraColuna()
{
    FakeMensagens msgs;
    FakeProgresso progresso;
    Grade g;
    preencher(g, QStringLiteral("whatsapp"));
    CLNegGrid neg;
    g.setSelecao({0, 3, 0, 5}); // rows 3 to 5 of the name column
    deixarSoNumeros(g, neg);
    const QStringList esperado{"(11) 8765-4321", "(11) 8765-4322", "1187654323", "1187654324",
                               "1187654325", "(11) 8765-4326"};
    QCOMPARE(g.coluna(1).mid(1), esperado);
    QCOMPARE(g.celula(0, 3), QStringLiteral("Pessoa 3"));
    QVERIFY(!neg.gEditou);
    // One step for each selected row. The legend checked next follows the table row reached, hence
    // 5 and not 3.
    QCOMPARE(progresso.passos, 3);
    QCOMPARE(progresso.legendas[1], QStringLiteral("Processados: 5"));
    QCOMPARE(progresso.fechamentos, 1);
    QVERIFY(!progresso.aberto);
}

// ferramenta is an index into kFerramentas. An invalid QVariant means the tool asks nothing.
// linha2 is what 11 8765 4322 must become: the mask XX-XXXXXXXX gives 11-87654322, and code 351
// gives 3511187654322.
void TstTelefones::ferramentas_data()
{
    QTest::addColumn<int>("ferramenta");
    QTest::addColumn<QVariant>("resposta");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("linha2");
    QTest::newRow("deixar_so_numeros") << 0 << QVariant() << "" << "Alterando números..." << "1187654322";
    QTest::newRow("formatar") << 1 << QVariant() << "" << "Formatando números..." << "(11) 8765-4322";
    QTest::newRow("mascara") << 2 << QVariant(QStringLiteral("XX-XXXXXXXX")) << "Defina a máscara que quer usar"
                             << "Definindo máscara personalizada..." << "11-87654322";
    QTest::newRow("codigo_55") << 3 << QVariant() << "" << "Adicionando código +55..." << "551187654322";
    QTest::newRow("codigo_pais") << 4 << QVariant(QStringLiteral("351"))
                                 << "Informe o código de país a ser aplicado (apenas números):"
                                 << "Adicionando código de país..." << "3511187654322";
    QTest::newRow("digito_9") << 5 << QVariant() << "" << "Adicionando 9º dígito..." << "11987654322";
    // The ten-digit number has no 9 to remove, so the blanks are all that goes.
    QTest::newRow("remover_9") << 6 << QVariant() << "" << "Removendo 9º dígito..." << "1187654322";
}

using Ferramenta = void (*)(Grade&, CLNegGrid&);
// The order is part of the tests: ferramentas_data numbers the tools 0 to 6 and
// respostaVaziaNaoAltera_data uses 2 and 4. An entry inserted in the middle would shift those
// numbers.
static const Ferramenta kFerramentas[] = {deixarSoNumeros,   formatarNumero,   mascaraPersonalizada, adicionarCodigo55,
                                          adicionarCodPais, adicionarDigito9, removerDigito9};

// Runs any of the seven tools on a single selected cell and checks the result, the question, the
// progress window and the neighbouring rows.
void TstTelefones::ferramentas()
{
    QFETCH(int, ferramenta);
    QFETCH(QVariant, resposta);
    QFETCH(QString, prompt);
    QFETCH(QString, titulo);
    QFETCH(QString, linha2);
    FakeMensagens msgs;
    FakeProgresso progresso;
    Grade g;
    preencher(g, QStringLiteral("whatsapp"));
    CLNegGrid neg;
    g.setSelecao({1, 2, 1, 2});
    // The text from preencher is already what formatarNumero returns, so that row would pass
    // without any change. Spelling the number with blanks makes each tool alter the cell.
    g.setCelula(1, 2, QStringLiteral("11 8765 4322"));
    if (resposta.isValid())
        msgs.responder(resposta);
    kFerramentas[ferramenta](g, neg);
    // A queued answer left over would mean the tool never asked its question.
    QCOMPARE(msgs.pendentes(), 0);
    if (!prompt.isEmpty())
        QCOMPARE(msgs.ultimoPrompt, prompt);
    QCOMPARE(g.celula(1, 2), linha2);
    QCOMPARE(g.celula(1, 1), QStringLiteral("(11) 8765-4321"));
    QCOMPARE(g.celula(1, 3), QStringLiteral("(11) 8765-4323"));
    QCOMPARE(progresso.inicios.size(), 1);
    QCOMPARE(progresso.inicios[0].operacao, titulo);
    // The maximum is the six data rows of the table, not the one selected row.
    QCOMPARE(progresso.inicios[0].valorMax, 6);
    QCOMPARE(progresso.inicios[0].legendas[0], QStringLiteral("Total: 6"));
    QCOMPARE(progresso.fechamentos, 1);
}

// Lists the two tools that ask for a text, the mask and the country code, by their index in
// kFerramentas.
void TstTelefones::respostaVaziaNaoAltera_data()
{
    QTest::addColumn<int>("ferramenta");
    QTest::newRow("mascara") << 2;
    QTest::newRow("codigo_pais") << 4;
}

// An empty answer ends the tool before the progress window opens, so even the signs in the cells
// stay.
void TstTelefones::respostaVaziaNaoAltera()
{
    QFETCH(int, ferramenta);
    FakeMensagens msgs;
    FakeProgresso progresso;
    Grade g;
    preencher(g, QStringLiteral("whatsapp"));
    CLNegGrid neg;
    g.setSelecao({1, 1, 1, 6});
    msgs.responder(QString());
    kFerramentas[ferramenta](g, neg);
    QCOMPARE(g.celula(1, 1), QStringLiteral("(11) 8765-4321"));
    QVERIFY(progresso.inicios.isEmpty());
}

// Cancelling at step 2 takes effect after that row is written: rows 1 and 2 are converted and row
// 3 is not. Nothing is rolled back, the user is told of the interruption, and the progress window
// is still closed exactly once.
void TstTelefones::cancelamentoMantemOJaFeito()
{
    FakeMensagens msgs;
    FakeProgresso progresso;
    progresso.cancelarNoPasso = 2;
    Grade g;
    preencher(g, QStringLiteral("whatsapp"));
    CLNegGrid neg;
    g.setSelecao({1, 1, 1, 6});
    deixarSoNumeros(g, neg);
    QCOMPARE(g.coluna(1).mid(1, 3), (QStringList{"1187654321", "1187654322", "(11) 8765-4323"}));
    QCOMPARE(msgs.textos(1), QStringList{QStringLiteral("O processamento foi interrompido")});
    QCOMPARE(progresso.fechamentos, 1);
}

// No GUI application is needed, since the fakes stand in for the dialogs and the progress window.
QTEST_GUILESS_MAIN(TstTelefones)
#include "tst_telefones.moc"
