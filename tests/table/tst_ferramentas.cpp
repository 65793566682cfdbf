/*
 * Runs the grid's text tools (row filter, mass edits, repeat removal, column merging, exclusion
 * lists, column copying) on small tables written as "a|b" lines and on large generated ones. Row 0
 * holds the titles, so data rows count from 1 in the expected lists. The progress fake is handed
 * to the tools, records captions and steps, and can cancel at a chosen step. The message fake is
 * not handed over: it collects what is shown while it is alive. Large cases compute their expected
 * result separately with simple loops or arithmetic, so a split run is checked against a plain
 * rule.
 */
#include "base/texto.h"
#include "support/arquivoteste.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "support/gradeteste.h"
#include "table/clneggrid.h"
#include "table/edicaomassa.h"
#include "table/filtro.h"
#include "table/funcoesutil.h"
#include "table/fundircolunas.h"
#include "table/listaexclusao.h"
#include "table/testelogico.h"
#include "table/utilcolunas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Qt Test calls each private slot in order of declaration and runs a slot once per row of the
// table that its "_data" twin fills. The temporary directory is shared by all the tests of the
// object, and file names such as grande.txt come up in more than one, so a test has to write its
// file before it reads it.
class TstFerramentas : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void testeLogico_data();
    void testeLogico();
    void filtroModos_data();
    void filtroModos();
    void filtroCampoInexistenteECancelamento();
    void filtroTabelaGrande_data();
    void filtroTabelaGrande();
    void valorFiltrar();
    void edicaoMassa_data();
    void edicaoMassa();
    void edicaoMassaSemColunaECancelamento();
    void nomeProprio_data();
    void nomeProprio();
    void primeiroNome_data();
    void primeiroNome();
    void repetidos_data();
    void repetidos();
    void repetidosCancelado();
    void repetidosMuitasLinhas();
    void chaveMinusculas_data();
    void chaveMinusculas();
    void excluirVazias();
    void fusao_data();
    void fusao();
    void exclusao_data();
    void exclusao();
    void exclusaoMultiColunaGrande();
    void exclusaoMuitasLinhas();
    void exclusaoArquivoGrande_data();
    void exclusaoArquivoGrande();
    void utilitarios();
    void duplicarColunaLongaCopiaOsBytesEPassa();
    void listaFuncoes();
};

// Each row is one cell, one operation and one value, and goes through two routes in the test: the
// text one and the UTF-8 one. A new rule for numbers, dates or text therefore has to hold in both.
void TstFerramentas::testeLogico_data()
{
    QTest::addColumn<QString>("celula");
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("contem numero") << "5511987654321" << "contém" << "5511" << true;
    // Punctuation is not stripped: in the cell a blank and a parenthesis stand between 55 and 11,
    // so 5511 does not occur.
    QTest::newRow("contem formatado") << "+55 (11) 98765" << "contém" << "5511" << false;
    QTest::newRow("contem zeros a esquerda") << "007" << "contém" << "7" << true;
    // The operation's own name is matched without regard to case as well, hence the capital in
    // "Contém".
    QTest::newRow("contem texto maiusculo") << "Maria Silva" << "Contém" << "SILVA" << true;
    QTest::newRow("contem acento") << "JOSÉ" << "contém" << "josé" << true;
    // The empty text occurs in every text, the empty cell's included.
    QTest::newRow("contem vazio") << "abc" << "contém" << "" << true;
    QTest::newRow("contem vazio em celula vazia") << "" << "contém" << "" << true;
    // A whole number past fifteen digits is its own digits, not a rounded form.
    QTest::newRow("contem numero longo") << "9999999999999999" << "contém" << "99" << true;
    // The cell holds 8901234567 but nowhere 0901234567. The match comes about because the value,
    // being a whole number, loses its leading zero and is looked for as 901234567.
    QTest::newRow("contem numero longo, zeros a esquerda") << "0012345678901234567" << "contém" << "0901234567" << true;
    QTest::newRow("contem valor longo") << "5511987654321012345" << "contém" << "1198765432101234" << true;
    QTest::newRow("nao contem numero longo") << "9999999999999999" << "contém" << "98" << false;
    // A signed whole number is written back without its plus and leading
    // zeros; past fifteen digits in the locale's rounded form.
    QTest::newRow("contem numero com sinal") << "+5511987654321" << "contém" << "5511" << true;
    // The cell is searched as 12. Searched as typed, it would still offer a zero to find.
    QTest::newRow("contem sinal, zeros a esquerda") << "+0012" << "contém" << "00" << false;
    QTest::newRow("contem negativo") << "-0012" << "contém" << "-1" << true;
    // The typed digits do end in 0123456, so a false here shows that the rounded form is what gets
    // searched.
    QTest::newRow("contem sinal, dezesseis digitos") << "+1234567890123456" << "contém" << "0123456" << false;
    QTest::newRow("contem digitos em texto") << "Rua 5511B" << "contém" << "5511" << true;
    QTest::newRow("contem letras e digitos") << "ABC5511" << "contém" << "c55" << true;
    QTest::newRow("igual caixa") << "MARIA" << "igual a" << "maria" << true;
    QTest::newRow("igual celula aparada") << "  Maria " << "igual a" << "maria" << true;
    // Trimming is one-sided: the cell loses its outer blanks, the value keeps the one typed in
    // front.
    QTest::newRow("igual valor nao aparado") << "Maria" << "igual a" << " maria" << false;
    QTest::newRow("igual acentos pt-BR") << "JOSÉ" << "igual a" << "josé" << true;
    QTest::newRow("igual numero por valor") << "10,0" << "igual a" << "10" << true;
    QTest::newRow("maior numero") << "10" << "maior que" << "9" << true;
    // "10a" is no number, so both sides are compared as text, where "1" sorts before "9". As
    // numbers, 10 against 9 would give the opposite answer.
    QTest::newRow("maior texto") << "10a" << "maior que" << "9" << false;
    QTest::newRow("menor decimal virgula") << "1,25" << "menor que" << "1,5" << true;
    QTest::newRow("zeros decimais") << "1,50" << "igual a" << "1,5" << true;
    // Only the comma separates decimals, so "1.5" does not become one and a half and cannot equal
    // "1,5".
    QTest::newRow("ponto nao e decimal") << "1.5" << "igual a" << "1,5" << false;
    // Dates are read day first and compared by time: 5 January 2022 comes after 10 December 2021.
    // Compared as text, "05" would sort before "10" and the answer would be true.
    QTest::newRow("data nao menor") << "05/01/2022" << "menor que" << "10/12/2021" << false;
    QTest::newRow("data maior") << "05/01/2022" << "maior que" << "10/12/2021" << true;
    // Both sides are dates, so they are brought to one form before the search, and 5/1/2022
    // matches 05/01/2022.
    QTest::newRow("data contem") << "5/1/2022" << "contém" << "05/01/2022" << true;
    // "05/01" is not a full date, so the cell is searched as it was typed, and "5/1/2022" has no
    // such zeros.
    QTest::newRow("data contem texto") << "5/1/2022" << "contém" << "05/01" << false;
    // February has no day 31, so the comparison falls back to text, where "3" sorts after "0".
    QTest::newRow("data invalida e texto") << "31/02/2022" << "maior que" << "01/01/2022" << true;
    QTest::newRow("diferente igual") << "abc" << "diferente de" << "ABC" << false;
    QTest::newRow("diferente") << "abc" << "diferente de" << "abd" << true;
    // The order is that of the language, not of character codes: by code, "B" (66) would come
    // before "a" (97) and the answer would be false.
    QTest::newRow("colacao menor") << "ana" << "menor que" << "Bruno" << true;
    // An operation that is not known gives false, not an error. The filter cases on unknown
    // operations rest on this.
    QTest::newRow("operacao desconhecida") << "abc" << "começa com" << "a" << false;
}

