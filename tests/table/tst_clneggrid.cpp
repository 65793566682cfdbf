#include "support/gradeteste.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "table/clneggrid.h"
#include "table/ordenacao.h"
#include "base/texto.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

} // namespace

class TstCLNegGrid : public QObject {
    Q_OBJECT
private slots:
    void localizarColuna();
    void valorLocalizar_data();
    void valorLocalizar();
    void criarColuna();
    void colunaSetValueForaDasLinhas();
    void linhaGetValues();
    void valoresDistintos();
    void registroAdicionar();
    void registroChave_data();
    void registroChave();
    void titulosRepetidos();
    void nomearColunasVaziasEmUmaPassada_data();
    void nomearColunasVaziasEmUmaPassada();
    void indicesEstrutura_data();
    void indicesEstrutura();
    void tabelaInteira();
    void linhasNovas();
    void ordenar();
    void ordenarProgresso();
    void ordenarNaoReentra();
    void ordenarEmpatesGrandes_data();
    void ordenarEmpatesGrandes();
    void ordenarPrefixosLongosEmPedacos_data();
    void ordenarPrefixosLongosEmPedacos();
    void chavesRapidasIguaisAoColador_data();
    void chavesRapidasIguaisAoColador();
    void ordenarMisturandoChavesLentas();
    void ordenarTextoAcentuado();
    void ordenarChaveSoDeControles();
    void ajustarLarguras();
    void ajustarLargurasAmostra_data();
    void ajustarLargurasAmostra();
    void utf8Valido_data();
    void utf8Valido();
    void renomearESelecionar();
};

// Look-up trims the asked name and ignores case, and the leftmost match wins: " nome " finds
// "Nome" at 1, not "nome" at 2. A missing name gives -1, or an empty string when a value was asked
// for.
void TstCLNegGrid::localizarColuna()
{
    CLNegGrid n;
    Grade g;
    preencher(g, {"x|Nome|nome", "1|2|3"});
    QCOMPARE(n.colunabyNameGetIndice(g, " nome "), 1);
    QCOMPARE(n.colunaByNameGetValue(g, "NOME", 1), QStringLiteral("2"));
    QCOMPARE(n.colunabyNameGetIndice(g, "falta"), -1);
    QCOMPARE(n.colunaByNameGetValue(g, "falta", 1), QString());
    // Creating does not trim: the padded name is a new column.
    QCOMPARE(n.ColunaCriarSeNaoExistir(g, " nome ", 80), 3);
    QCOMPARE(g.celula(3, 0), QStringLiteral(" nome "));
    QCOMPARE(g.largura(3), 80);
    // The look-up again stops at "Nome" in column 1; moving it to 0 pushes "x" one place right and
    // leaves the other two titles where they were.
    QVERIFY(n.colunaMoverPeloNome(g, "NOME", 0));
    QCOMPARE(g.linha(0), (QStringList{"Nome", "x", "nome", " nome "}));
    QVERIFY(!n.colunaMoverPeloNome(g, "falta", 0));
    // The grid now has four columns and two rows, so targets 9 and 5 are out of range. The moves
    // answer false instead of clamping to the last position.
    QVERIFY(!n.colunaMover(g, 0, 9));
    QVERIFY(!n.linhaMover(g, 1, 5));
}

// With a column named, the whole cell must match, ignoring case; with an empty column name, the
// value may be any part of the row's text. Expected results are row numbers, with -1 for not
// found.
void TstCLNegGrid::valorLocalizar_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("esperado");
    QTest::newRow("celula ignorando caixa") << "ÚRSULA" << "nome" << 2;
    QTest::newRow("titulo conta") << "NOME" << "nome" << 0;
    // An empty value is a legitimate search within a column: it stops at row 3, whose nome cell is
    // empty. Without a column the same empty value finds nothing.
    QTest::newRow("vazio acha celula vazia") << "" << "nome" << 3;
    QTest::newRow("parte da celula nao") << "urs" << "nome" << -1;
    QTest::newRow("coluna ausente") << "ana" << "email" << -1;
    QTest::newRow("texto da linha") << "RSUL" << "" << 2;
    // "whatsapp" occurs only in the title row, which the search by row text skips. The search by
    // column does count the title, as the 0 expected for "NOME" shows.
    QTest::newRow("texto da linha sem titulo") << "whatsapp" << "" << -1;
    QTest::newRow("vazio sem coluna") << "" << "" << -1;
}

void TstCLNegGrid::valorLocalizar()
{
    QFETCH(QString, valor);
    QFETCH(QString, coluna);
    QFETCH(int, esperado);
    CLNegGrid n;
    Grade g;
    preencher(g, {"nome|whatsapp", "Ana|1", "úrsula|2", "|3"});
    QCOMPARE(n.valorLocalizar(g, valor, coluna), esperado);
}

// A column that is still entirely empty is taken over rather than left beside the new one, so the
// first title in a fresh grid lands at 0 and the column count stays 1.
void TstCLNegGrid::criarColuna()
{
    CLNegGrid n;
    Grade fresca; // a form's grid: everything empty
    QCOMPARE(n.ColunaCriarSeNaoExistir(fresca, "nome", 120), 0);
    QCOMPARE(fresca.colCount(), 1);
    QCOMPARE(fresca.largura(0), 120);

    Grade g;
    n.zerarGrid(g);
    // zerarGrid leaves a "whatsapp" title in column 0, so that column is not free and "nome" is
    // appended at 1. Asking for "WhatsApp" then finds column 0 by ignoring case and adds nothing.
    QCOMPARE(n.ColunaCriarSeNaoExistir(g, "nome", 100), 1);
    QCOMPARE(n.ColunaCriarSeNaoExistir(g, "WhatsApp", 100), 0);
    QCOMPARE(g.colCount(), 2);
}

