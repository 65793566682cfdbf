/*
 * Checks how dtmExtrator turns raw text into formatted phone numbers. The table-driven tests first
 * feed single candidates to validaTelefone and then whole texts to getTelefones, whose result
 * holds one number per CRLF-ended line. The remaining tests scan long texts and watch what happens
 * along the way: progress steps, a cancellation, pending events and a source string that changes
 * during the scan. The extractor is a temporary object in each check, so no state passes from one
 * scan to the next.
 */
#include "support/fakeprogresso.h"
#include "recognize/dtmextrator.h"

#include <QTest>

class TstExtrator : public QObject {
    Q_OBJECT
private slots:
    void formatosDoResultado_data();
    void formatosDoResultado();
    void validaTelefone_data();
    void validaTelefone();
    void varredura_data();
    void varredura();
    void progressoACadaMilCaracteres();
    void ignoraCancelamento();
    void processaMensagensDuranteAVarredura();
    void textoTrocadoDuranteAVarredura();
};

void TstExtrator::formatosDoResultado_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("esperado");
    // The zero the row names speak of is a trunk prefix: the third digit when 12 to 14 digits
    // start with 55, otherwise the first digit. It is dropped, so 55 0 11 98765 4321 loses its 0
    // and comes out as +55 (11) 98765-4321. Without that zero, 14 digits are one too many and give
    // an empty text.
    QTest::newRow("14_com_zero") << "55011987654321" << "+55 (11) 98765-4321";
    QTest::newRow("14_sem_zero") << "55119876543210" << "";
    QTest::newRow("13_com_zero") << "5501187654321" << "+55 (11) 8765-4321";
    QTest::newRow("13_sem_zero") << "5511987654321" << "+55 (11) 98765-4321";
    // With the zero dropped, 55 and nine digits remain, so the number is formatted without an area
    // code.
    QTest::newRow("12_com_zero") << "550987654321" << "+55 98765-4321";
    QTest::newRow("12_sem_zero") << "551187654321" << "+55 (11) 8765-4321";
    QTest::newRow("11_com_zero") << "01187654321" << "(11) 8765-4321";
    QTest::newRow("11_sem_zero") << "11987654321" << "(11) 98765-4321";
    QTest::newRow("10_com_zero") << "0987654321" << "98765-4321";
    QTest::newRow("10_sem_zero") << "1187654321" << "(11) 8765-4321";
    QTest::newRow("9_com_zero") << "087654321" << "8765-4321";
    QTest::newRow("9_sem_zero") << "987654321" << "98765-4321";
    QTest::newRow("8_com_zero") << "08765432" << "";
    QTest::newRow("8_sem_zero") << "87654321" << "8765-4321";
    QTest::newRow("7") << "8765432" << "";
    QTest::newRow("15") << "551198765432100" << "";
}

void TstExtrator::formatosDoResultado()
{
    QFETCH(QString, digitos);
    QFETCH(QString, esperado);
    QCOMPARE(dtmExtrator().validaTelefone(digitos), esperado);
}

void TstExtrator::validaTelefone_data()
{
    QTest::addColumn<QString>("candidato");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("com_espacos") << " 55 11 98765-4321 " << "+55 (11) 98765-4321";
    // Blanks at both ends are not counted against a candidate: the row above has two inner blanks
    // and passes, while three inner blanks reject this one.
    QTest::newRow("tres_brancos") << "55 11 98765 4321" << "";
    QTest::newRow("dois_pontos") << "11.98765.4321" << "";
    QTest::newRow("dois_hifens") << "55-11-987654321" << "";
    QTest::newRow("hifen_colado") << "551198765 -4321" << "+55 (11) 98765-4321";
    QTest::newRow("aspas_removidas") << "\"5511987654321\"" << "+55 (11) 98765-4321";
    QTest::newRow("parentese_final") << "5511987654321(" << "+55 (11) 98765-4321";
    QTest::newRow("termina_em_ponto") << "5511987654321." << "";
    QTest::newRow("comeca_com_hifen") << "-5511987654321" << "";
    // Where a sign stands matters as much as how many there are. A hyphen third from the end, a
    // dot fourth from the end or a hyphen among the first four characters rejects digits that
    // would otherwise pass; a hyphen in fifth place is accepted.
    QTest::newRow("hifen_terceiro_do_fim") << "55119876543-21" << "";
    QTest::newRow("ponto_quarto_do_fim") << "5511987654.321" << "";
    QTest::newRow("ponto_segundo") << "5.511987654321" << "";
    QTest::newRow("hifen_nos_quatro_primeiros") << "551-1987654321" << "";
    QTest::newRow("hifen_no_quinto") << "5511-987654321" << "+55 (11) 98765-4321";
    // A local number starting with 0 is refused at ten digits (11 0876-5432) but accepted once the
    // country code makes it twelve, as the next row shows.
    QTest::newRow("local_com_zero") << "(11) 0876-5432" << "";
    QTest::newRow("local_com_zero_e_pais") << "55 11 08765432" << "+55 (11) 0876-5432";
    QTest::newRow("vazio") << "" << "";
}