void TstFerramentas::testeLogico()
{
    QFETCH(QString, celula);
    QFETCH(QString, operacao);
    QFETCH(QString, valor);
    QFETCH(bool, esperado);
    // The size is columns first, then rows: one column, with the title row and the tested cell
    // below it.
    Grade g(1, 2);
    g.setCelula(0, 1, celula);
    QCOMPARE(CLNegGrid().gridTesteLogico(g, 0, 1, operacao, valor), esperado);
    // The filter's fast path on the grid's bytes agrees with the plain one.
    QCOMPARE(TesteLogico(operacao, valor).testarUtf8(celula.toStdString()), esperado);
}

// Expected row numbers refer to the four data rows in filtroModos: Maria, Ana, maria, Bruno. The
// fourth column has no title and holds "vip" for Ana only.
void TstFerramentas::filtroModos_data()
{
    QTest::addColumn<QStringList>("regras"); // campo|operação|valor each
    QTest::addColumn<bool>("todas");
    QTest::addColumn<QList<int>>("linhas");
    QTest::newRow("uma regra") << QStringList{"whatsapp|contém|5511"} << false << QList<int>{1, 3};
    // Ana enters by both rules and is still listed once; Bruno enters by his number alone.
    QTest::newRow("qualquer") << QStringList{"nome|igual a|ana", "whatsapp|contém|2199"} << false << QList<int>{2, 4};
    // The first two rules leave rows 1 and 3, and the third keeps only the number ending in 0003.
    QTest::newRow("todas") << QStringList{"whatsapp|contém|5511", "nome|igual a|Maria", "whatsapp|contém|0003"} << true
                           << QList<int>{3};
    // "Rio", "RIO" and " rio " all equal "rio" once case and outer blanks are ignored, so no row
    // differs.
    QTest::newRow("diferente de todos iguais") << QStringList{"cidade|diferente de|rio"} << false << QList<int>{};
    // A rule without a field or without an operation is skipped. With no rule left, "all" has
    // nothing to fail and takes every row, while "any" has nothing to satisfy and takes none.
    QTest::newRow("sem regra utilizavel todas") << QStringList{"|contém|x", "nome||x"} << true << QList<int>{1, 2, 3, 4};
    QTest::newRow("sem regra utilizavel qualquer") << QStringList{"|contém|x"} << false << QList<int>{};
    QTest::newRow("operacao desconhecida qualquer") << QStringList{"nome|começa|M"} << false << QList<int>{};
    // Unlike a skipped rule, an unknown operation still counts and is false for each row, so even
    // "all" comes out empty.
    QTest::newRow("operacao desconhecida todas") << QStringList{"nome|começa|M"} << true << QList<int>{};
    // An empty value does not make a rule unusable: it is applied, and an empty text is found in
    // every cell.
    QTest::newRow("contem vazio todas") << QStringList{"cidade|contém|", "nome|contém|"} << true << QList<int>{1, 2, 3, 4};
    // The untitled column as the Campo list names it.
    QTest::newRow("coluna sem titulo pelo lugar") << QStringList{"Coluna 4|contém|vip"} << false << QList<int>{2};
}

void TstFerramentas::filtroModos()
{
    QFETCH(QStringList, regras);
    QFETCH(bool, todas);
    QFETCH(QList<int>, linhas);
    FakeProgresso prog;
    Grade g;
    preencher(g, {"nome|whatsapp|cidade|", "Maria|5511999990001|Rio|", "Ana|5521999990002|RIO|vip",
                  "maria|5511988880003| rio |", "Bruno|5521999990004|Rio|"});
    // A snapshot, compared again after the run: the filter reports row numbers and must leave the
    // table itself as it was.
    const QStringList antes = textoLinhas(g);
    QList<RegraFiltro> rs;
    for (const QString& r : regras) {
        // Splitting keeps empty parts, so "cidade|contém|" still gives three pieces and p[2]
        // exists. A rule text needs both bars, even when a part is blank.
        const QStringList p = r.split(QLatin1Char('|'));
        rs.append({p[0], p[1], p[2]});
    }
    const ResultadoFiltro res = executarFiltro(g, rs, todas, prog);
    QCOMPARE(res.situacao, ResultadoFiltro::Situacao::Concluido);
    QCOMPARE(QList<int>(res.linhas.begin(), res.linhas.end()), linhas);
    QCOMPARE(textoLinhas(g), antes);
    // The grid must no longer be marked busy when the call returns; the cancelled run is held to
    // the same rule.
    QVERIFY(!g.ocupada());
    QCOMPARE(prog.inicios.first().operacao, QStringLiteral("Filtrando dados..."));
    // The caption counts data rows: five lines were filled in and one of them is the title row.
    QCOMPARE(prog.inicios.first().legendas[0], QStringLiteral("Total de registros: 4"));
}