// A row equal to rowCount is already outside. The call must stop before creating the missing
// column, or a rejected write would still change the table's shape.
void TstCLNegGrid::colunaSetValueForaDasLinhas()
{
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    n.colunaSetValue(g, g.rowCount(), "nome", "x");
    QCOMPARE(g.colCount(), 1);
    // Row 1 exists, so now the missing column is created after "whatsapp" and the value goes into
    // it, which leaves the first cell empty.
    n.colunaSetValue(g, 1, "nome", "x");
    QCOMPARE(g.linha(1), (QStringList{"", "x"}));
}

void TstCLNegGrid::linhaGetValues()
{
    CLNegGrid n;
    Grade g;
    preencher(g, {"nome|whatsapp", "|5511", "Ana|5522"});
    // Cells without text produce no line at all, so the empty nome is absent rather than written
    // as "nome=". Each line, the last included, ends in CR LF.
    QCOMPARE(n.linhaGetValues(g, 1), QStringLiteral("whatsapp=5511\r\n"));
    // Traced left to right: nome=Ana, x=1, then NOME replaces Ana with Bia in the first line, y=2
    // is added, and the empty Y takes it out again. The line keeps the spelling of the first
    // title, "nome".
    preencher(g, {"nome|x|NOME|y|Y", "Ana|1|Bia|2|"});
    // The repeated title replaces in place; an empty repeat removes the line.
    QCOMPARE(n.linhaGetValues(g, 1), QStringLiteral("nome=Bia\r\nx=1\r\n"));
}

// The title "t" is left out, "a" counts as a repeat of the earlier "A", and the result is sorted.
// The empty cell is a value too: it sorts first and shows up as the bare line break at the start.
void TstCLNegGrid::valoresDistintos()
{
    CLNegGrid n;
    Grade g;
    preencher(g, {"t", "b", "A", "a", ""});
    QCOMPARE(n.colunaGetDistinctValues(g, 0), QStringLiteral("\r\nA\r\nb\r\n"));
}

void TstCLNegGrid::registroAdicionar()
{
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    QVERIFY(n.gridVazio(g));
    // zerarGrid leaves one blank row, which the first record fills instead of adding another,
    // hence two rows afterwards. When a field comes twice the later value is stored, so "Ana
    // Maria" replaces "Ana".
    QVERIFY(n.registroAdicionar(g, {"whatsapp=5511AB", "nome=Ana", "nome=Ana Maria"}, "whatsapp"));
    QCOMPARE(textoLinhas(g), (QStringList{"whatsapp|nome", "5511AB|Ana Maria"}));
    // "5511ab" equals the stored "5511AB" once case is ignored, so the record is refused and the
    // row count stays at 2. The key is found by name, wherever it stands in the record.
    QVERIFY(!n.registroAdicionar(g, {"nome=Outra", "whatsapp=5511ab"}, "WhatsApp"));
    QCOMPARE(g.rowCount(), 2);
    // A key equal to the column's title is not a repeat.
    QVERIFY(n.registroAdicionar(g, {"whatsapp=whatsapp"}, "whatsapp"));
    QCOMPARE(g.rowCount(), 3);
    // An empty record with no key answers false, yet the grid grows from 3 to 4 rows. False
    // therefore does not always mean that the table was left as it was.
    QVERIFY(!n.registroAdicionar(g, {}, QString()));
    QCOMPARE(g.rowCount(), 4);
}

// Each case gives the starting table, the record as name=value lines, the key column, the answer
// and the table expected afterwards. A refused record must leave the table exactly as it started.
void TstCLNegGrid::registroChave_data()
{
    QTest::addColumn<QStringList>("tabela");
    QTest::addColumn<QStringList>("registro");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QStringList>("esperado");
    const QStringList base{"whatsapp|nome", "5511|Ana", "5522|"};
    QTest::newRow("chave nova") << base << QStringList{"nome=Bia", "whatsapp=5533"} << "whatsapp" << true
                                << QStringList{"whatsapp|nome", "5511|Ana", "5522|", "5533|Bia"};
    const QStringList cheia{"whatsapp|nome", "5511|Ana"};
    // The record holds the key twice, and the first line decides: "ANA" equals the stored "Ana",
    // so it is refused. Had "Ána" been used it would have passed, because accents do count, as the
    // next case shows.
    QTest::newRow("chave repetida noutra caixa") << cheia << QStringList{"NOME=ANA", "nome=Ána"} << "Nome" << false
                                                 << cheia;
    QTest::newRow("acento distingue a chave") << cheia << QStringList{"nome=Ána"} << "nome" << true
                                              << QStringList{"whatsapp|nome", "5511|Ana", "|Ána"};
    QTest::newRow("chave igual ao titulo") << base << QStringList{"nome=NOME"} << "nome" << true
                                           << QStringList{"whatsapp|nome", "5511|Ana", "5522|", "|NOME"};
    // A key column that does not exist yet cannot hold a repeat, so the record is accepted and the
    // column is created at the end. The repeated 5511 does not matter, since whatsapp is not the
    // key here.
    QTest::newRow("coluna da chave ausente") << base << QStringList{"email=a@b", "whatsapp=5511"} << "email" << true
                                             << QStringList{"whatsapp|nome|email", "5511|Ana|", "5522||",
                                                            "5511||a@b"};
    // No key line: the key is empty, and the empty nome cell of row 2 holds it.
    QTest::newRow("sem linha da chave") << base << QStringList{"whatsapp=5544"} << "nome" << false << base;
    QTest::newRow("sem coluna de chave") << base << QStringList{"whatsapp=5511"} << "" << true
                                         << QStringList{"whatsapp|nome", "5511|Ana", "5522|", "5511|"};
    // Only the first "=" separates the name from the value, so the stored cell is "a=b".
    QTest::newRow("valor com igual") << base << QStringList{"nome=a=b"} << "" << true
                                     << QStringList{"whatsapp|nome", "5511|Ana", "5522|", "|a=b"};
    // The lone blank row is filled rather than kept above the record. Fields go to their columns
    // by name, so 1 stands under whatsapp although nome came first in the record.
    QTest::newRow("tabela vazia") << QStringList{"whatsapp", ""} << QStringList{"nome=Ana", "whatsapp=1"}
                                  << "whatsapp" << true << QStringList{"whatsapp|nome", "1|Ana"};
}

