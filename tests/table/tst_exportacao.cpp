/*
 * Checks how tables leave and enter the program: as text, HTML, tab-separated text and xlsx
 * workbooks, from text files, and by copying between grids and models. Export tests fill a Grade,
 * call one function with a FakeProgresso, which records captions and can cancel at a chosen step,
 * and compare the result. Expected text is spelled out byte by byte, so encoding, BOM and line
 * ends are part of what is checked, while workbooks are read back with lerXlsx. Tests that list a
 * folder's content make a folder of their own; the others that write files share m_tmp.
 */
#include "support/gradeteste.h"
#include "support/fakeprogresso.h"
#include "support/leitorxlsx.h"
#include "table/clnegoffice.h"
#include "table/exportacao.h"
#include "table/gradeexportacao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Linhas = QList<QStringList>;

// Exactly as many rows and columns as given (the first row sets the width).
void preencherTal(Grade& g, const Linhas& linhas)
{
    // There must be at least one row, because first() needs an element. Setting the size first
    // keeps blank rows or columns of a default grid out of the expected text.
    g.setColCount(int(linhas.first().size()));
    g.setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r)
        g.setLinha(r, linhas[r]);
}

// The table the export edge cases talk about: 3 data rows, 2 columns, a
// ";" inside a cell and a line break inside another.
Linhas tabela3x2(const QString& terceiroNome)
{
    return {{"nome", "whatsapp"},
            {"Ana", "5511987654321"},
            {QStringLiteral("José; Jr"), "+55 (11) 98765-4321"},
            {terceiroNome, ""}};
}

// Gives an empty array both for an empty file and for one that cannot be opened, so compare the
// result with content that is not empty.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The destructor of f closes and flushes on return, so the bytes are on disk for whoever opens the
// path next.
bool gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Indices start at 0 and row 0 is the title row. QJsonArray asserts on an index out of range, so
// check that the sheets are there before calling this.
QJsonObject celula(const QJsonArray& planilhas, int planilha, int linha, int coluna)
{
    return planilhas[planilha].toObject()["linhas"].toArray()[linha].toArray()[coluna].toObject();
}

} // namespace

class TstExportacao : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void texto_data();
    void texto();
    void html_data();
    void html();
    void tabuladoTrocaQuebrasPorTab();
    void cancelarNaoMontaNada();
    void gravarArquivoRecusaSomenteLeitura();

    void loadDados_data();
    void loadDados();
    void abrirTexto_data();
    void abrirTexto();
    void inserirValorReusaColunaSemTituloEAjusteTiraLinhaFinal();
    void copiarGradeSelecaoOuTudo();
    void copiarGradeLongaCelulaACelula_data();
    void copiarGradeLongaCelulaACelula();
    void copiarModeloNaOrdemDasColunasEDatasCurtas();

    void planilhaCelulasFormatacaoETexto();
    void planilhaContinuaEmOutrasPlanilhas();
    void planilhaCanceladaNaoGravaNemTocaNoAntigo();
    void planilhaApagaTemporarioDeExportacaoQueCaiu();
    void planilhaTextoComoOExcelLe_data();
    void planilhaTextoComoOExcelLe();
    void planilhaCortaCelulaLonga_data();
    void planilhaCortaCelulaLonga();
};

void TstExportacao::texto_data()
{
    QTest::addColumn<Linhas>("linhas");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("windows-1252: acentos e quebra removida")
        << tabela3x2(QStringLiteral("Bia\r\nLuz"))
        << QByteArray("nome;whatsapp\r\nAna;5511987654321\r\nJos\xE9; Jr;+55 (11) 98765-4321\r\nBiaLuz;\r\n");
    // The euro sign and curly quotes have one-byte codes in Windows-1252, so they do not force
    // UTF-8. The literal is split before "fim" because a hex escape swallows the hex digits that
    // follow it, and "f" is one.
    QTest::newRow("windows-1252: euro e aspas curvas cabem")
        << tabela3x2(QStringLiteral("R$ 5 € “ok”\nfim"))
        << QByteArray("nome;whatsapp\r\nAna;5511987654321\r\nJos\xE9; Jr;+55 (11) 98765-4321\r\nR$ 5 \x80 \x93ok\x94"
                      "fim;\r\n");
    QTest::newRow("utf-8 com BOM: um emoji não cabe em 1252")
        << tabela3x2(QStringLiteral("Bia 😀"))
        << QByteArray("\xEF\xBB\xBFnome;whatsapp\r\nAna;5511987654321\r\nJos\xC3\xA9; Jr;+55 (11) 98765-4321\r\n"
                      "Bia \xF0\x9F\x98\x80;\r\n");
    QTest::newRow("utf-8 com BOM: cirílico")
        << Linhas{{"nome"}, {QStringLiteral("Иван")}}
        << QByteArray("\xEF\xBB\xBFnome\r\n\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\r\n");
}