void TstFerramentas::filtroCampoInexistenteECancelamento()
{
    FakeProgresso prog;
    Grade g;
    QStringList linhas{"nome|whatsapp"};
    // The large-table cases take 7,000 steps for 70,000 rows, one per ten rows, so forty rows
    // leave room for a cancel at step 2.
    for (int i = 0; i < 40; ++i)
        linhas << QStringLiteral("n%1|55%1").arg(i);
    preencher(g, linhas);
    // A missing field ends the run when a row's walk through the rules reaches it. In mode "all"
    // the first rule is true for the first row, so its walk goes on to "email" at once.
    ResultadoFiltro r = executarFiltro(g, {{"nome", "contém", "n"}, {"email", "contém", "x"}}, true, prog);
    QCOMPARE(r.situacao, ResultadoFiltro::Situacao::CampoInexistente);
    QVERIFY(r.linhas.empty());
    QVERIFY(!prog.aberto);
    // A place names only an untitled column, and only one that exists.
    for (const char* campo : {"Coluna 1", "Coluna 3"})
        QCOMPARE(executarFiltro(g, {{QString::fromUtf8(campo), "contém", "n"}}, true, prog).situacao,
                 ResultadoFiltro::Situacao::CampoInexistente);
    // Mode any: the first rule takes every row, the missing one is never reached.
    r = executarFiltro(g, {{"nome", "contém", "n"}, {"email", "contém", "x"}}, false, prog);
    QCOMPARE(r.situacao, ResultadoFiltro::Situacao::Concluido);
    QCOMPARE(int(r.linhas.size()), 40);
    prog.cancelarNoPasso = 2;
    r = executarFiltro(g, {{"nome", "contém", "n"}}, false, prog);
    QCOMPARE(r.situacao, ResultadoFiltro::Situacao::Interrompido);
    // A cancelled filter hands back no rows at all, not the ones found so far, so a caller cannot
    // mistake a partial list for a result.
    QVERIFY(r.linhas.empty());
    QVERIFY(!g.ocupada());

    // The export window's input: each cell followed by ";".
    Grade p;
    preencher(p, {"a|b", "x|", "1|2"});
    // The title row is not written, each line ends in CR LF, and the separator follows the last
    // cell too: "x" and an empty cell give "x;;".
    QCOMPARE(textoResultadoFiltro(p, {1, 2}), QStringLiteral("x;;\r\n1;2;\r\n"));
    Grade destino;
    copiarLinhas(p, {2}, destino);
    QCOMPARE(textoLinhas(destino), (QStringList{"a|b", "1|2"}));
    // An empty row list still leaves a blank row under the titles, and the destination's former
    // rows are gone.
    copiarLinhas(p, {}, destino);
    QCOMPARE(textoLinhas(destino), (QStringList{"a|b", "|"}));
}

void TstFerramentas::filtroTabelaGrande_data()
{
    QTest::addColumn<QStringList>("regras"); // campo|operação|valor each
    QTest::addColumn<bool>("todas");
    // Zero means no cancel. At one step per ten rows, step 6,600 is row 66,000, just past the
    // first block of 65,536.
    QTest::addColumn<int>("cancelarNoPasso");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<int>("passos"); // steps taken when the run ends
    // 70,000 rows: more than one block of 65,536 rows walked over the cores.
    const int concluido = int(ResultadoFiltro::Situacao::Concluido);
    QTest::newRow("uma regra") << QStringList{"whatsapp|contém|77"} << false << 0 << concluido << 7000;
    QTest::newRow("todas as linhas") << QStringList{"whatsapp|contém|55"} << false << 0 << concluido << 7000;
    QTest::newRow("todas") << QStringList{"whatsapp|contém|1", "nome|contém|n", "whatsapp|contém|9"} << true << 0
                           << concluido << 7000;
    // The numbers grow by 7,919 per row from 5511900000000, so from row 12,628 on they begin with
    // 5512. A third of them carry a plus, which sends them through the signed-number rule.
    QTest::newRow("numero com sinal") << QStringList{"whatsapp|contém|5512"} << false << 0 << concluido << 7000;
    // Only the last row's walk gets past the first rule to the missing one:
    // the run stops there, after every step before it.
    QTest::newRow("campo ausente na ultima linha") << QStringList{"nome|contém|n", "email|contém|x"} << false << 0
                                                   << int(ResultadoFiltro::Situacao::CampoInexistente) << 7000;
    // A cancel in the second block ends the run at that step.
    QTest::newRow("cancelado no segundo bloco") << QStringList{"whatsapp|contém|5"} << false << 6600
                                                << int(ResultadoFiltro::Situacao::Interrompido) << 6600;
}

void TstFerramentas::filtroTabelaGrande()
{
    QFETCH(QStringList, regras);
    QFETCH(bool, todas);
    QFETCH(int, cancelarNoPasso);
    QFETCH(int, situacao);
    QFETCH(int, passos);
    constexpr int kLinhas = 70000;
    Grade g(2, kLinhas + 1);
    g.setLinha(0, {"nome", "whatsapp"});
    for (int r = 1; r <= kLinhas; ++r) {
        // The multiplication is done in 64 bits, as the numbers have 13 digits. The last row is
        // named "zzz", the one name without an "n", and every third number gets a plus sign.
        const QString numero = QString::number(5511900000000LL + qint64(r) * 7919);
        g.setLinha(r, {r == kLinhas ? QStringLiteral("zzz") : QStringLiteral("n%1").arg(r),
                       r % 3 == 0 ? QLatin1Char('+') + numero : numero});
    }
    QList<RegraFiltro> rs;
    for (const QString& r : regras) {
        const QStringList p = r.split(QLatin1Char('|'));
        rs.append({p[0], p[1], p[2]});
    }
    FakeProgresso prog;
    prog.cancelarNoPasso = cancelarNoPasso;
    const ResultadoFiltro res = executarFiltro(g, rs, todas, prog);
    QCOMPARE(int(res.situacao), situacao);
    // Steps must add up exactly even though the rows are walked in blocks over several cores: no
    // step lost, none past the one that cancelled.
    QCOMPARE(prog.passos, passos);
    // Runs that did not complete must carry no rows, and there is nothing further to compare for
    // them.
    if (res.situacao != ResultadoFiltro::Situacao::Concluido) {
        QVERIFY(res.linhas.empty());
        return;
    }
    // Row by row through the plain test on the cells' text.
    std::vector<int> esperadas;
    for (int r = 1; r <= kLinhas; ++r) {
        // The starting value is the answer when no rule decides: true for "all", false for "any".
        bool tomar = todas;
        for (const RegraFiltro& regra : rs) {
            const bool v = TesteLogico(regra.operacao, regra.valor).testar(g.celula(regra.campo == "nome" ? 0 : 1, r));
            // One test serves both modes. In "any" a true result differs from false and takes the
            // row; in "all" a false result differs from true and drops it. Either way the
            // remaining rules are not looked at.
            if (v != todas) {
                tomar = v;
                break;
            }
        }
        if (tomar)
            esperadas.push_back(r);
    }
    // Guards the comparison below: two empty lists would agree and prove nothing.
    QVERIFY(!esperadas.empty());
    QCOMPARE(res.linhas, esperadas);
    // The taken rows as a table of their own, copied in pieces.
    Grade destino;
    // Row 0 of the copy is the title row, so copied row k is the (k - 1)th taken row. Comparing
    // row by row shows that the pieces were joined in order.
    copiarLinhas(g, res.linhas, destino);
    QCOMPARE(destino.rowCount(), int(esperadas.size()) + 1);
    for (size_t k = 0; k <= esperadas.size(); ++k)
        QCOMPARE(destino.linha(int(k)), g.linha(k == 0 ? 0 : esperadas[k - 1]));
}

