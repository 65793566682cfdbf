#include "whatsapp/telefones.h"

#include <QTest>

// "Formatar número" empties what is not a phone number: a text keeps its
// letters through the removal of the signs, and a count of letters that
// happens to match a phone length must not come out looking like a number.
class TstFormatarTelefone : public QObject {
    Q_OBJECT
private slots:
    void textoQueNaoENumero_data();
    void textoQueNaoENumero();
};

void TstFormatarTelefone::textoQueNaoENumero_data()
{
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("palavras_de_9_letras") << "sem número" << "";
    QTest::newRow("palavra_de_8_letras") << "contatos" << "";
    QTest::newRow("letra_entre_digitos") << "A1198765432" << "";
    QTest::newRow("espaco_inseparavel") << QStringLiteral("11\u00a098765-4321") << "";
    // The shapes that are numbers still come out formatted.
    QTest::newRow("numero_com_sinais") << "+55 11 8765-4321" << "+55 (11) 8765-4321";
    QTest::newRow("numero_entre_aspas") << "\"11987654321\"" << "(11) 98765-4321";
}

void TstFormatarTelefone::textoQueNaoENumero()
{
    QFETCH(QString, telefone);
    QFETCH(QString, esperado);
    QCOMPARE(verificarTelefone(telefone), esperado);
}

QTEST_GUILESS_MAIN(TstFormatarTelefone)
#include "tst_formatartelefone.moc"