void TstExportacao::texto()
{
    QFETCH(Linhas, linhas);
    QFETCH(QByteArray, esperado);
    Grade g;
    preencherTal(g, linhas);
    FakeProgresso progresso;
    ArquivoExportacao saida;
    QVERIFY(montarTexto(g, progresso, &saida));
    QCOMPARE(saida.bytes, esperado);
    QCOMPARE(saida.codificacao, esperado.startsWith("\xEF\xBB\xBF") ? CodificacaoExportacao::Utf8ComBom
                                                                    : CodificacaoExportacao::Windows1252);
    QCOMPARE(progresso.inicios.first().operacao, QStringLiteral("Preparando dados..."));
    // The announced total leaves out the title row, while the copied count below includes it: for
    // tabela3x2, 3 against 4.
    QCOMPARE(progresso.inicios.first().legendas[0],
             QStringLiteral("Total de registros: ") + QString::number(linhas.size() - 1));
    QCOMPARE(progresso.legendas[2], QStringLiteral("Copiados: ") + QString::number(linhas.size()));
}

void TstExportacao::html_data()
{
    QTest::addColumn<Linhas>("linhas");
    QTest::addColumn<QByteArray>("esperado");
    // The charset named in the page has to match the bytes after it. The UTF-8 case below
    // therefore spells out a head of its own, BOM included.
    const QByteArray topo1252 = "<html><head><meta charset=\"windows-1252\"></head><body><table border=\"1\" "
                                "cellspacing=\"2\" cellpadding=\"5\">\r\n";
    // Line breaks inside a cell stay as they are here, while the text export removes them.
    QTest::newRow("windows-1252, markup escapado")
        << Linhas{{"nome", "whatsapp"},
                  {QStringLiteral("<script>alert(\"oi\")</script>"), "5511987654321"},
                  {QStringLiteral("Zé & Cia"), "a>b"},
                  {"Bia\r\nLuz", ""}}
        << topo1252 + "<tr><td>nome</td><td>whatsapp</td></tr>\r\n"
                      "<tr><td>&lt;script&gt;alert(&quot;oi&quot;)&lt;/script&gt;</td><td>5511987654321</td></tr>\r\n"
                      "<tr><td>Z\xE9 &amp; Cia</td><td>a&gt;b</td></tr>\r\n"
                      "<tr><td>Bia\r\nLuz</td><td></td></tr>\r\n"
                      "</table></body></html>\r\n";
    QTest::newRow("utf-8 declarado")
        << Linhas{{"nome"}, {QStringLiteral("Ana 💬")}}
        << QByteArray("\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\" "
                      "cellspacing=\"2\" cellpadding=\"5\">\r\n<tr><td>nome</td></tr>\r\n"
                      "<tr><td>Ana \xF0\x9F\x92\xAC</td></tr>\r\n</table></body></html>\r\n");
}

void TstExportacao::html()
{
    QFETCH(Linhas, linhas);
    QFETCH(QByteArray, esperado);
    Grade g;
    preencherTal(g, linhas);
    FakeProgresso progresso;
    ArquivoExportacao saida;
    QVERIFY(montarHtml(g, progresso, &saida));
    QCOMPARE(saida.bytes, esperado);
}

