#include "whatsapp/varredura.h"

#include <QTest>

// The private slots are the test list: Qt Test finds them through the meta-object and pairs each
// name with its _data slot, so both must be renamed together.
class TstVarredura : public QObject {
    Q_OBJECT
private slots:
    void posicaoTermoAtual_data();
    void posicaoTermoAtual();
    void copiarAte_data();
    void copiarAte();
    void removeTag_data();
    void removeTag();
    void removeAllTags_data();
    void removeAllTags();
    void getConteudoComBloco_data();
    void getConteudoComBloco();
    void getConteudoSemBloco();
    void getConteudo2PercorreBlocos();
    void getConteudo2SemMarcadorDeBloco();
    void ehNumero_data();
    void ehNumero();
};

// The result is the position just after the term, not where it starts. In "xxabyyab" the first
// "ab" fills positions 3 and 4, giving 5; searching again from 5 finds the one at 7 and 8, giving
// 9, which is past the end and so yields 0 next time.
void TstVarredura::posicaoTermoAtual_data()
{
    QTest::addColumn<int>("inicio");
    QTest::addColumn<QString>("termo");
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<int>("esperado");
    QTest::newRow("do_inicio") << 0 << "ab" << "xxabyyab" << 5;
    QTest::newRow("posicao_1_igual_a_0") << 1 << "ab" << "xxabyyab" << 5;
    QTest::newRow("segunda_ocorrencia") << 5 << "ab" << "xxabyyab" << 9;
    QTest::newRow("comeca_na_posicao") << 7 << "ab" << "xxabyyab" << 9;
    QTest::newRow("alem_do_fim") << 9 << "ab" << "xxabyyab" << 0;
    QTest::newRow("ausente") << 0 << "zz" << "xxabyyab" << 0;
    QTest::newRow("maiusculas_distintas") << 0 << "AB" << "xxabyyab" << 0;
    QTest::newRow("termo_vazio") << 0 << "" << "xxabyyab" << 0;
}

void TstVarredura::posicaoTermoAtual()
{
    QFETCH(int, inicio);
    QFETCH(QString, termo);
    QFETCH(QString, fonte);
    QFETCH(int, esperado);
    // The leading :: is needed because the slot has the same name as the free function and would
    // otherwise hide it.
    QCOMPARE(::posicaoTermoAtual(inicio, termo, fonte), esperado);
}

void TstVarredura::copiarAte_data()
{
    QTest::addColumn<int>("inicio");
    QTest::addColumn<QString>("termo");
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<QString>("valor");
    // "antes" is the value the variable held: it survives a miss.
    QTest::newRow("corta_ate_o_termo") << 3 << ";" << "ab123;cd" << 7 << "123";
    QTest::newRow("sem_ocorrencia_mantem") << 7 << ";" << "ab123;cd" << 0 << "antes";
    QTest::newRow("alem_do_fim_mantem") << 9 << ";" << "ab123;cd" << 0 << "antes";
    // The term sits at the start position 6, so this is a match with nothing before it: the
    // variable is overwritten with an empty string, unlike a miss.
    QTest::newRow("termo_no_inicio_da_vazio") << 6 << ";" << "ab123;cd" << 7 << "";
    QTest::newRow("termo_longo") << 1 << "</b>" << "nome</b>x" << 9 << "nome";
}

void TstVarredura::copiarAte()
{
    QFETCH(int, inicio);
    QFETCH(QString, termo);
    QFETCH(QString, fonte);
    QFETCH(int, esperado);
    QFETCH(QString, valor);
    QString obtido = QStringLiteral("antes");
    QCOMPARE(::copiarAte(inicio, termo, fonte, obtido), esperado);
    QCOMPARE(obtido, valor);
}

void TstVarredura::removeTag_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("esperado");
    // The text from the tag up to, but not including, its ">" is removed along with its identical
    // copies. The image with a different src is therefore untouched, and each removed copy leaves
    // a ">" behind.
    QTest::newRow("duas_imagens_iguais")
        << R"(a<img src="x.png">b<img src="x.png">c<img src="y.png">d)" << "<img"
        << R"(a>b>c<img src="y.png">d)";
    QTest::newRow("ignora_caixa_nas_copias") << R"(<IMG a>1<img a>2)" << "<IMG" << ">1>2";
    QTest::newRow("tag_ausente") << "a<b>c" << "<img" << "a<b>c";
    QTest::newRow("sem_fechamento") << "a<img src" << "<img" << "a<img src";
}

void TstVarredura::removeTag()
{
    QFETCH(QString, texto);
    QFETCH(QString, tag);
    QFETCH(QString, esperado);
    QCOMPARE(::removeTag(texto, tag), esperado);
}

void TstVarredura::removeAllTags_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("span_com_nbsp") << "<span>Ana&nbsp;Maria</span>" << "Ana Maria";
    QTest::newRow("maior_solto") << "a > b" << "a  b";
    // The space made from the entity survives, although the "aparado" row shows that literal outer
    // blanks are trimmed.
    QTest::newRow("so_nbsp") << "&nbsp;" << " ";
    QTest::newRow("nbsp_maiusculo") << "x&NBSP;y" << "x y";
    QTest::newRow("crlf_vira_branco") << "<b>um\r\ndois</b>" << "um dois";
    QTest::newRow("marcas_de_direcao")
        << QString::fromUtf16(u"<span>\u202AJo\u00e3o\u202C</span>") << QString::fromUtf16(u"Jo\u00e3o");
    QTest::newRow("aparado") << "  <i> x </i>  " << "x";
    QTest::newRow("vazio") << "" << "";
}

void TstVarredura::removeAllTags()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(::removeAllTags(texto), esperado);
}