void TstExtrator::validaTelefone()
{
    QFETCH(QString, candidato);
    QFETCH(QString, esperado);
    QCOMPARE(dtmExtrator().validaTelefone(candidato), esperado);
}

void TstExtrator::varredura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    const QString n = QStringLiteral("+55 (11) 98765-4321\r\n");
    QTest::newRow("com_codigo_de_pais") << "Tel: 55 11 98765-4321, fim" << n;
    // Inside a text a number needs its country code. The same number is accepted in
    // no_fim_sem_mais_exigido, where it ends the text.
    QTest::newRow("sem_codigo_de_pais") << "Tel: (11) 98765-4321, fim" << "";
    QTest::newRow("sublinhado_antes") << "id_5511987654321x" << "";
    QTest::newRow("atributo_com_igual") << "value=\"5511987654321\" x" << "";
    QTest::newRow("apostrofos") << "value='5511987654321'" << n;
    QTest::newRow("data_e_hora") << "Data: 11.12.2021 10.30, fim" << "";
    QTest::newRow("sem_delimitador_inicial") << "5511987654321 abc" << "";
    QTest::newRow("apos_quebra_de_linha") << "abc\n5511987654321 x" << n;
    QTest::newRow("apos_maior") << "<td>5511987654321</td>" << n;
    QTest::newRow("tres_depois_de_dois_pontos") << "Tel:x5511987654321," << n;
    // The lone blank waits; the first digit is skipped, the second one
    // follows a blank and the candidate grows without it.
    QTest::newRow("caractere_pulado_se_perde") << "Fone 5511987654321 x" << "+51 (19) 8765-4321\r\n";
    // The limit counts blanks: 16 characters of number plus one blank on each side make 18. One
    // more blank makes 19 and the candidate is dropped.
    QTest::newRow("tamanho_18") << "x: 55 11 98765-4321 ," << n;
    QTest::newRow("tamanho_19_com_brancos") << "x: 55 11 98765-4321  ," << "";
    QTest::newRow("sublinhado_dentro") << "id: 5511987654321_x" << "";
    QTest::newRow("comeca_com_igual") << "x:=5511987654321 ," << "";
    QTest::newRow("igual_terceiro") << "x: 55=11987654321," << "";
    QTest::newRow("comeca_com_aspas") << "x: \"5511987654321\" y" << "";
    QTest::newRow("aspas_depois_de_maior") << ">\"5511987654321\"<" << "";
    // Repeated numbers are kept, one line for each occurrence.
    QTest::newRow("repetido_duas_vezes") << "a: 5511987654321, b: 5511987654321, c" << n + n;
    QTest::newRow("no_fim_sozinho") << "Tel: 5511987654321" << n;
    QTest::newRow("no_fim_sem_mais_exigido") << "Tel: (11) 98765-4321" << "(11) 98765-4321\r\n";
    // The rejections hold for a candidate that ends the text as well.
    QTest::newRow("no_fim_com_igual_e_sublinhado") << "=5 _11987654321" << "";
    QTest::newRow("no_fim_atributo_com_igual") << "value=\"5511987654321\"" << "";
    QTest::newRow("no_fim_comeca_com_aspas") << "x: \"5511987654321\"" << "";
    // A candidate that ends the text is not added once the scan has already found a number, so
    // only the first one is returned.
    QTest::newRow("no_fim_depois_de_outro") << "a: 5511987654321, b: 5521987654321" << n;
    QTest::newRow("vazio") << "" << "";
}