void TstExportacao::tabuladoTrocaQuebrasPorTab()
{
    Grade g;
    preencherTal(g, {{"a", "b", "c"}, {"1\r\n2", "3\n4", ""}, {"x", "y", "z"}});
    FakeProgresso progresso;
    QString texto;
    QVERIFY(montarTabulado(g, progresso, &texto));
    // A break of either kind becomes one tab: "1\r\n2" gives 1, tab, 2, and "3\n4" gives 3, tab,
    // 4. With the two tabs between cells and the empty last cell, that row ends in a tab. Rows are
    // joined by a line feed, with none after the last.
    QCOMPARE(texto, QStringLiteral("a\tb\tc\n1\t2\t3\t4\t\nx\ty\tz"));
}

void TstExportacao::cancelarNaoMontaNada()
{
    Grade g;
    g.setColCount(2);
    g.setRowCount(501);
    FakeProgresso progresso;
    // The 501 rows have to be enough for the work to reach a second progress step, or the cancel
    // would never come. The outputs must then be empty, not half filled.
    progresso.cancelarNoPasso = 2;
    ArquivoExportacao saida;
    QVERIFY(!montarTexto(g, progresso, &saida));
    QVERIFY(saida.bytes.isEmpty());
    QString texto;
    QVERIFY(!montarTabulado(g, progresso, &texto));
    QVERIFY(texto.isEmpty());
}

void TstExportacao::gravarArquivoRecusaSomenteLeitura()
{
    const QString caminho = m_tmp.filePath(QStringLiteral("protegido.txt"));
    QVERIFY(gravar(caminho, "antigo"));
    QString erro;
    QVERIFY(gravarArquivo(caminho, "novo", &erro));
    QCOMPARE(lerArquivo(caminho), QByteArray("novo"));
    QFile::setPermissions(caminho, QFileDevice::ReadOwner);
    QVERIFY(!gravarArquivo(caminho, "outro", &erro));
    QVERIFY(!erro.isEmpty());
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Still the earlier content, so the refusal came before the file was emptied for writing.
    QCOMPARE(lerArquivo(caminho), QByteArray("novo"));
    // The folder "falta" does not exist, and a missing folder is an error too.
    QVERIFY(!gravarArquivo(m_tmp.filePath(QStringLiteral("falta/x.txt")), "x", &erro));
}

void TstExportacao::loadDados_data()
{
    QTest::addColumn<QString>("dados");
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("colunas");
    QTest::addColumn<QStringList>("esperado");
    // The titles set the width: with two of them the third value, "3", is dropped. Blanks around a
    // title go, so " nome " becomes "nome".
    QTest::newRow("títulos separados, sobras descartadas")
        << "1;2;3\r\n4;5\r\n" << ";" << " nome ;whatsapp" << QStringList{"nome|whatsapp", "1|2", "4|5"};
    QTest::newRow("títulos um por linha, filtro")
        << "Ana;55\nBia;56" << ";" << "nome\r\nwhatsapp\r\n" << QStringList{"nome|whatsapp", "Ana|55", "Bia|56"};
    // "a;;" fills two cells, "a" and an empty one. In "  b ; c  " the blanks at the ends of the
    // line go but those beside the separator stay, which gives "b " and " c".
    QTest::newRow("separador final não cria parte, linha vazia vira linha em branco")
        << "a;;\r\n\r\n  b ; c  " << ";" << "x;y" << QStringList{"x|y", "a|", "|", "b | c"};
    QTest::newRow("tab") << "1\t2\r\n" << "\t" << "a\tb" << QStringList{"a|b", "1|2"};
    // Blanks around the line go, the separator does not: an empty first cell stays.
    QTest::newRow("tab: primeira célula vazia")
        << " \t5511\tsem nome \r\n" << "\t" << "nome\twhatsapp\tobs" << QStringList{"nome|whatsapp|obs", "|5511|sem nome"};
    // The whole separator is matched, in either case: "xX" in the data and "XX" in the titles both
    // count as "xx".
    QTest::newRow("separador com letras, caixa ignorada")
        << "1xX2" << "xx" << "aXXb" << QStringList{"a|b", "1|2"};
    QTest::newRow("sem dados: uma linha em branco") << "" << ";" << "a;b" << QStringList{"a|b", "|"};
}