void TstVarredura::getConteudoComBloco_data()
{
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<int>("posI");
    QTest::addColumn<int>("esperado");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("ultimoBloco");
    // "[/B]" fills positions 15 to 18, so the result 19 lies after the whole block, not after
    // "</v>". The saved block runs from just after "[B]" to the end of the source and is not cut
    // at "[/B]".
    QTest::newRow("bloco_fechado") << "xx[B]<v>um</v>[/B]yy" << 0 << 19 << "um" << "<v>um</v>[/B]yy";
    QTest::newRow("sem_fim_de_bloco") << "[B]<v>um</v>" << 0 << 13 << "um" << "<v>um</v>";
    QTest::newRow("sem_bloco") << "<v>um</v>" << 0 << 0 << "" << "<v>um</v>";
    // The closing marker limits the search: "<v>" exists, but after "[/B]", so the call fails,
    // empties the value and still updates the saved block.
    QTest::newRow("tag_fora_do_bloco") << "[B]x[/B]<v>um</v>" << 0 << 0 << "" << "x[/B]<v>um</v>";
    QTest::newRow("segundo_bloco") << "[B]<v>um</v>[/B][B]<v>dois</v>[/B]" << 15 << 35 << "dois"
                                   << "<v>dois</v>[/B]";
}

void TstVarredura::getConteudoComBloco()
{
    QFETCH(QString, fonte);
    QFETCH(int, posI);
    QFETCH(int, esperado);
    QFETCH(QString, valor);
    QFETCH(QString, ultimoBloco);
    const ConteudoObtido obtido = getConteudo(fonte, posI, "[B]", "[/B]", "<v>", "</v>");
    QCOMPARE(obtido.posicao, esperado);
    QCOMPARE(obtido.valor, valor);
    QCOMPARE(obtido.gLastBloco, ultimoBloco);
}

void TstVarredura::getConteudoSemBloco()
{
    ConteudoObtido c = getConteudo("a<v>um</v>", 0, "", "", "<v>", "</v>");
    QVERIFY(c.posicao != 0);
    QCOMPARE(c.valor, QStringLiteral("um"));
    QCOMPARE(c.gLastBloco, QString()); // no block marker, no block
    c = getConteudo("a<v>um</v>", 0, "", "", "<w>", "</v>");
    QCOMPARE(c.posicao, 0);
    QCOMPARE(c.valor, QString());
    // Without tagF the value stays empty, yet tagI was found.
    c = getConteudo("a<v>um", 0, "", "", "<v>", "</v>");
    QVERIFY(c.posicao != 0);
    QCOMPARE(c.valor, QString());
}

void TstVarredura::getConteudo2PercorreBlocos()
{
    const QString fonte = QStringLiteral("x<b> [1]<b> [2]<b> [3]");
    QStringList valores;
    QStringList blocos;
    QList<int> posicoes;
    int pos = 1;
    for (;;) {
        const ConteudoObtido c = getConteudo2(fonte, pos, "<b>", "[", "]");
        if ((pos = c.posicao) == 0)
            break;
        valores << c.valor;
        blocos << c.gLastBloco;
        posicoes << pos;
        QVERIFY(valores.size() <= 3);
    }
    QCOMPARE(valores, (QStringList{"1", "2", "3"}));
    QCOMPARE(posicoes, (QList<int>{8, 15, 21}));
    // Each block runs to the first character of the next marker.
    QCOMPARE(blocos, (QStringList{"[1]<", "[2]<", "[3]"}));

    // A marker at position 1 is not seen from position 1.
    QCOMPARE(getConteudo2("<b> [1]", 1, "<b>", "[", "]").posicao, 0);
    // A block without tagI ends the walk.
    const ConteudoObtido semTag = getConteudo2("x<b> (1)<b> [2]", 1, "<b>", "[", "]");
    QCOMPARE(semTag.posicao, 0);
    QCOMPARE(semTag.valor, QString());
}

void TstVarredura::getConteudo2SemMarcadorDeBloco()
{
    const QString fonte = QStringLiteral("a[um]b[dois]");
    const ConteudoObtido um = getConteudo2(fonte, 0, "", "[", "]");
    QCOMPARE(um.valor, QStringLiteral("um"));
    QCOMPARE(um.posicao, 5); // the "]" after "um"
    QCOMPARE(um.gLastBloco, QString());
    const ConteudoObtido dois = getConteudo2(fonte, um.posicao, "", "[", "]");
    QCOMPARE(dois.posicao, 12);
    QCOMPARE(dois.valor, QStringLiteral("dois"));
    // Without tagF: the last character of tagI.
    const ConteudoObtido semFim = getConteudo2("ab[cd", 0, "", "[", "]");
    QCOMPARE(semFim.posicao, 3);
    QCOMPARE(semFim.valor, QString());
}

void TstVarredura::ehNumero_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("formatado") << "+55 (11) 98765-4321" << true;
    QTest::newRow("com_ponto") << "11.98765.4321" << true;
    QTest::newRow("com_letra") << "1234a" << false;
    // An empty string passes because it has no character to reject; callers that need at least one
    // digit must check for that themselves.
    QTest::newRow("vazio") << "" << true;
    // These are digits in Unicode terms, so a check based on QChar::isDigit would accept them and
    // break this row.
    QTest::newRow("digito_arabe") << QString::fromUtf16(u"\u0661\u0662") << false;
}

void TstVarredura::ehNumero()
{
    QFETCH(QString, valor);
    QFETCH(bool, esperado);
    QCOMPARE(::ehNumero(valor), esperado);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it
// supplies the meta-object code that Q_OBJECT requires for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TstVarredura)
#include "tst_varredura.moc"