void TstCLNegGrid::registroChave()
{
    QFETCH(QStringList, tabela);
    QFETCH(QStringList, registro);
    QFETCH(QString, chave);
    QFETCH(bool, aceito);
    QFETCH(QStringList, esperado);
    CLNegGrid n;
    Grade g;
    preencher(g, tabela);
    QCOMPARE(n.registroAdicionar(g, registro, chave), aceito);
    QCOMPARE(textoLinhas(g), esperado);
}

void TstCLNegGrid::titulosRepetidos()
{
    // Two columns titled nome: every look-up and write takes the left one.
    CLNegGrid n;
    Grade g;
    preencher(g, {"x|nome|NOME", "1|Ana|Bia", "2|Caio|Ana"});
    QCOMPARE(n.colunabyNameGetIndice(g, "Nome"), 1);
    QCOMPARE(n.colunaByNameGetValue(g, "nome", 1), QStringLiteral("Ana"));
    QCOMPARE(n.valorLocalizar(g, "ana", "NOME"), 1);
    // "Bia" exists only under the second of the two equal titles, so it is not found: the search
    // does not go on to the next column of that name.
    QCOMPARE(n.valorLocalizar(g, "bia", "NOME"), -1);
    QCOMPARE(n.ColunaCriarSeNaoExistir(g, "NOME", 100), 1);
    n.colunaSetValue(g, 2, "Nome", "Davi");
    QCOMPARE(textoLinhas(g), (QStringList{"x|nome|NOME", "1|Ana|Bia", "2|Davi|Ana"}));
    QVERIFY(n.colunaMoverPeloNome(g, "NOME", 0));
    QCOMPARE(g.linha(0), (QStringList{"nome", "x", "NOME"}));
}

// The grid has three columns and three rows, so valid indices run from 0 to 2. The target of a
// move is the final position: column 0 sent to 2 gives b, c, a. An index of 3 or -1 must leave the
// table untouched.
void TstCLNegGrid::indicesEstrutura_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("para");
    QTest::addColumn<bool>("feito");
    QTest::addColumn<QStringList>("esperado");
    const QStringList base{"a|b|c", "1|2|3", "4|5|6"};
    QTest::newRow("coluna para o fim") << "colunaMover" << 0 << 2 << true << QStringList{"b|c|a", "2|3|1", "5|6|4"};
    QTest::newRow("coluna para ColCount") << "colunaMover" << 1 << 3 << false << base;
    QTest::newRow("coluna de negativo") << "colunaMover" << -1 << 0 << false << base;
    QTest::newRow("coluna para negativo") << "colunaMover" << 2 << -1 << false << base;
    QTest::newRow("linha para baixo") << "linhaMover" << 1 << 2 << true << QStringList{"a|b|c", "4|5|6", "1|2|3"};
    QTest::newRow("linha para RowCount") << "linhaMover" << 1 << 3 << false << base;
    QTest::newRow("linha de negativo") << "linhaMover" << -1 << 1 << false << base;
    QTest::newRow("excluir do meio") << "colunaExcluir" << 1 << 0 << true << QStringList{"a|c", "1|3", "4|6"};
    // An index that names no column is ignored without an error. The expected true only repeats
    // the starting value of r in the test body, because colunaExcluir reports no result.
    QTest::newRow("excluir negativo") << "colunaExcluir" << -1 << 0 << true << base;
    QTest::newRow("excluir alem do fim") << "colunaExcluir" << 3 << 0 << true << base;
}

void TstCLNegGrid::indicesEstrutura()
{
    QFETCH(QString, operacao);
    QFETCH(int, de);
    QFETCH(int, para);
    QFETCH(bool, feito);
    QFETCH(QStringList, esperado);
    CLNegGrid n;
    Grade g;
    preencher(g, {"a|b|c", "1|2|3", "4|5|6"});
    // Stays true for colunaExcluir; the two moves overwrite it with their own answer.
    bool r = true;
    if (operacao == QLatin1String("colunaMover"))
        r = n.colunaMover(g, de, para);
    else if (operacao == QLatin1String("linhaMover"))
        r = n.linhaMover(g, de, para);
    else
        n.colunaExcluir(g, de);
    QCOMPARE(r, feito);
    QCOMPARE(textoLinhas(g), esperado);
}