void TstFerramentas::valorFiltrar()
{
    FakeMensagens msgs;
    FakeProgresso prog;
    Grade g, d;
    preencher(g, {"categoria|função", "Funções gerais|Colar", "Utilitários|Fundir colunas", "UTILITÁRIOS|Trocar"});
    CLNegGrid neg;
    // With no field name the value may match in whichever column holds it; here that is the
    // category, in two different spellings of case.
    neg.valorFiltrar(g, d, QStringLiteral("utilitários"), QString());
    QCOMPARE(textoLinhas(d), (QStringList{"categoria|função", "Utilitários|Fundir colunas", "UTILITÁRIOS|Trocar"}));
    // The result's current row is the last one that was copied, not the first.
    QCOMPARE(d.row(), 2);
    neg.valorFiltrar(g, d, QStringLiteral("colar"), QStringLiteral("função"));
    QCOMPARE(textoLinhas(d), (QStringList{"categoria|função", "Funções gerais|Colar"}));
    // An empty value selects nothing here, unlike the "contém" rule, which finds it in every cell.
    // What is left is the titles and one blank row.
    neg.valorFiltrar(g, d, QString(), QString());
    QCOMPARE(textoLinhas(d), (QStringList{"categoria|função", "|"}));
    QVERIFY(msgs.exibidas.isEmpty());
}

void TstFerramentas::edicaoMassa_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("a");
    // The second argument changes its meaning with the operation: for "comeco" and "fim", "1"
    // means add only where it is not there yet; for "substituir" it is the new text; "definir"
    // does not use it.
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("emTudo");
    QTest::addColumn<QStringList>("esperado");
    // Base column: 55119 | 11988 | "" | " 5521 " | 5511-7; "Selecionados" covers rows 2 to 4.
    QTest::newRow("comeco se nao existir") << "comeco" << "55" << "1" << true
                                           << QStringList{"55119", "5511988", "55", " 5521 ", "5511-7"};
    // When the prefix is added, the cell is trimmed first, so " 5521 " gives 555521 with no blank
    // inside. An empty cell becomes just the prefix.
    QTest::newRow("comeco sempre") << "comeco" << "55" << "0" << true
                                   << QStringList{"5555119", "5511988", "55", "555521", "555511-7"};
    QTest::newRow("comeco selecionados") << "comeco" << "55" << "0" << false
                                         << QStringList{"55119", "5511988", "55", "555521", "5511-7"};
    QTest::newRow("fim se nao existir") << "fim" << "-7" << "1" << true
                                        << QStringList{"55119-7", "11988-7", "-7", "5521-7", "5511-7"};
    // Replacing also trims: " 5521 " has no hyphen to replace and still loses its blanks.
    QTest::newRow("substituir") << "substituir" << "-" << "" << true
                                << QStringList{"55119", "11988", "", "5521", "55117"};
    // Looking for an empty text puts "x" nowhere; all that happens in the selected rows is the
    // trimming.
    QTest::newRow("substituir vazio apara") << "substituir" << "" << "x" << false
                                            << QStringList{"55119", "11988", "", "5521", "5511-7"};
    QTest::newRow("definir selecionados") << "definir" << "ok" << "" << false
                                          << QStringList{"55119", "ok", "ok", "ok", "5511-7"};
    QTest::newRow("definir tudo") << "definir" << "ok" << "" << true << QStringList{"ok", "ok", "ok", "ok", "ok"};
}

void TstFerramentas::edicaoMassa()
{
    QFETCH(QString, operacao);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, emTudo);
    QFETCH(QStringList, esperado);
    FakeProgresso prog;
    Grade g;
    preencher(g, {"nome|whatsapp", "a|55119", "b|11988", "c|", "d| 5521 ", "e|5511-7"});
    // The order is left, top, right, bottom: column 0, rows 2 to 4.
    g.setSelecao(Selecao{0, 2, 0, 4}); // on column 0: the base column decides
    // Starts from a result that fails the check below, so an operation name that matches none of
    // the branches is noticed.
    ResultadoMassa r = ResultadoMassa::SemColuna;
    if (operacao == "comeco")
        r = utilAdicionarComeco(g, 1, a, b == "1", emTudo, prog);
    else if (operacao == "fim")
        r = utilAdicionarFim(g, 1, a, b == "1", emTudo, prog);
    else if (operacao == "substituir")
        r = utilSubstituirColuna(g, a, b, 1, emTudo, prog);
    else if (operacao == "definir")
        r = utilDefinirColuna(g, 1, a, emTudo, prog);
    QCOMPARE(r, ResultadoMassa::Concluido);
    QCOMPARE(celulasColuna(g, 1), esperado);
    QCOMPARE(celulasColuna(g, 0), (QStringList{"a", "b", "c", "d", "e"}));
    QCOMPARE(prog.concluido, QStringLiteral("Fim da operação"));
    // The total is that of all data rows, even when only the selected three are edited.
    QCOMPARE(prog.inicios.first().legendas[0], QStringLiteral("Total de linhas: 5"));
}

void TstFerramentas::edicaoMassaSemColunaECancelamento()
{
    FakeProgresso prog;
    Grade g;
    preencher(g, {"nome", "ana", "bia", "cris"});
    // A column of -1 stands for none chosen: the call says so and changes no cell.
    QCOMPARE(utilDefinirColuna(g, -1, "x", true, prog), ResultadoMassa::SemColuna);
    QCOMPARE(celulasColuna(g, 0), (QStringList{"ana", "bia", "cris"}));
    // One step per row: the cancel comes with the second, and the two rows already changed stay
    // changed. Mass edits do not roll back, unlike the removal of repeats, which leaves the table
    // whole.
    prog.cancelarNoPasso = 2;
    QCOMPARE(utilAlterarCase(g, 0, QStringLiteral("maiúsculas"), true, prog), ResultadoMassa::Interrompido);
    QCOMPARE(celulasColuna(g, 0), (QStringList{"ANA", "BIA", "cris"}));
    QVERIFY(!prog.aberto);
    prog.cancelarNoPasso = 0;
    QCOMPARE(utilAlterarCase(g, 0, QStringLiteral("minúsculas"), true, prog), ResultadoMassa::Concluido);
    QCOMPARE(celulasColuna(g, 0), (QStringList{"ana", "bia", "cris"}));
    QCOMPARE(prog.inicios.last().operacao, QStringLiteral("Alterando nome..."));
}

void TstFerramentas::nomeProprio_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");
    // A particle in capitals stays in capitals, while the words around it are recased.
    QTest::newRow("particula maiuscula mantida") << "JOÃO DA silva" << "João DA Silva";
    QTest::newRow("particula") << "maria de souza" << "Maria de Souza";
    // "das" is treated as an ordinary word, so it gets a capital like the others.
    QTest::newRow("das nao e particula") << "maria DAS dores" << "Maria Das Dores";
    QTest::newRow("dois brancos") << "ana  lima" << "Ana  Lima";
    QTest::newRow("acentos") << "ÉRICA ÁVILA" << "Érica Ávila";
}

void TstFerramentas::nomeProprio()
{
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    // The leading colons reach the free function; without them the name would mean this test
    // method.
    QCOMPARE(::nomeProprio(entrada), esperado);
    FakeProgresso prog;
    Grade g;
    preencher(g, {"nome", entrada, ""});
    QCOMPARE(utilAlterarCase(g, 0, QStringLiteral("nomeproprio"), true, prog), ResultadoMassa::Concluido);
    QCOMPARE(celulasColuna(g, 0), (QStringList{esperado, ""}));
}

