#include "whatsapp/telefones.h"

#include <QTest>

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
    QTest::newRow("zero_depois_do_pais") << "011987654321" << "+01 (19) 8765-4321";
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
    QCOMPARE(::verificarTelefone(telefone), esperado);
}

void TstTelefones::telefoneAdd9_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("celular_com_pais") << "+55 (11) 8765-4321" << "5511987654321";
    QTest::newRow("fixo_com_ddd") << "(11) 3765-4321" << "1137654321";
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

void TstTelefones::telefoneAddCodPais_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sem_codigo") << "11987654321" << "55" << "5511987654321";
    QTest::newRow("ja_tem") << "5511987654321" << "55" << "5511987654321";
    QTest::newRow("com_mais") << "+1 555 0100" << "55" << "+1 555 0100";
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

void TstTelefones::telefoneMascara_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");
    const QString m = QStringLiteral("+XX (XX) XXXXX-XXXX");
    QTest::newRow("exato") << "5511987654321" << m << "+55 (11) 98765-4321";
    QTest::newRow("zero_inicial_e_curto") << "011987654321" << m << "+11 (98) 76543-21";
    QTest::newRow("sobram_digitos") << "551198765432199" << m << "+55 (11) 98765-432199";
    QTest::newRow("x_minusculo") << "1187654321" << "(xx) xxxx-xxxx" << "(11) 8765-4321";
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

QTEST_GUILESS_MAIN(TstTelefones)
#include "tst_telefones.moc"