void TstCLNegGrid::tabelaInteira()
{
    CLNegGrid n;
    Grade g;
    preencher(g, {"a|b|c", "1|2|3", "4|5|6"});
    n.zerarGrid(g);
    QCOMPARE(textoLinhas(g), (QStringList{"whatsapp", ""}));
    // Growing the grid again exposes cells that held "b", "c" and numbers before zerarGrid. They
    // must come back blank, so clearing has to drop the old texts and not merely shrink the
    // visible size.
    g.setColCount(3);
    g.setRowCount(3);
    QCOMPARE(textoLinhas(g), (QStringList{"whatsapp||", "||", "||"}));

    // Only a truly empty title gets a name, numbered by its position from 1. The title made of one
    // space counts as filled here and is kept.
    preencher(g, {"| |x", "1|2|3"});
    n.NomearColunasVazias(g);
    QCOMPARE(g.linha(0), (QStringList{"Coluna 1", " ", "x"}));

    // Promoting the only data row would leave nothing below the titles, so a blank row takes its
    // place. With a second data row, as in the next block, that row simply moves up to row 1.
    preencher(g, {"a|b", "nome|whatsapp"});
    n.setColunaPrimeiraLinha(g);
    QCOMPARE(textoLinhas(g), (QStringList{"nome|whatsapp", "|"}));
    preencher(g, {"a|b", "nome|whatsapp", "Ana|1"});
    n.setColunaPrimeiraLinha(g);
    QCOMPARE(textoLinhas(g), (QStringList{"nome|whatsapp", "Ana|1"}));
    QCOMPARE(g.row(), 1);

    // White space counts as blank when columns are removed, so all three columns qualify. One is
    // still kept, because the grid does not go down to zero columns.
    preencher(g, {" | |\t", "||", " ||"});
    n.eliminarColunasEmBranco(g);
    QCOMPARE(g.colCount(), 1);
    // Text in the title or in a data row is enough to keep a column: "a" stays for its title
    // alone, while the columns at 0, 2 and 4 have nothing anywhere and go.
    preencher(g, {"|a||b|", "|||1|"});
    n.eliminarColunasEmBranco(g);
    QCOMPARE(textoLinhas(g), (QStringList{"a|b", "|1"}));

    // Excluding the last remaining column empties it instead of removing it, and both rows stay.
    preencher(g, {"so", "1"});
    n.colunaExcluir(g, 0);
    QCOMPARE(textoLinhas(g), (QStringList{"", ""}));

    preencher(g, {"a|b|c", "1|2|3", "4|5|6"});
    n.selecionarTudo(g);
    // The four numbers are left, top, right and bottom. The selection starts at row 1, so the
    // titles stay out of it.
    QCOMPARE(g.selecao(), (Selecao{0, 1, 2, 2}));
}

void TstCLNegGrid::linhasNovas()
{
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    // In an empty table both calls hand back the existing blank row 1, and the row count stays at
    // 2.
    QCOMPARE(n.newLine(g), 1);
    QCOMPARE(n.novalinha(g, true), 1);
    QCOMPARE(g.rowCount(), 2);
    g.setCelula(0, 1, "x");
    n.novaColuna(g);
    QCOMPARE(g.col(), 1);
    // With text in row 1 a row is really added. The cursor goes to it and returns from column 1,
    // where novaColuna had left it, to column 0.
    QCOMPARE(n.novalinha(g, true), 2);
    QCOMPARE(g.row(), 2);
    QCOMPARE(g.col(), 0);
    // Row 2 is still blank, yet newLine adds row 3: a blank row is reused only while the whole
    // table is empty. Unlike novalinha above, it leaves the cursor where it was.
    QCOMPARE(n.newLine(g), 3);
    QCOMPARE(g.row(), 2);
}

void TstCLNegGrid::ordenar()
{
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    // Keys are compared as text, so "10" comes before "9". The three forms of "ana" tie without
    // regard to case and their second cells decide: b, then b2, then z.
    preencher(g, {"v|resto", "Bruno|a", "ana|z", "9|a", "Ana|b", "10|%x%", "ana|b2"});
    n.SortStringGrid(g, 0, false);
    const QStringList asc{"v|resto", "10|%x%", "9|a", "Ana|b", "ana|b2", "ana|z", "Bruno|a"};
    QCOMPARE(textoLinhas(g), asc);
    // Descending must be the exact mirror of ascending, tied rows included, while the title row
    // stays on top. That is why the expectation walks asc backwards down to index 1.
    n.SortStringGrid(g, 0, true);
    QStringList desc{asc.first()};
    for (qsizetype i = asc.size() - 1; i >= 1; --i)
        desc << asc[i];
    QCOMPARE(textoLinhas(g), desc);
    QVERIFY(!progresso.aberto);
}

void TstCLNegGrid::ordenarNaoReentra()
{
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g(2, 3001);
    for (int r = 1; r <= 3000; ++r)
        g.setLinha(r, {QStringLiteral("n%1").arg((r * 7919) % 3000, 4, 10, QLatin1Char('0')), QString::number(r)});
    bool ocupadaDurante = false;
    // A progress step runs events; one of them (a second title click) asks
    // for another sort of the same table while the first holds its rows.
    progresso.aoPassar = [&](int passo) {
        if (passo != 2)
            return;
        ocupadaDurante = g.ocupada();
        n.SortStringGrid(g, 0, true);
    };
    n.SortStringGrid(g, 0, false);
    QVERIFY(ocupadaDurante);
    QVERIFY(!g.ocupada());
    for (int r = 1; r <= 3000; ++r)
        QCOMPARE(g.celula(0, r), QStringLiteral("n%1").arg(r - 1, 4, 10, QLatin1Char('0')));
}