void TstFerramentas::primeiroNome_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("dois nomes") << "maria clara" << "Maria";
    // Without a blank there is nothing to cut, and the cell is returned as it is: not even the
    // case is adjusted. The other names come out in proper case.
    QTest::newRow("sem branco") << "MARIA" << "MARIA";
    QTest::newRow("comeca com branco") << "  joão silva" << "João";
    QTest::newRow("so brancos") << "   " << "";
}

void TstFerramentas::primeiroNome()
{
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    FakeProgresso prog;
    Grade g;
    preencher(g, {"nome|x", entrada + "|1", "ana souza|2"});
    g.setSelecao(Selecao{0, 1, 0, 1}); // ignored: every row
    QCOMPARE(utilPrimeiroNome(g, 0, prog), ResultadoMassa::Concluido);
    QCOMPARE(celulasColuna(g, 0), (QStringList{esperado, "Ana"}));
    // Rows are counted as visited, not as changed: the total is 2 even where "MARIA" stays as it
    // was.
    QCOMPARE(prog.legendas[1], QStringLiteral("Ajustados: 2"));
}

void TstFerramentas::repetidos_data()
{
    QTest::addColumn<bool>("emTudo");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<int>("quantos");
    QTest::addColumn<QString>("vazias"); // what the result says of blank keys
    // The second blank row goes as a repeat, and the result says so.
    QTest::newRow("em tudo") << true << QStringList{"1|a", "3|b", "4|", "6|josé"} << 3
                             << " (1 deles com a coluna vazia; Ctrl+Z os traz de volta)";
    // Rows 2 to 4 (A, b, empty): none repeats inside the scope.
    QTest::newRow("selecionados") << false << QStringList{"1|a", "2|A", "3|b", "4|", "5|", "6|josé", "7|JOSÉ "} << 0
                                  << "";
}

void TstFerramentas::repetidos()
{
    QFETCH(bool, emTudo);
    QFETCH(QStringList, esperado);
    QFETCH(int, quantos);
    QFETCH(QString, vazias);
    FakeProgresso prog;
    Grade g;
    preencher(g, {"n|k", "1|a", "2|A", "3|b", "4|", "5|", "6|josé", "7|JOSÉ "});
    // Rows 2 to 4 of the key column. When only the selection counts, "A" in row 2 is not compared
    // with "a" in row 1, which lies outside it.
    g.setSelecao(Selecao{1, 2, 1, 4});
    // Starts at an impossible count, so a call that does not write its result cannot pass as zero.
    int repetidos = -1;
    QCOMPARE(utilDeletarColunaRepetida(g, 1, emTudo, prog, &repetidos), ResultadoMassa::Concluido);
    QCOMPARE(repetidos, quantos);
    // Keys are compared without case and outer blanks, and the first row of each key stays. Over
    // the whole table that drops rows 2, 5 and 7, three in all.
    QCOMPARE(textoLinhas(g).mid(1), esperado);
    QCOMPARE(prog.concluido, QStringLiteral("Fim da operação"));
    // A count of zero is shown as nothing after the caption, not as "0".
    QCOMPARE(prog.legendas[2], QStringLiteral("Repetidos: ") + (quantos ? QString::number(quantos) : QString()) + vazias);
}

void TstFerramentas::chaveMinusculas_data()
{
    QTest::addColumn<QByteArray>("texto");
    // Every character up to U+024F alone and between others, so the quick
    // Latin-1 folding is checked against the full rules character by character.
    for (char32_t c = 1; c <= 0x24F; ++c) {
        const QByteArray u = QString::fromUcs4(&c, 1).toUtf8();
        // The character stands once between letters and once at the end, since lower-casing may
        // depend on what follows.
        QTest::addRow("U+%04X", unsigned(c)) << QByteArray("Ab" + u + "Z" + u);
    }
    QTest::newRow("nomes") << QByteArray("JOSÉ DA CONCEIÇÃO Ñ ÿ ß Þ × ÷");
    QTest::newRow("grego") << QByteArray("ÁΣΑΣ");
    QTest::newRow("I com ponto") << QByteArray("İSTANBUL");
    QTest::newRow("emoji") << QByteArray("ANA \xF0\x9F\x98\x80 É");
    QTest::newRow("C3 sem continuacao") << QByteArray("AB\xC3");
    QTest::newRow("C3 e ASCII") << QByteArray("\xC3(ÁB");
    // The literal is split on purpose: written together, the B would be read as a further
    // hexadecimal digit of the escape.
    QTest::newRow("byte solto") << QByteArray("Á\x80" "B");
    QTest::newRow("Windows-1252") << QByteArray("JOS\xC9");
}

void TstFerramentas::chaveMinusculas()
{
    // The keys of repeats and exclusions: one rule, QString's lower-casing.
    QFETCH(QByteArray, texto);
    // The target already holds a longer text, so a version that appends or leaves an old tail
    // behind shows up at once.
    std::string chave = "resto de uma chave anterior, mais longa que esta";
    minusculasUtf8(std::string_view(texto.constData(), size_t(texto.size())), chave);
    // The expected key goes through QString, which turns malformed bytes into replacement
    // characters. The byte version must end with the same ones, or a damaged cell would have two
    // different keys.
    QCOMPARE(QByteArray::fromStdString(chave), minusculas(QString::fromUtf8(texto)).toUtf8());
}

void TstFerramentas::repetidosCancelado()
{
    FakeProgresso prog;
    Grade g;
    preencher(g, {"k", "a", "a", "a", "b"});
    // Two repeats exist before the cancel, yet all four rows must remain: rows are taken out only
    // once the search has finished.
    prog.cancelarNoPasso = 3;
    QCOMPARE(utilDeletarColunaRepetida(g, 0, true, prog), ResultadoMassa::Interrompido);
    QCOMPARE(celulasColuna(g, 0), (QStringList{"a", "a", "a", "b"}));
    QVERIFY(!prog.aberto);
}

void TstFerramentas::repetidosMuitasLinhas()
{
    // Enough rows to be split over the cores: 150,000 rows over 40,000 keys,
    // each key first met in its own row k (k < 40,000), spelled in varying case.
    FakeProgresso prog;
    Grade g;
    QStringList linhas{"n|k"};
    for (int r = 0; r < 150000; ++r) {
        // The first 40,000 rows bring each key once; the other 110,000 can only repeat them. The
        // largest product, 149,999 times 7,919, is about 1.19 thousand million and still fits an
        // int.
        const int k = r < 40000 ? r : (r * 7919) % 40000;
        const QString chave = QStringLiteral("Chave-Ç%1").arg(k);
        linhas << QString::number(r) + QLatin1Char('|') + (r % 3 == 0 ? chave.toUpper() : chave);
    }
    preencher(g, linhas);
    int repetidos = 0;
    QCOMPARE(utilDeletarColunaRepetida(g, 1, true, prog, &repetidos), ResultadoMassa::Concluido);
    QCOMPARE(repetidos, 110000);
    QCOMPARE(g.rowCount() - 1, 40000);
    // Since key k is first met in row k, the numbers left must read 0, 1, 2 and so on. A split run
    // that kept a later occurrence, or mixed the order of its pieces, breaks the sequence.
    for (int r = 1; r < g.rowCount(); ++r)
        QCOMPARE(g.celula(0, r), QString::number(r - 1));
}