void TstExportacao::loadDados()
{
    QFETCH(QString, dados);
    QFETCH(QString, separador);
    QFETCH(QString, colunas);
    QFETCH(QStringList, esperado);
    Grade g(3, 5);
    // An old value in the last column and row: loading has to replace the former table, not write
    // over part of it.
    g.setCelula(2, 4, QStringLiteral("velho"));
    ::loadDados(g, dados, separador, colunas);
    QCOMPARE(textoLinhas(g), esperado);
}

void TstExportacao::abrirTexto_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("esperado");
    // The second line of the file chooses the separator, and its tab wins over its ";". The title
    // line has no tab, so it is one title and the table gets one column: of "Ana", tab, "55;1"
    // only "Ana" fits, and "Bia;56" stays whole.
    QTest::newRow("tab na primeira linha de dados decide")
        << QByteArray("nome;whatsapp\r\nAna\t55;1\r\nBia;56\r\n") << true
        << QStringList{"nome;whatsapp", "Ana", "Bia;56"};
    // A tab further down does not count; it stays inside the cell as text.
    QTest::newRow("sem tab: ponto e vírgula")
        << QByteArray("nome;whatsapp\r\nAna;55\r\nBia\t;56\r\n") << true
        << QStringList{"nome|whatsapp", "Ana|55", "Bia\t|56"};
    QTest::newRow("windows-1252 sem BOM")
        << QByteArray("nome;cidade\r\nJos\xE9;S\xE3o Paulo\r\n") << true
        << QStringList{"nome|cidade", QStringLiteral("José|São Paulo")};
    QTest::newRow("uma linha só: mensagem e tabela vazia") << QByteArray("nome;whatsapp\r\n") << false
                                                          << QStringList{"||", "||"};
    // The bytes begin with the zip signature that xlsx files carry. The explicit length 8 keeps
    // the zero bytes, at which a plain C string would end.
    QTest::newRow("planilha recusada") << QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) << false
                                       << QStringList{"||", "||"};
}

void TstExportacao::abrirTexto()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QStringList, esperado);
    const QString caminho = m_tmp.filePath(QStringLiteral("lista.txt"));
    QVERIFY(gravar(caminho, bytes));
    Grade g(3, 4);
    g.setLinha(1, {"x", "y", "z"});
    QString erro;
    // The leading :: is needed because the test method of the same name hides the free function.
    // The next check ties the message to the result: there is one exactly when the call fails.
    QCOMPARE(::abrirTexto(g, caminho, &erro), ok);
    QCOMPARE(erro.isEmpty(), ok);
    QCOMPARE(textoLinhas(g), esperado);
}

void TstExportacao::inserirValorReusaColunaSemTituloEAjusteTiraLinhaFinal()
{
    Grade g;
    QCOMPARE(temColuna(g, QStringLiteral("nome")), -1);
    // The untitled column of a new Grade takes the first title instead of staying blank beside it,
    // so two titles give two columns.
    inserirValor(g, QStringLiteral("Número"), QStringLiteral("55"), 1);
    inserirValor(g, QStringLiteral("nome"), QStringLiteral("Ana"), 1);
    // Titles are matched without regard to case or outer blanks, so this value lands under
    // "Número".
    inserirValor(g, QStringLiteral(" NÚMERO "), QStringLiteral("56"), 2);
    QCOMPARE(g.colCount(), 2);
    QCOMPARE(temColuna(g, QStringLiteral("  número")), 0);
    QCOMPARE(textoLinhas(g), (QStringList{QStringLiteral("Número|nome"), "55|Ana", "56|", "|"}));
    ajustarLarguras(g);
    QCOMPARE(textoLinhas(g), (QStringList{QStringLiteral("Número|nome"), "55|Ana", "56|"}));
    QVERIFY(g.largura(0) >= 60 && g.largura(0) <= 410);
    // Never below one data row, however many blank rows end the table.
    Grade vazia(1, 4);
    ajustarLarguras(vazia);
    // One blank row at the end goes per call: 4 rows to 3 here, 3 to 2 below.
    QCOMPARE(vazia.rowCount(), 3);
    ajustarLarguras(vazia);
    QCOMPARE(vazia.rowCount(), 2);
    QCOMPARE(vazia.largura(0), 60);
}