void TstCLNegGrid::ordenarProgresso()
{
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g(1, 5001);
    for (int r = 1; r < 5001; ++r)
        g.setCelula(0, r, QString::number(r % 97));
    n.SortStringGrid(g, 0, false);
    QCOMPARE(progresso.inicios.size(), 1);
    QCOMPARE(progresso.inicios[0].operacao, QStringLiteral("Ordenando coluna..."));
    // The maximum derives from the full row count, titles included: 5001 * 3 / 10 is 1500 in
    // integer arithmetic. It is an upper bound, as only 1050 steps are actually made.
    QCOMPARE(progresso.inicios[0].valorMax, 5001 * 3 / 10);
    QCOMPARE(progresso.inicios[0].legendas[0], QStringLiteral("Aguarde..."));
    // 500 + 500 + 50 steps; the last one names row 5000.
    QCOMPARE(progresso.passos, 1050);
    QCOMPARE(progresso.legendas[0], QStringLiteral("Etapa 3/3 5000 de 5001"));
    for (int r = 2; r < 5001; ++r)
        QVERIFY(compararIgnorandoCaixa(g.celula(0, r - 1), g.celula(0, r)) <= 0);
}

void TstCLNegGrid::ordenarEmpatesGrandes_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QStringList>("nomes");
    const QStringList latinos{"Ana", "ana", "Ângela", "Bruno", "bruno", "Érica", "Zé", "zeca", "", "1"};
    // Kana of both kinds and Cyrillic in either case tie under the
    // collator; Ё and Е do not. Latin and empty names mixed in.
    const QStringList naoLatinos{"Иван", "иван", "ИВАН", "佐藤", "さくら", "サクラ", "Ana", "", "1", "张伟", "Ёж", "Еж"};
    QTest::newRow("grupo que cabe inteiro") << 40 << latinos;
    QTest::newRow("grupo coluna a coluna") << 25000 << latinos;
    QTest::newRow("grupo que cabe inteiro, não latinos") << 40 << naoLatinos;
    QTest::newRow("grupo coluna a coluna, não latinos") << 25000 << naoLatinos;
}

void TstCLNegGrid::ordenarEmpatesGrandes()
{
    // All rows share the empty key: their whole rows decide, column by
    // column, in the collator's order (accents and case included).
    QFETCH(int, linhas);
    QFETCH(QStringList, nomes);
    QRandomGenerator rng(7);
    Grade g(3, linhas + 1);
    g.setLinha(0, {"nome", "whatsapp", "cidade"});
    for (int r = 1; r <= linhas; ++r)
        g.setLinha(r, {nomes[int(rng.bounded(nomes.size()))], QString(), nomes[int(rng.bounded(nomes.size()))]});
    QList<QStringList> esperado;
    for (int r = 1; r <= linhas; ++r)
        esperado << g.linha(r);
    std::stable_sort(esperado.begin(), esperado.end(), [](const QStringList& a, const QStringList& b) {
        for (int c = 0; c < 3; ++c) {
            const int r = compararIgnorandoCaixa(a[c], b[c]);
            if (r != 0)
                return r < 0;
        }
        return false;
    });
    CLNegGrid n;
    n.SortStringGrid(g, 1, false);
    for (int r = 1; r <= linhas; ++r)
        QCOMPARE(g.linha(r), esperado[r - 1]);
}

void TstCLNegGrid::ordenarPrefixosLongosEmPedacos_data()
{
    // One row in lentas (out of every thousand) ends in a text with no byte
    // key, which only the collator orders.
    QTest::addColumn<int>("lentas");
    QTest::addColumn<QStringList>("finaisLentos");
    QTest::addColumn<QStringList>("outrosInicios");
    const QStringList latinos{" Ærø", "Ａ", "ﬁ"};
    QTest::newRow("só chaves de bytes") << 0 << latinos << QStringList();
    QTest::newRow("alguns textos só do colador") << 10 << latinos << QStringList();
    QTest::newRow("muitos textos só do colador") << 250 << latinos << QStringList();
    // Names the collator alone orders, most of them or all: equal ones in
    // either case or kana, long shared starts and the empty text among them.
    const QStringList naoLatinos{"", "\x01", " Иванов", " ИВАНОВ", " иванов", "翔太", "さくら", "サクラ", "张伟", " Ёлка", " Елка"};
    const QStringList iniciosNaoLatinos{"佐藤", "Александр Сергеевич", "АЛЕКСАНДР СЕРГЕЕВИЧ", "王", "欧阳"};
    QTest::newRow("metade não latinos") << 500 << naoLatinos << iniciosNaoLatinos;
    QTest::newRow("todos não latinos") << 1000 << naoLatinos << iniciosNaoLatinos;
}