void TstFerramentas::excluirVazias()
{
    FakeProgresso prog;
    Grade g;
    // A cell with only a blank counts as empty, so rows 2 and 3 both go.
    preencher(g, {"n|k", "1|x", "2| ", "3|", "4|y"});
    int n = 0;
    QCOMPARE(utilExcluirLinhasVazias(g, 1, true, prog, &n), ResultadoMassa::Concluido);
    QCOMPARE(n, 2);
    QCOMPARE(textoLinhas(g), (QStringList{"n|k", "1|x", "4|y"}));
    // When every row goes, the table keeps its titles and one blank row, the same shape as an
    // empty filter result.
    preencher(g, {"n|k", "1|", "2|"});
    QCOMPARE(utilExcluirLinhasVazias(g, 1, true, prog, &n), ResultadoMassa::Concluido);
    QCOMPARE(textoLinhas(g), (QStringList{"n|k", "|"}));
}

void TstFerramentas::fusao_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<QStringList>("esperado");
    // Rows (target|source): Maria|Silva, |Souza, Ana|, " Bia "|" Lima ".
    QTest::newRow("nao copiar") << int(ModoFusao::NaoCopiar) << QStringList{"Maria", "Souza", "Ana", " Bia "};
    // The source wins only where it has text, so "Ana" survives an empty source. What is copied is
    // trimmed.
    QTest::newRow("sobrescrever") << int(ModoFusao::Sobrescrever) << QStringList{"Silva", "Souza", "Ana", "Lima"};
    // Both sides are trimmed and joined by one blank, and the blank is left out when either side
    // is empty.
    QTest::newRow("juntar") << int(ModoFusao::Juntar) << QStringList{"Maria Silva", "Souza", "Ana", "Bia Lima"};
}

void TstFerramentas::fusao()
{
    QFETCH(int, modo);
    QFETCH(QStringList, esperado);
    FakeProgresso prog;
    Grade g;
    preencher(g, {"nome|sobrenome", "Maria|Silva", "|Souza", "Ana|", " Bia | Lima "});
    // The source column comes first, then the target; the flag after the mode says whether the
    // source is removed at the end.
    QCOMPARE(fundirColunas(g, 1, 0, ModoFusao(modo), false, prog), ResultadoFusao::Concluido);
    QCOMPARE(celulasColuna(g, 0), esperado);
    QCOMPARE(g.celula(0, 0), QStringLiteral("nome"));
    QCOMPARE(fundirColunas(g, 1, 0, ModoFusao(modo), true, prog), ResultadoFusao::Concluido);
    QCOMPARE(g.colCount(), 1);
    QCOMPARE(fundirColunas(g, -1, 0, ModoFusao(modo), false, prog), ResultadoFusao::SemColunas);

    Grade d;
    preencher(d, {"a", "x", ""});
    // Source and target may be the same column: "x" joined to itself gives "x x", and an empty
    // cell stays empty.
    QCOMPARE(fundirColunas(d, 0, 0, ModoFusao::Juntar, false, prog), ResultadoFusao::Concluido);
    QCOMPARE(celulasColuna(d, 0), (QStringList{"x x", ""}));
    prog.cancelarNoPasso = 1;
    preencher(d, {"a|b", "|1", "|2"});
    // A cancel after the first row keeps what was merged so far, and the source column stays
    // although its removal was asked for. Otherwise the "2" not yet copied would be lost.
    QCOMPARE(fundirColunas(d, 1, 0, ModoFusao::Juntar, true, prog), ResultadoFusao::Cancelado);
    QCOMPARE(textoLinhas(d), (QStringList{"a|b", "1|1", "|2"}));
}

void TstFerramentas::exclusao_data()
{
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<int>("eliminados");
    QTest::addColumn<bool>("aviso");
    const QStringList todos{"nome|whatsapp", "ana|11999990000", "Bia|5511999990000", "Caio|21988887777",
                            "Caio|21988887777", "dani|31977776666"};
    // The count is of table rows, not of values in the file: two values remove ana and both rows
    // of Caio, so 3. The blank line between them matches nothing.
    QTest::newRow("uma coluna") << QByteArray("21988887777\r\n\r\n11999990000\n") << "excl.txt"
                                << QStringList{"nome|whatsapp", "Bia|5511999990000", "dani|31977776666"} << 3 << false;
    // Quotes around a value are dropped. Of the two Caio rows that remain equal after cleaning
    // only one is kept, and that merging is not counted: eliminated are ana and dani, so 2.
    QTest::newRow("entre aspas") << QByteArray("\"31977776666\"\n\"11999990000\"\n") << "excl.csv"
                                 << QStringList{"nome|whatsapp", "Bia|5511999990000", "Caio|21988887777"} << 2 << false;
    // With several columns the file's text is searched as a whole, so part of a value is enough:
    // 5511999990000777 contains both Bia's 5511999990000 and ana's 11999990000.
    QTest::newRow("varias colunas") << QByteArray("x;5511999990000777;z\nfoo;bar\n") << "excl.csv"
                                    << QStringList{"nome|whatsapp", "Caio|21988887777", "dani|31977776666"} << 2 << true;
    QTest::newRow("extensao maiuscula") << QByteArray("21988887777\r\n\r\n11999990000\n") << "EXCL.TXT"
                                        << QStringList{"nome|whatsapp", "Bia|5511999990000", "dani|31977776666"} << 3
                                        << false;
    QTest::newRow("extensao ignorada") << QByteArray("11999990000\n") << "excl.pdf"
                                       << QStringList{"nome|whatsapp", "ana|11999990000", "Bia|5511999990000",
                                                      "Caio|21988887777", "Caio|21988887777", "dani|31977776666"}
                                       << 0 << false;
}