void TstExportacao::copiarGradeSelecaoOuTudo()
{
    Grade origem;
    preencherTal(origem, {{"a", "b", "c"}, {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    // Columns 1 to 2 of rows 2 to 3. The title row is copied along although it lies outside the
    // selection, and the larger destination shrinks to the three rows by two columns that result.
    origem.setSelecao(Selecao{1, 2, 2, 3});
    const QStringList antes = textoLinhas(origem);
    Grade destino(5, 9);
    copiarGrade(origem, true, destino);
    QCOMPARE(textoLinhas(destino), (QStringList{"b|c", "5|6", "8|9"}));
    copiarGrade(origem, false, destino);
    QCOMPARE(textoLinhas(destino), antes);
    QCOMPARE(textoLinhas(origem), antes);
}

void TstExportacao::copiarGradeLongaCelulaACelula_data()
{
    QTest::addColumn<bool>("malformados");
    QTest::addColumn<bool>("selecionados");
    QTest::addColumn<int>("esquerda");
    QTest::addColumn<int>("topo");
    QTest::addColumn<int>("direita");
    QTest::addColumn<int>("base");
    // Enough rows for the copy to be cut into pieces; the whole records are
    // copied only when the columns start at the first.
    QTest::newRow("tudo") << true << false << 0 << 1 << 4 << 150000;
    QTest::newRow("colunas da esquerda") << false << true << 0 << 3 << 1 << 140003;
    QTest::newRow("colunas do meio") << true << true << 1 << 1 << 3 << 150000;
    QTest::newRow("última coluna") << false << true << 4 << 50 << 4 << 120049;
}

void TstExportacao::copiarGradeLongaCelulaACelula()
{
    QFETCH(bool, malformados);
    QFETCH(bool, selecionados);
    QFETCH(int, esquerda);
    QFETCH(int, topo);
    QFETCH(int, direita);
    QFETCH(int, base);
    Grade origem;
    preencherVariada(origem, 150000, 5, malformados);
    // Widths 40, 47, 54, 61 and 68 all differ, so a copy shifted by a column would show.
    for (int c = 0; c < origem.colCount(); ++c)
        origem.setLargura(c, 40 + 7 * c);
    origem.setSelecao(Selecao{esquerda, topo, direita, base});
    Grade destino(2, 5);
    copiarGrade(origem, selecionados, destino);
    QCOMPARE(destino.colCount(), direita - esquerda + 1);
    QCOMPARE(destino.rowCount(), base - topo + 2);
    for (int c = 0; c < destino.colCount(); ++c)
        QCOMPARE(destino.largura(c), origem.largura(esquerda + c));
    for (int r = 0; r < destino.rowCount(); ++r) {
        // Maps a destination row to its source: the titles come from row 0, the rest from topo on.
        // With topo 50, row 1 comes from 50 and row 2 from 51.
        const int de = r == 0 ? 0 : topo + r - 1;
        // The first case compares 150,001 rows of 5 cells, so the message is built only on a
        // mismatch, and QFAIL ends the test there.
        for (int c = 0; c < destino.colCount(); ++c)
            if (destino.celulaUtf8(c, r) != origem.celulaUtf8(esquerda + c, de))
                QFAIL(qPrintable(QStringLiteral("linha %1, coluna %2: \"%3\" em vez de \"%4\"")
                                     .arg(r)
                                     .arg(c)
                                     .arg(destino.celula(c, r), origem.celula(esquerda + c, de))));
    }
}

void TstExportacao::copiarModeloNaOrdemDasColunasEDatasCurtas()
{
    QStandardItemModel m(2, 3);
    m.setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Cadastro"), QStringLiteral("nome")});
    m.setData(m.index(0, 0), QStringLiteral("5511987654321"));
    m.setData(m.index(0, 1), QDate(2026, 3, 7));
    m.setData(m.index(0, 2), QStringLiteral("Ana"));
    m.setData(m.index(1, 0), QStringLiteral("5511900000000"));
    Grade g;
    // The list names the model column for each grid column in turn: 2, then 0, then 1. Day 7 and
    // month 3 differ, so swapping them would show; the cells never set in the second row come out
    // empty.
    copiarModelo(m, {2, 0, 1}, g);
    QCOMPARE(textoLinhas(g), (QStringList{QStringLiteral("nome|Número|Cadastro"), "Ana|5511987654321|07/03/2026",
                                       "|5511900000000|"}));
}

void TstExportacao::planilhaCelulasFormatacaoETexto()
{
    // Several cells look like formulas or numbers, such as "=1+1", "-5" and "0011". They must be
    // stored as strings, or Excel would calculate them or drop leading zeros.
    const Linhas linhas{{"nome", "whatsapp", "obs"},
                        {"Ana", "5511987654321", "=1+1"},
                        {"Bia\r\nLuz", "+55 (11) 98765-4321", QStringLiteral("@menção")},
                        {"<&>", "0011", "-5"},
                        {"", "1.5E+3", "texto bem mais comprido que os outros desta coluna"}};
    Grade g;
    preencherTal(g, linhas);
    const QString arquivo = m_tmp.filePath(QStringLiteral("contatos.xlsx"));
    FakeProgresso progresso;
    const CLNegOffice::Resultado r = CLNegOffice().exportGridToExcel(g, arquivo, progresso);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QCOMPARE(r.planilhas, 1);
    QCOMPARE(progresso.inicios.first().operacao, QStringLiteral("Exportando para o Excel..."));
    QCOMPARE(progresso.inicios.first().legendas[0], QStringLiteral("Total de linhas: 5"));

    QString erro;
    const QJsonArray planilhas = lerXlsx(arquivo, &erro);
    QVERIFY2(!planilhas.isEmpty(), qPrintable(erro));
    QCOMPARE(planilhas.size(), 1);
    QCOMPARE(planilhas[0].toObject()["nome"].toString(), QStringLiteral("Planilha1"));
    const QJsonArray rows = planilhas[0].toObject()["linhas"].toArray();
    QCOMPARE(rows.size(), 5);
    // Inside this loop r is the row index and hides the export result of the same name.
    for (int r = 0; r < 5; ++r) {
        QCOMPARE(rows[r].toArray().size(), 3);
        for (int c = 0; c < 3; ++c) {
            const QJsonObject cel = celula(planilhas, 0, r, c);
            const QString original = linhas[r][c];
            QVERIFY2(cel["borda"].toBool(), qPrintable(QStringLiteral("sem borda em %1,%2").arg(r).arg(c)));
            QCOMPARE(cel["negrito"].toBool(), r == 0);
            QCOMPARE(cel["fundo"].toString().endsWith(QLatin1String("F4F4F4")), r == 0);
            // An empty cell has no value but still has its border, which was checked just above.
            if (original.isEmpty()) {
                QVERIFY(cel["v"].isNull());
                continue;
            }
            QCOMPARE(cel["tipo"].toString(), QStringLiteral("str"));
            QCOMPARE(cel["v"].toString(), QString(original).replace(QLatin1String("\r\n"), QLatin1String(" ")));
        }
    }
    const QJsonObject larguras = planilhas[0].toObject()["larguras"].toObject();
    // Widths follow the content: the long text in column C must make it clearly wider than A,
    // whose longest text is "Bia Luz".
    QVERIFY2(larguras["C"].toDouble() > larguras["A"].toDouble() + 20, qPrintable(QString::number(larguras["C"].toDouble())));
}

void TstExportacao::planilhaContinuaEmOutrasPlanilhas()
{
    Grade g;
    preencherTal(g, {{"n", "t"}, {"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}});
    const QString arquivo = m_tmp.filePath(QStringLiteral("partes.xlsx"));
    FakeProgresso progresso;
    // The last argument limits the rows of a sheet, title row included. With 3, a sheet holds two
    // data rows, so five of them need three sheets of 3, 3 and 2 rows, each starting with the
    // titles again.
    const CLNegOffice::Resultado r = CLNegOffice().exportGridToExcel(g, arquivo, progresso, 3);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QCOMPARE(r.planilhas, 3);
    QString erro;
    const QJsonArray planilhas = lerXlsx(arquivo, &erro);
    QVERIFY2(!planilhas.isEmpty(), qPrintable(erro));
    QCOMPARE(planilhas.size(), 3);
    QStringList vistos;
    for (int p = 0; p < 3; ++p) {
        const QJsonObject pl = planilhas[p].toObject();
        QCOMPARE(pl["nome"].toString(), QStringLiteral("Planilha%1").arg(p + 1));
        const QJsonArray rows = pl["linhas"].toArray();
        QCOMPARE(rows.size(), p < 2 ? 3 : 2);
        QCOMPARE(celula(planilhas, p, 0, 0)["v"].toString(), QStringLiteral("n"));
        QVERIFY(celula(planilhas, p, 0, 1)["negrito"].toBool());
        for (int r = 1; r < rows.size(); ++r)
            vistos << celula(planilhas, p, r, 0)["v"].toString() + celula(planilhas, p, r, 1)["v"].toString();
    }
    QCOMPARE(vistos, (QStringList{"1a", "2b", "3c", "4d", "5e"}));
}

void TstExportacao::planilhaCanceladaNaoGravaNemTocaNoAntigo()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("lista.xlsx"));
    QVERIFY(gravar(arquivo, "antigo"));
    Grade g;
    g.setColCount(3);
    g.setRowCount(400);
    g.setLinha(1, {"a", "b", "c"});
    FakeProgresso progresso;
    progresso.cancelarNoPasso = 2;
    const CLNegOffice::Resultado r = CLNegOffice().exportGridToExcel(g, arquivo, progresso);
    QVERIFY(r.cancelado);
    QVERIFY(!r.ok);
    QCOMPARE(lerArquivo(arquivo), QByteArray("antigo"));
    // Hidden files are listed because the export's temporary file begins with a dot; a leftover
    // would show here.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.xlsx"});

    // Not cancelled, the new workbook replaces the old file.
    FakeProgresso semCancelar;
    QVERIFY(CLNegOffice().exportGridToExcel(g, arquivo, semCancelar).ok);
    QVERIFY(lerArquivo(arquivo).startsWith("PK"));
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.xlsx"});
}

// An export killed half-way left ".lista.xlsx.XXXXXXXX.tmp" in the user's
// folder. The next export to that folder takes such leftovers away, but not
// one another export still holds, nor files that only look alike.
void TstExportacao::planilhaApagaTemporarioDeExportacaoQueCaiu()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("lista.xlsx"));
    // The one file to be removed: the target's name, eight hex digits and ".tmp". The next two
    // miss by a detail, "notas" not being such digits and "outra.xlsx" being another target.
    QVERIFY(gravar(pasta.filePath(QStringLiteral(".lista.xlsx.0123abcd.tmp")), QByteArray(1000, 'z')));
    QVERIFY(gravar(pasta.filePath(QStringLiteral(".lista.xlsx.notas.tmp")), "meu"));
    QVERIFY(gravar(pasta.filePath(QStringLiteral(".outra.xlsx.0123abcd.tmp")), "de outra"));
    const QString emUso = pasta.filePath(QStringLiteral(".lista.xlsx.fedc4321.tmp"));
    QVERIFY(gravar(emUso, "sendo gravado"));
    // This name fits the pattern, so only the lock protects it. A flock lock belongs to the open
    // file description, so it also holds against a second open in the same process. The descriptor
    // must stay open until the export returns, since closing it releases the lock.
    const int fd = ::open(QFile::encodeName(emUso).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    Grade g;
    preencherTal(g, {{"n"}, {"1"}});
    FakeProgresso progresso;
    const CLNegOffice::Resultado r = CLNegOffice().exportGridToExcel(g, arquivo, progresso);
    ::close(fd);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{".lista.xlsx.fedc4321.tmp", ".lista.xlsx.notas.tmp", ".outra.xlsx.0123abcd.tmp", "lista.xlsx"}));
}

void TstExportacao::planilhaTextoComoOExcelLe_data()
{
    QTest::addColumn<QString>("texto");
    // A text shaped like the workbook's own escape would be read as the
    // character it names ("_x0041_" shown as "A").
    QTest::newRow("escape literal") << QStringLiteral("_x0041_");
    QTest::newRow("escape no meio") << QStringLiteral("a_x00E9_b_x005F_c");
    // Near misses that are no escapes: three digits, letters that are not hex, and a missing
    // underscore at the end or at the start.
    QTest::newRow("quase escape") << QStringLiteral("_x004_ _xZZZZ_ _x0041 x0041_");
    // Characters XML 1.0 does not allow made the whole sheet unreadable.
    QTest::newRow("U+FFFE") << QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b");
    QTest::newRow("U+FFFF") << QString(QChar(0xFFFF));
    QTest::newRow("controles") << QStringLiteral("a\x01b\x1f\x0bc\x7f");
    QTest::newRow("tabulacao") << QStringLiteral("a\tb");
    QTest::newRow("emoji") << QStringLiteral("\U0001F600 ok");
}

// Each text comes back exactly as Excel reads it.
void TstExportacao::planilhaTextoComoOExcelLe()
{
    QFETCH(QString, texto);
    Grade g;
    // The row after the odd text shows that the sheet can still be read past it.
    preencherTal(g, {{"obs", "n"}, {texto, "1"}, {QStringLiteral("depois"), "2"}});
    const QString arquivo = m_tmp.filePath(QStringLiteral("escape.xlsx"));
    FakeProgresso progresso;
    const CLNegOffice::Resultado r = CLNegOffice().exportGridToExcel(g, arquivo, progresso);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QString erro;
    const QJsonArray planilhas = lerXlsx(arquivo, &erro);
    QVERIFY2(!planilhas.isEmpty(), qPrintable(erro));
    QCOMPARE(celula(planilhas, 0, 1, 0)["v"].toString(), texto);
    QCOMPARE(celula(planilhas, 0, 2, 0)["v"].toString(), QStringLiteral("depois"));
}

// In the row with escapes, "_x0041_" is written with its first underscore as seven characters, 13
// in all. 2,520 of them take 32,760 of the 32,767 allowed, and the seven left hold one more
// underscore: 2,520 x 7 + 1 = 17,641 units kept.
void TstExportacao::planilhaCortaCelulaLonga_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("unidades"); // UTF-16 units kept
    QTest::addColumn<bool>("cortada");
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("40000 letras") << QString(40000, QLatin1Char('x')) << CLNegOffice::kCaracteresCelula << true;
    // The limit counts UTF-16 units: 20,000 emoji are 40,000 of them, and a
    // pair is never split.
    QTest::newRow("20000 emoji") << emoji.repeated(20000) << 32766 << true;
    // 16,383 pairs and one letter are exactly 32,767 units, so nothing is cut. In the row above,
    // one unit more than 32,766 would be half of the next pair.
    QTest::newRow("no limite com emoji") << emoji.repeated(16383) + QLatin1Char('x') << 32767 << false;
    // The library caps what it is handed at the same number, and an escaped
    // underscore is seven of its characters: 2,520 whole texts and one more
    // underscore fit.
    QTest::newRow("escapes no limite da biblioteca") << QStringLiteral("_x0041_").repeated(4681) << 17641 << true;
    QTest::newRow("controles contam como um") << QString(32767, QChar(1)) << 32767 << false;
}