void TstCLNegGrid::ordenarPrefixosLongosEmPedacos()
{
    // Enough rows for the sort to be cut into pieces and merged; names that
    // agree on far more than the bytes compared first, differing only in
    // case, accents, an apostrophe or an emoji at the end, and duplicates
    // settled by the other column. Expected: the collator's order, then the
    // whole rows', then the rows' own order.
    QFETCH(int, lentas);
    QFETCH(QStringList, finaisLentos);
    QFETCH(QStringList, outrosInicios);
    QRandomGenerator rng(17);
    const QStringList inicios = QStringList{"Maria Aparecida dos Santos Oliveira", "maria aparecida dos santos oliveira",
                                            "Maria Aparecida dos Sântos Oliveira", "José Carlos da Silva Júnior", "", "Ana"}
        + outrosInicios;
    // The fullwidth "Ａ" and the ligature "ﬁ" tie with "a" and "fi" under
    // the collator: such groups of equal keys mix both kinds.
    const QStringList finais{"", " Filho", " D’Ávila", "a", " 😊", "A", " ’", "fi"};
    const QStringList outros{"", "1", "b", "B", "é"};
    const int linhas = 45000;
    Grade g(2, linhas + 1);
    g.setLinha(0, {"nome", "outro"});
    QList<QStringList> esperado;
    for (int r = 1; r <= linhas; ++r) {
        const QString final = int(rng.bounded(1000)) < lentas ? finaisLentos[int(rng.bounded(finaisLentos.size()))]
                                                               : finais[int(rng.bounded(finais.size()))];
        const QStringList l{inicios[int(rng.bounded(inicios.size()))] + final, outros[int(rng.bounded(outros.size()))]};
        g.setLinha(r, l);
        esperado << l;
    }
    std::stable_sort(esperado.begin(), esperado.end(), [](const QStringList& a, const QStringList& b) {
        int r = compararIgnorandoCaixa(a[0], b[0]);
        for (int c = 0; r == 0 && c < 2; ++c)
            r = compararIgnorandoCaixa(a[c], b[c]);
        return r < 0;
    });
    CLNegGrid n;
    n.SortStringGrid(g, 0, false);
    int diferentes = 0;
    for (int r = 1; r <= linhas; ++r)
        if (g.linha(r) != esperado[r - 1] && ++diferentes <= 3)
            qWarning() << r << g.linha(r) << esperado[r - 1];
    QCOMPARE(diferentes, 0);
}

void TstCLNegGrid::chavesRapidasIguaisAoColador_data()
{
    QTest::addColumn<bool>("doColador");
    QTest::addColumn<QStringList>("extras");
    QTest::newRow("chaves de bytes") << false << QStringList();
    // The collator's own keys, for any text: Cyrillic in either case, kana
    // of both kinds and half width, Han, a lone combining accent, letters
    // that stand for two, numbers (compared digit by digit).
    QStringList extras{QStringLiteral("10"), QStringLiteral("011"), QStringLiteral("2")};
    for (QChar c : QStringLiteral("ЖжЁёЕеИй佐藤张伟さサｻァあ\u0301ÆæßøŒ…Ａﬁ\u3000"))
        extras << QString(c);
    QTest::newRow("chaves do colador") << true << extras;
}

void TstCLNegGrid::chavesRapidasIguaisAoColador()
{
    // Byte keys must order exactly as the collator does: ASCII, controls,
    // punctuation, accented letters in either case, the curly quotes and
    // dashes of names, and emoji with their modifiers and joiners.
    QFETCH(bool, doColador);
    QFETCH(QStringList, extras);
    QRandomGenerator rng(20261221);
    QStringList alfabeto;
    for (QChar c : QStringLiteral("aAbBcCeEnNoOzZ09 \t-+()./;,%_@#!?~'\x01\x7f\x1f"
                                  "áÁàâÂãÃäçÇéÉêèëíÍìîïñÑóÓôÔõÕöòúÚüùûýÿå"
                                  "’‘“”–—«»º×÷€"))
        alfabeto << QString(c);
    alfabeto << QStringLiteral("😊") << QStringLiteral("🌸") << QStringLiteral("❤") << QStringLiteral("\uFE0F")
             << QStringLiteral("🙏") << QStringLiteral("⭐") << QStringLiteral("🔥") << QStringLiteral("👍")
             << QStringLiteral("🏻") << QStringLiteral("\u200D") << QStringLiteral("⚽");
    alfabeto << extras;
    QStringList textos;
    std::vector<std::string> chaves;
    auto adicionar = [&](const QString& t) {
        std::string chave;
        const QByteArray u = t.toUtf8();
        const std::string_view v(u.constData(), size_t(u.size()));
        if (doColador)
            ChavesOrdenacao::chaveColador(v, chave);
        else
            QVERIFY2(ChavesOrdenacao::chaveRapida(v, chave), qPrintable(t));
        textos << t;
        chaves.push_back(chave);
    };
    for (const QString& c : alfabeto)
        adicionar(c);
    adicionar(QString());
    for (int i = 0; i < 2500; ++i) {
        QString t;
        const int len = int(rng.bounded(6));
        for (int k = 0; k < len; ++k)
            t += alfabeto[int(rng.bounded(alfabeto.size()))];
        adicionar(t);
    }
    int divergencias = 0;
    for (qsizetype a = 0; a < textos.size(); ++a)
        for (qsizetype b = a % 5; b < textos.size(); b += 5) {
            const int esperado = compararIgnorandoCaixa(textos[a], textos[b]);
            const int obtido = chaves[size_t(a)].compare(chaves[size_t(b)]);
            if ((esperado < 0) != (obtido < 0) || (esperado > 0) != (obtido > 0)) {
                if (++divergencias < 5)
                    qWarning() << textos[a] << textos[b] << esperado << obtido;
            }
        }
    QCOMPARE(divergencias, 0);
    if (doColador)
        return;
    // A character that stands for several (æ for "ae", the ellipsis for
    // three dots) or a letter with a stroke has no key of its own.
    std::string nada;
    QVERIFY(!ChavesOrdenacao::chaveRapida("Ærø", nada));
    QVERIFY(!ChavesOrdenacao::chaveRapida("a\u2026", nada));
    QVERIFY(!ChavesOrdenacao::chaveRapida("Stra\u00DFe", nada));
    QVERIFY(nada.empty());
}