void TstExtrator::varredura()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    // The second argument must make no difference to the result for these texts.
    QCOMPARE(dtmExtrator().getTelefones(texto, false), esperado);
    QCOMPARE(dtmExtrator().getTelefones(texto, true), esperado);
}

void TstExtrator::progressoACadaMilCaracteres()
{
    FakeProgresso progresso;
    const QString numero = QStringLiteral(": 5511987654321 , ");
    QString texto(25000, u'x');
    // Replacing as many characters as are inserted keeps the length at exactly 25000, on which the
    // step count below depends.
    texto.replace(1500, numero.size(), numero);
    texto.replace(2500, numero.size(), numero);
    QCOMPARE(dtmExtrator().getTelefones2(texto, false).count(u'\n'), 2);

    QCOMPARE(progresso.inicios.size(), 1);
    QCOMPARE(progresso.inicios[0].operacao, QStringLiteral("Identificando potenciais números de telefone..."));
    // One step per thousand characters plus one: 25000 / 1000 + 1 = 26.
    QCOMPARE(progresso.inicios[0].valorMax, 26);
    QCOMPARE(progresso.inicios[0].legendas[0], QStringLiteral("Total de caracteres: 25.000"));
    QCOMPARE(progresso.passos, 26);
    QCOMPARE(progresso.legendas[0], QStringLiteral("Total de caracteres: 25.000"));
    QCOMPARE(progresso.legendas[1], QStringLiteral("Processados: 25.000"));
    QCOMPARE(progresso.legendas[2], QStringLiteral("Encontrados: 2"));
    QVERIFY(progresso.aberto);
    // The scan leaves the progress open; closing it is not its job.
    QCOMPARE(progresso.fechamentos, 0);
}

void TstExtrator::ignoraCancelamento()
{
    FakeProgresso progresso;
    progresso.cancelarNoPasso = 1;
    const QString numero = QStringLiteral(": 5511987654321 , ");
    QString texto(5000, u'x');
    // The number lies well past the first step, where the cancellation comes, so finding it proves
    // that the scan went on. All 5000 / 1000 + 1 = 6 steps are still made.
    texto.replace(3000, numero.size(), numero);
    QCOMPARE(dtmExtrator().getTelefones(texto, false), QStringLiteral("+55 (11) 98765-4321\r\n"));
    QVERIFY(progresso.cancelou());
    QCOMPARE(progresso.passos, 6);
    QCOMPARE(progresso.fechamentos, 0);
}

void TstExtrator::processaMensagensDuranteAVarredura()
{
    // Waiting before the scan starts; the scan's event passes deliver it.
    bool entregue = false;
    // A queued call cannot run inside invokeMethod; it needs a later pass of event processing in
    // this thread.
    QMetaObject::invokeMethod(this, [&] { entregue = true; }, Qt::QueuedConnection);
    dtmExtrator().getTelefones(QStringLiteral("Tel: 5511987654321"), false);
    QVERIFY(entregue);
}

void TstExtrator::textoTrocadoDuranteAVarredura()
{
    // A handler that runs while the scan lets events through may give the
    // caller's variable a new text; the scan goes on over the one it got.
    const QString numero = QStringLiteral("Tel: 5511987654321, fim ");
    QString fonte = numero + QString(20000, u'y');
    FakeProgresso progresso;
    progresso.aoPassar = [&](int passo) {
        if (passo == 1)
            fonte = QString(numero.size(), u'x') + QString(20000, u'x');
    };
    QCOMPARE(dtmExtrator().getTelefones(fonte, false), QStringLiteral("+55 (11) 98765-4321\r\n"));
    // Confirms that the handler did replace the text, without which the comparison above would
    // prove nothing.
    QVERIFY(fonte.startsWith(u'x'));
}

// The queued call above needs an application object, but no screen or clipboard is used, so the
// variant without a GUI is enough.
QTEST_GUILESS_MAIN(TstExtrator)
#include "tst_extrator.moc"