void TstFerramentas::exclusao()
{
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, nome);
    QFETCH(QStringList, esperado);
    QFETCH(int, eliminados);
    QFETCH(bool, aviso);
    FakeMensagens msgs;
    FakeProgresso prog;
    Grade g;
    // Unsorted, with quotes and blanks as a pasted list may hold them.
    preencher(g, {"nome|whatsapp", "dani|31977776666", "\"Caio\"|21988887777", " ana |11999990000",
                  "Bia|5511999990000", "caio|21988887777 "});
    const QString caminho = escreverArquivo(m_tmp.filePath(nome), arquivo);
    const ResultadoExclusao r = exclusaoAvancada(g, 1, {caminho}, prog);
    // The number of files includes the one that is left out for its extension.
    QCOMPARE(r.arquivos, 1);
    QCOMPARE(r.eliminados, eliminados);
    // A file left out is named in the result.
    QCOMPARE(r.ignorados, nome.endsWith(".pdf") ? QStringList{nome} : QStringList());
    // Six is the title row and the five rows as given. Had the table been rebuilt, the two equal
    // Caio rows would have become one and the count would be five.
    if (nome.endsWith(".pdf")) {
        QCOMPARE(textoLinhas(g).size(), 6); // untouched
        return;
    }
    QCOMPARE(textoLinhas(g), esperado);
    QCOMPARE(msgs.textos(3).size(), aviso ? 1 : 0);
    if (aviso)
        QVERIFY(msgs.textos(3).first().endsWith(
            "O procedimento irá seguir normalmente agora, mas com um método mais lento de processamento"));
    // After a rebuild the current row is the first data row.
    QCOMPARE(g.row(), 1);
}

void TstFerramentas::exclusaoMultiColunaGrande()
{
    // Past the size where the text is indexed: the same answers as a plain search.
    FakeMensagens msgs;
    FakeProgresso prog;
    QByteArray texto;
    for (int i = 0; i < 20000; ++i)
        texto += QByteArray::number(5500000000LL + i * 7) + ";nome" + QByteArray::number(i) + "\n";
    const QString caminho = escreverArquivo(m_tmp.filePath("grande.txt"), texto);
    Grade g;
    QStringList linhas{"whatsapp"};
    for (int i = 0; i < 300; ++i)
        linhas << QString::number(5500000000LL + i * 3);
    preencher(g, linhas);
    // The expected count comes from a plain search of the same text. Numbers meet where 3i is a
    // multiple of 7, that is i = 0, 7, ... 294, which makes 43 rows.
    int esperados = 0;
    for (int i = 0; i < 300; ++i)
        esperados += texto.contains(QByteArray::number(5500000000LL + i * 3)) ? 1 : 0;
    const ResultadoExclusao r = exclusaoAvancada(g, 0, {caminho}, prog);
    QCOMPARE(r.eliminados, esperados);
    QCOMPARE(g.rowCount() - 1, 300 - esperados);
}

void TstFerramentas::exclusaoMuitasLinhas()
{
    // Enough rows to be split over the cores: 59,999 numbers, number i in
    // 1 + i % 3 rows (the same name in other cases, padded or quoted), every
    // tenth in the file. The rest stays once, in order of the names. (With
    // this count, whatever the number of pieces, some piece begins inside a
    // group of equal rows.)
    FakeProgresso prog;
    QByteArray arquivo;
    QStringList linhas{"nome|whatsapp"};
    int eliminadas = 0;
    for (int i = 0; i < 59999; ++i) {
        const QString numero = QString::number(5511900000000LL + i * 3);
        // Padding to five digits makes the order of the text the order of the numbers, which the
        // final walk relies on.
        const QString nome = QStringLiteral("josé %1").arg(i, 5, 10, QLatin1Char('0'));
        // Three spellings of one name. They become equal only after trimming, unquoting and
        // ignoring case, and a number's rows use the first one, two or three of them.
        const QString grafias[] = {nome, nome.toUpper() + QLatin1Char(' '), QLatin1Char('"') + nome.toUpper() + QLatin1Char('"')};
        for (int k = 0; k <= i % 3; ++k)
            linhas << grafias[k] + QLatin1Char('|') + numero;
        if (i % 10 == 0) {
            arquivo += numero.toUtf8() + "\n";
            // All rows of a listed number count as eliminated, while repeats merged among the
            // remaining rows do not.
            eliminadas += 1 + i % 3;
        }
    }
    // Shuffled, so the rebuild has to sort.
    for (int i = 1; i < linhas.size(); ++i)
        linhas.swapItemsAt(i, 1 + int((i * 48271LL) % (linhas.size() - 1)));
    Grade g;
    preencher(g, linhas);
    const ResultadoExclusao r = exclusaoAvancada(g, 1, {escreverArquivo(m_tmp.filePath("muitas.txt"), arquivo)}, prog);
    QCOMPARE(r.eliminados, eliminadas);
    // Every tenth of the 59,999 numbers, from 0 to 59,990, is in the file: 6,000 of them, which
    // leaves 53,999.
    QCOMPARE(g.rowCount() - 1, 53999);
    int r0 = 1;
    for (int i = 0; i < 59999; ++i) {
        if (i % 10 == 0)
            continue;
        // Which spelling survives is left open, so case is folded before comparing. Blanks and
        // quotes are not: they must already be gone from the cell.
        QCOMPARE(minusculas(g.celula(0, r0)), QStringLiteral("josé %1").arg(i, 5, 10, QLatin1Char('0')));
        QCOMPARE(g.celula(1, r0), QString::number(5511900000000LL + i * 3));
        ++r0;
    }
}

// An exclusion file big enough to be split over the cores and its set
// filled in parts: every kind of line break (a CR LF never split), blank
// lines, names in other cases, the file in three encodings.
void TstFerramentas::exclusaoArquivoGrande_data()
{
    // The same text is written in each encoding and the expected counts are the same for all, so a
    // wrongly detected encoding shows as names that fail to match.
    QTest::addColumn<QString>("codificacao");
    QTest::newRow("utf-8") << "utf-8";
    QTest::newRow("utf-8 com marca") << "utf-8 bom";
    QTest::newRow("windows-1252") << "windows-1252";
}

void TstFerramentas::exclusaoArquivoGrande()
{
    QFETCH(QString, codificacao);
    FakeProgresso prog;
    const int nomes = 120000;
    auto nome = [](int i) { return QStringLiteral("Jos\u00e9 %1").arg(i, 6, 10, QLatin1Char('0')); };
    QStringList linhas{"nome|whatsapp"};
    // 7,919 shares no factor with 120,000, so the products run through every name exactly once, in
    // scattered order. The largest product stays below the limit of an int.
    for (int i = 0; i < nomes; ++i)
        linhas << nome((i * 7919) % nomes) + QLatin1Char('|') + QString::number(5511900000000LL + i);
    Grade g;
    preencher(g, linhas);
    const char* quebras[] = {"\n", "\r\n", "\r"};
    QString texto;
    int noArquivo = 0;
    for (int i = 0; i < nomes; i += 2) {
        // Even numbers go into the file, half of them in capitals, so matching needs the accented
        // letter folded as well.
        texto += i % 4 == 0 ? nome(i).toUpper() : nome(i);
        // The three line breaks take turns, and every hundredth name is followed by a line of
        // blanks, which must not count as a value.
        texto += QLatin1String(quebras[(i / 2) % 3]);
        if (i % 200 == 0)
            texto += QStringLiteral("  \r\n");
        ++noArquivo;
    }
    QByteArray bytes;
    if (codificacao == "windows-1252") {
        bytes = texto.toLatin1(); // é and É are the same bytes in Windows-1252
    } else {
        bytes = texto.toUtf8();
        // The mark stands directly before the first name. If it were read as part of the text,
        // that name would not match and the count would be one short.
        if (codificacao == "utf-8 bom")
            bytes.prepend("\xEF\xBB\xBF");
    }
    const ResultadoExclusao r = exclusaoAvancada(g, 0, {escreverArquivo(m_tmp.filePath("grande.txt"), bytes)}, prog);
    QCOMPARE(r.eliminados, noArquivo);
    // Half of the 120,000 names remain, the odd ones. Kept row k holds name 2(k - 1) + 1: row 1
    // has name 1, row 60,000 has name 119,999.
    QCOMPARE(g.rowCount() - 1, nomes - noArquivo);
    // What stays is the odd names, sorted.
    for (int k = 1; k < g.rowCount(); k += 997)
        QCOMPARE(g.celula(0, k), nome(2 * (k - 1) + 1));
    // The samples are 997 rows apart and stop at row 59,821, so the last row is checked by itself.
    QCOMPARE(g.celula(0, g.rowCount() - 1), nome(nomes - 1));
}