void TstCLNegGrid::ordenarMisturandoChavesLentas()
{
    // Curly quotes and emoji have no byte key; mixed with texts that do, the
    // whole column still follows the collator.
    const QStringList nomes{"D’Ávila", "Davi", "dávila", "🌸 Flor", "Flor", "Zé", "ze", "Ana ⭐", "Ana", "", "Œdipo"};
    // Eleven names, three times each, plus the title row. 7 shares no factor with 11, so (r * 7) %
    // 11 goes through all the names before repeating; row 1 gets index 7, "Ana ⭐".
    Grade g(1, int(nomes.size()) * 3 + 1);
    for (int r = 1; r < g.rowCount(); ++r)
        g.setCelula(0, r, nomes[(r * 7) % nomes.size()]);
    CLNegGrid n;
    n.SortStringGrid(g, 0, false);
    for (int r = 2; r < g.rowCount(); ++r)
        QVERIFY2(compararIgnorandoCaixa(g.celula(0, r - 1), g.celula(0, r)) <= 0,
                 qPrintable(g.celula(0, r - 1) + " / " + g.celula(0, r)));
}

// An accented letter sorts with its base letter: "Érica" precedes "eva" because r comes before v,
// and "Ângela" follows "andré" because d comes before g. Ordering by character code would put both
// accented names last.
void TstCLNegGrid::ordenarTextoAcentuado()
{
    CLNegGrid n;
    Grade g;
    preencher(g, {"nome", "Érica", "eva", "Ana", "Ângela", "andré"});
    n.SortStringGrid(g, 0, false);
    QCOMPARE(textoLinhas(g), (QStringList{"nome", "Ana", "andré", "Ângela", "Érica", "eva"}));
}

void TstCLNegGrid::ordenarChaveSoDeControles()
{
    // A key of control characters alone comes after the empty key, as the
    // collator has it; it is not a tie to be settled by the other columns.
    QVERIFY(compararIgnorandoCaixa(QString(), QStringLiteral("\x01")) < 0);
    CLNegGrid n;
    Grade g;
    // Rows b and d tie on the empty key and are settled by their first column. If control
    // characters were ignored all four keys would tie, and the rows would stay in the order a, b,
    // c, d.
    preencher(g, {"nome|chave", "a|\x01", "b|", "c|\x1f\x01", "d|"});
    n.SortStringGrid(g, 1, false);
    QCOMPARE(textoLinhas(g), (QStringList{"nome|chave", "b|", "d|", "a|\x01", "c|\x1f\x01"}));
}

// Columns 0 and 2 are both empty but get 70 and 100, so the first column has a smaller minimum of
// its own. The single letter in column 3 does not push it past 100, while 300 characters bring
// column 1 to 410.
void TstCLNegGrid::ajustarLarguras()
{
    CLNegGrid n;
    Grade g;
    preencher(g, {"|" + QString(300, 'x') + "||", "|||a"});
    n.AutoSizeGrid(g);
    QCOMPARE(g.largura(0), 70);
    QCOMPARE(g.largura(1), 410);
    QCOMPARE(g.largura(2), 100);
    QCOMPARE(g.largura(3), 100);
}

// Measuring text is what costs: on a long table only a bounded sample of
// rows is measured (the first and last ones among them), on a short one
// every row.
void TstCLNegGrid::ajustarLargurasAmostra_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("maxMedidas");
    QTest::newRow("20 mil: todas") << 20000 << 20000;
    QTest::newRow("300 mil: amostra") << 300000 << 20001;
}

void TstCLNegGrid::ajustarLargurasAmostra()
{
    QFETCH(int, linhas);
    QFETCH(int, maxMedidas);
    // A view whose cheap bound never rules a cell out: every row looked at
    // is measured.
    struct Contadora final : GradeVisao {
        mutable int medidas = 0;
        void gradeMudou() override {}
        void gradeCursorMudou() override {}
        void gradeOcupacaoMudou(bool) override {}
        void gradeFecharEditor() override {}
        int gradeLarguraTexto(const QString& texto) const override
        {
            ++medidas;
            return int(texto.size()) * 7;
        }
        int gradeLarguraLimite(std::string_view) const override { return 1 << 20; }
    } visao;
    CLNegGrid n;
    Grade g(2, linhas + 1);
    g.setLinha(0, {"nome", "whatsapp"});
    for (int r = 1; r <= linhas; ++r)
        g.setLinha(r, {QStringLiteral("a"), QStringLiteral("1")});
    // The longest cells in the last row and in the first ones.
    g.setLinha(linhas, {QString(300, 'x'), QStringLiteral("1")});
    g.setLinha(2, {QStringLiteral("a"), QString(20, '9')});
    g.anexarVisao(&visao);
    n.AutoSizeGrid(g);
    g.anexarVisao(nullptr);
    QVERIFY2(visao.medidas <= 2 * maxMedidas + 2, qPrintable(QString::number(visao.medidas)));
    QVERIFY(visao.medidas >= 2 * std::min(linhas, 20000));
    QCOMPARE(g.largura(0), 410);
    QCOMPARE(g.largura(1), 20 * 7 + 10);
}