void TstExportacao::planilhaCortaCelulaLonga()
{
    QFETCH(QString, texto);
    QFETCH(int, unidades);
    QFETCH(bool, cortada);
    Grade g;
    preencherTal(g, {{"obs"}, {texto}, {QStringLiteral("ok")}});
    const QString arquivo = m_tmp.filePath(QStringLiteral("longa.xlsx"));
    FakeProgresso progresso;
    const CLNegOffice::Resultado r = CLNegOffice().exportGridToExcel(g, arquivo, progresso);
    QVERIFY2(r.ok, qPrintable(r.erro));
    // Counts cells, not characters: one long cell in the table gives 1, and a text right at the
    // limit gives 0.
    QCOMPARE(r.celulasCortadas, cortada ? 1 : 0);
    QString erro;
    const QJsonArray planilhas = lerXlsx(arquivo, &erro);
    QVERIFY2(!planilhas.isEmpty(), qPrintable(erro));
    const QString lido = celula(planilhas, 0, 1, 0)["v"].toString();
    QCOMPARE(lido.size(), unidades);
    QCOMPARE(lido, texto.left(unidades));
    // The cell after the long one must be unaffected by the cut.
    QCOMPARE(celula(planilhas, 0, 2, 0)["v"].toString(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TstExportacao)
#include "tst_exportacao.moc"