void TstFerramentas::duplicarColunaLongaCopiaOsBytesEPassa()
{
    // Malformed bytes too: the copy is the cells' own bytes, not their text
    // re-encoded, and a long table steps the progress (which runs events).
    FakeProgresso prog;
    Grade g;
    preencherVariada(g, 120000, 3, true);
    // Returns the index of the new column, which is placed after the existing three.
    QCOMPARE(duplicarColuna(g, 1, prog), 3);
    QCOMPARE(g.celula(3, 0), QStringLiteral("coluna 1 (cópia)"));
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.celulaUtf8(3, r) != g.celulaUtf8(1, r))
            QFAIL(qPrintable(
                QStringLiteral("linha %1: \"%2\" em vez de \"%3\"").arg(r).arg(g.celula(3, r), g.celula(1, r))));
    // At least one step for every 4,096 rows: 120,000 / 4,096 gives 29 in whole numbers. More
    // steps are fine, fewer are not.
    QVERIFY2(prog.passosTotais >= 120000 / 4096, qPrintable(QString::number(prog.passosTotais)));
    QCOMPARE(prog.fechamentos, 1);
}

void TstFerramentas::utilitarios()
{
    FakeProgresso prog;
    Grade g;
    preencher(g, {"nome|whatsapp|", "ana|1|x", "bia|2|y", "cris|3|z"});
    // The copy of an untitled column is named by its place, counted from 1: column index 2 gives
    // "Coluna 3".
    QCOMPARE(duplicarColuna(g, 2), 3);
    QCOMPARE(g.celula(3, 0), QStringLiteral("Coluna 3 (cópia)"));
    QCOMPARE(celulasColuna(g, 3), (QStringList{"x", "y", "z"}));
    // Copying a titled column again finds its earlier copy and refills it, so the index stays 4
    // and no further column appears.
    QCOMPARE(duplicarColuna(g, 0), 4);
    g.setCelula(0, 2, "BIA");
    QCOMPARE(duplicarColuna(g, 0), 4); // the same copy, overwritten
    QCOMPARE(celulasColuna(g, 4), (QStringList{"ana", "BIA", "cris"}));

    // Columns 1 to 3 are selected. Only a selection two columns wide can be swapped, so this one
    // is refused and the cells stay as they were.
    g.setSelecao(Selecao{1, 1, 3, 3});
    QCOMPARE(trocarPosicao(g, prog), ResultadoTroca::SelecaoInvalida);
    g.setSelecao(Selecao{1, 1, 2, 3});
    QCOMPARE(trocarPosicao(g, prog), ResultadoTroca::Concluido);
    QCOMPARE(celulasColuna(g, 1), (QStringList{"x", "y", "z"}));
    QCOMPARE(celulasColuna(g, 2), (QStringList{"1", "2", "3"}));
    QCOMPARE(prog.inicios.last().valorMax, 2);
}

void TstFerramentas::listaFuncoes()
{
    FakeMensagens msgs;
    FakeProgresso prog;
    const QString antes = QDir::currentPath();
    // The list is saved and read under the name arquivoFuncoes() gives, so the test works from the
    // temporary directory and returns to the earlier one at the end.
    QDir::setCurrent(m_tmp.path());
    // Without the file the built-in list of 17 functions is loaded, and its absence is not worth a
    // warning.
    QFile::remove(arquivoFuncoes());
    Grade g;
    QString aviso;
    carregarFuncoes(g, &aviso);
    QVERIFY(aviso.isEmpty());
    QCOMPARE(g.rowCount() - 1, 17);
    QCOMPARE(g.linha(0), (QStringList{"categoria", "função", "descrição"}));
    CLNegGrid neg;
    // A row is turned into "title=value" lines, and the function is recognised from the category
    // and name in them. Its place in the list plays no part, so rows can be moved freely.
    QCOMPARE(funcaoDosDados(neg.linhaGetValues(g, 7)), FuncaoUtil::FormatarNumeros);
    QCOMPARE(funcaoDosDados("categoria=UTILITÁRIOS\r\nfunção=Eliminar Repetidos\r\n"), FuncaoUtil::EliminarRepetidos);
    // Category and name must both fit: "Colar" exists, but under "Funções gerais".
    QCOMPARE(funcaoDosDados("categoria=Outra\r\nfunção=Colar\r\n"), FuncaoUtil::Nenhuma);

    // Saved and read back: the order of the file wins.
    neg.linhaMover(g, 7, 1);
    QVERIFY(neg.salvarComo(g, arquivoFuncoes(), true));
    Grade lida;
    carregarFuncoes(lida, &aviso);
    QVERIFY(aviso.isEmpty());
    QCOMPARE(textoLinhas(lida), textoLinhas(g));

    // A file that is not a function list gives the defaults and a word.
    escreverArquivo(arquivoFuncoes(), QByteArray("a;b\n") + QByteArray(200000, 'x') + "\n");
    carregarFuncoes(lida, &aviso);
    QVERIFY(!aviso.isEmpty());
    QCOMPARE(lida.rowCount() - 1, 17);
    // Two mebibytes (2,097,152 bytes) of separators in one line. The warning is cleared first, so
    // that the earlier one cannot satisfy the check.
    escreverArquivo(arquivoFuncoes(), QByteArray(2 << 20, ';'));
    aviso.clear();
    carregarFuncoes(lida, &aviso);
    QVERIFY(!aviso.isEmpty());
    // The first default is back in row 1, so neither the damaged file nor the row moved earlier
    // has left a trace.
    QCOMPARE(lida.celula(1, 1), QStringLiteral("Selecionar tudo"));
    QFile::remove(arquivoFuncoes());
    QDir::setCurrent(antes);
}

// Provides main() with an application object that needs no display. The generated moc code is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstFerramentas)
#include "tst_ferramentas.moc"