void TstCLNegGrid::renomearESelecionar()
{
    FakeMensagens msg;
    CLNegGrid n;
    Grade g;
    preencher(g, {"a| ", "1|2"});
    msg.responder(QStringLiteral("Novo nome"));
    n.colunaRenomear(g, 0);
    QCOMPARE(msg.ultimoPrompt, QStringLiteral("Renomear coluna|Defina o nome desta coluna"));
    QCOMPARE(g.celula(0, 0), QStringLiteral("Novo nome"));
    // A null answer and an empty one are different values in Qt, and neither may rename the
    // column: the title set just before has to survive both.
    msg.responder(QString());
    n.colunaRenomear(g, 0);
    msg.responder(QStringLiteral(""));
    n.colunaRenomear(g, 0);
    QCOMPARE(g.celula(0, 0), QStringLiteral("Novo nome"));

    // The list offers "Coluna 2" for the title made of a single space, so a choice is never shown
    // as blank, although the cell itself is unchanged. The queued answer 1 comes back as the
    // column index.
    msg.responder(1);
    QCOMPARE(n.colunaSelecionar(g, "Copiar coluna:", 0), 1);
    QCOMPARE(msg.ultimoPrompt, QStringLiteral("Copiar coluna:"));
    QCOMPARE(msg.ultimosItens, (QStringList{"Novo nome", "Coluna 2"}));
    // Every scripted answer was used, so each call asked exactly once.
    QCOMPARE(msg.pendentes(), 0);
}

// The 15 ASCII bytes put the next sequence at offset 15, so its first byte ends one block of 16
// and the rest falls into the next. That is where a check working on blocks has to carry its state
// over.
void TstCLNegGrid::utf8Valido_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valido");
    const QByteArray ascii(15, 'a');
    QTest::newRow("ascii longo") << QByteArray(100, 'x') << true;
    QTest::newRow("dois bytes na fronteira de 16") << ascii + "\xC3\xA7" + ascii << true;
    QTest::newRow("quatro bytes") << ascii + "\xF0\x9F\x98\x80" << true;
    // The lead byte is the very last of 31 bytes. The check must refuse it without reading the
    // continuation byte past the end.
    QTest::newRow("cortado no fim") << ascii + ascii + "\xC3" << false;
    QTest::newRow("sobrelongo") << ascii + "\xC0\x80" << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("byte F5") << ascii + ascii + "\xF5\x80\x80\x80" + ascii << false;
    QTest::newRow("continuacao solta") << QByteArray("abc\x80") << false;
    // In UTF-8 the byte E3 opens a three-byte sequence, and the "o" after it is not a continuation
    // byte. This is how text saved in the Windows code page is told apart.
    QTest::newRow("windows-1252") << QByteArray("Jo\xE3o") << false;
}

void TstCLNegGrid::utf8Valido()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valido);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside the class.
    QCOMPARE(::utf8Valido(bytes.constData(), bytes.size()), valido);
}

// A file of one line with a hundred thousand fields froze the window for
// minutes: naming the untitled columns rewrote the whole title row once per
// column. It is rewritten once now.
namespace {
// Counts how often the grid announces a write to a cell or to a row; the other notifications are
// accepted and ignored.
struct ContaReescritas final : GradeObservador {
    int celulas = 0;
    int linhas = 0;
    void antesCelula(int, int, std::string_view) override { ++celulas; }
    void antesLinha(int) override { ++linhas; }
    void depoisInserirLinhas(int, int) override {}
    void antesExcluirLinhas(int, int) override {}
    void antesExcluirColuna(int) override {}
    void antesInserirColuna(int) override {}
    void antesColCount(int) override {}
    void antesMoverLinha(int, int) override {}
    void antesMoverColuna(int, int) override {}
    void antesReordenarLinhas(int, const std::vector<int>&) override {}
    void antesLargura(int) override {}
};
} // namespace

void TstCLNegGrid::nomearColunasVaziasEmUmaPassada_data()
{
    QTest::addColumn<int>("colunas");
    QTest::addColumn<QString>("segundo");
    QTest::newRow("5 mil") << 5000 << QStringLiteral("nome");
    // A list saved as one line: its titles are written straight as a record.
    QTest::newRow("70 mil") << 70000 << QStringLiteral("nome");
    QTest::newRow("100 mil, branco mantido") << 100000 << QStringLiteral(" ");
    QTest::newRow("200 mil, nenhum") << 200000 << QString();
}

void TstCLNegGrid::nomearColunasVaziasEmUmaPassada()
{
    QFETCH(int, colunas);
    QFETCH(QString, segundo);
    Grade g(colunas, 2);
    g.setCelula(1, 0, segundo);
    g.setCelula(colunas - 1, 1, QStringLiteral("x"));
    CLNegGrid n;
    ContaReescritas conta;
    g.anexarObservador(&conta);
    n.NomearColunasVazias(g);
    g.anexarObservador(nullptr);
    QCOMPARE(conta.celulas + conta.linhas, 1);
    const QStringList titulos = g.linha(0);
    QCOMPARE(titulos.size(), colunas);
    for (int c = 0; c < colunas; ++c) {
        const QString esperado = c == 1 && !segundo.isEmpty() ? segundo : QStringLiteral("Coluna %1").arg(c + 1);
        if (titulos[c] != esperado)
            QFAIL(qPrintable(QStringLiteral("coluna %1: %2").arg(c).arg(titulos[c])));
    }
    QCOMPARE(g.celula(colunas - 1, 0), QStringLiteral("Coluna %1").arg(colunas));
    QCOMPARE(g.celula(colunas - 1, 1), QStringLiteral("x"));
}

QTEST_GUILESS_MAIN(TstCLNegGrid)
#include "tst_clneggrid.moc"
