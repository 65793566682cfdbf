/*
 * Drives Grade, a table of text cells, and checks what it reads back after resizes, whole-row
 * writes, moves, deletions and repeated rewrites. Row 0 is the title row, and the cell calls take
 * the column before the row. Each test builds its own Grade, so they share no state and do not
 * depend on order. The larger tables are there to make the storage arena compact and the row index
 * follow.
 */
#include "support/gradeteste.h"
#include "table/grade.h"

#include <QTest>

#include <string>
#include <vector>

// Qt Test runs the private slots as tests. A slot ending in _data fills the rows for the slot of
// the same name without the suffix, so the two names must stay paired.
class TstGrade : public QObject {
    Q_OBJECT
private slots:
    void contagensNuncaAbaixoDeUm();
    void linhaAtribuidaPorInteiro();
    void encolherDescartaCelulas();
    void moverLinhaEColuna_data();
    void moverLinhaEColuna();
    void excluirLinhaEColuna();
    void excluirColunaDeTabelaLonga_data();
    void excluirColunaDeTabelaLonga();
    void linhaDeTitulosNaoViraAtual();
    void textoEmBranco();
    void reescritasCompactam();
    void celulasDeLinhaLarga();
};

void TstGrade::contagensNuncaAbaixoDeUm()
{
    Grade g;
    QCOMPARE(g.colCount(), 1);
    QCOMPARE(g.rowCount(), 2);
    // Counts below one are raised to 1, not refused, so the title row and one column remain.
    g.setRowCount(0);
    g.setColCount(-3);
    QCOMPARE(g.rowCount(), 1);
    QCOMPARE(g.colCount(), 1);
}

void TstGrade::linhaAtribuidaPorInteiro()
{
    Grade g(3, 3);
    // Four values for three columns: the fourth is dropped. The shorter list further down blanks
    // the cells it does not reach.
    g.setLinha(1, {QStringLiteral("a"), QStringLiteral("ção"), QStringLiteral("c"), QStringLiteral("extra")});
    QCOMPARE(g.linha(1), (QStringList{"a", "ção", "c"}));
    g.setLinha(1, {QStringLiteral("x")});
    QCOMPARE(g.linha(1), (QStringList{"x", "", ""}));
    g.setCelula(2, 2, QStringLiteral("z"));
    QCOMPARE(g.celula(2, 2), QStringLiteral("z"));
    QCOMPARE(g.celula(0, 2), QString());
    // Reading outside the table gives an empty string.
    QCOMPARE(g.celula(5, 9), QString());
}

void TstGrade::encolherDescartaCelulas()
{
    Grade g(3, 3);
    g.setLinha(2, {"a", "b", "c"});
    // Both cuts must really discard text: growing back to 3 by 3 has to show blanks, not the old b
    // and c.
    g.setColCount(1);
    g.setRowCount(2);
    g.setColCount(3);
    g.setRowCount(3);
    QCOMPARE(g.linha(2), (QStringList{"", "", ""}));
    QCOMPARE(g.celula(1, 1), QString());
}

void TstGrade::moverLinhaEColuna_data()
{
    QTest::addColumn<bool>("linhas");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("para");
    QTest::addColumn<QString>("esperado");
    // The target is the final position: moving row 1 of ABCD to 3 gives BCAD. Rows start at 1 here
    // because row 0 holds the titles; columns start at 0.
    QTest::newRow("linha para baixo") << true << 1 << 3 << "BCAD";
    QTest::newRow("linha para cima") << true << 3 << 1 << "CABD";
    QTest::newRow("coluna para a direita") << false << 0 << 2 << "BCAD";
    QTest::newRow("coluna para a esquerda") << false << 3 << 0 << "DABC";
}

void TstGrade::moverLinhaEColuna()
{
    QFETCH(bool, linhas);
    QFETCH(int, de);
    QFETCH(int, para);
    QFETCH(QString, esperado);
    Grade g(4, 5);
    // The filler at index 0 lines the letters up with the row numbers, so row 1 gets A.
    const QString letras = QStringLiteral("?ABCD");
    for (int i = 0; i < 4; ++i) {
        if (linhas)
            g.setLinha(i + 1, {QString(letras[i + 1])});
        else
            g.setCelula(i, 1, QString(letras[i + 1]));
    }
    // A column must carry its width along when it moves; the row cases do not check it.
    g.setLargura(de, 123);
    QVERIFY(linhas ? g.moverLinha(de, para) : g.moverColuna(de, para));
    QString obtido;
    for (int i = 0; i < 4; ++i)
        obtido += linhas ? g.celula(0, i + 1) : g.celula(i, 1);
    QCOMPARE(obtido, esperado);
    if (!linhas)
        QCOMPARE(g.largura(para), 123);
    QVERIFY(!(linhas ? g.moverLinha(0, 9) : g.moverColuna(-1, 0)));
}

void TstGrade::excluirLinhaEColuna()
{
    Grade g(3, 4);
    for (int r = 0; r < 4; ++r)
        g.setLinha(r, {QString::number(r) + "a", QString::number(r) + "b", QString::number(r) + "c"});
    QVERIFY(g.excluirLinha(1));
    QCOMPARE(g.rowCount(), 3);
    QCOMPARE(g.celula(0, 1), QStringLiteral("2a"));
    QVERIFY(g.excluirColuna(0));
    QCOMPARE(g.colCount(), 2);
    // Row 2 was row 3 before the deletion, hence 3b and 3c once column 0 is gone.
    QCOMPARE(g.linha(2), (QStringList{"3b", "3c"}));
    QVERIFY(!g.excluirColuna(5));
}

void TstGrade::excluirColunaDeTabelaLonga_data()
{
    QTest::addColumn<int>("coluna");
    // Long enough to be rewritten in pieces; short rows hold column 0 only.
    QTest::newRow("primeira") << 0;
    QTest::newRow("do meio") << 2;
    QTest::newRow("última") << 3;
}

void TstGrade::excluirColunaDeTabelaLonga()
{
    QFETCH(int, coluna);
    Grade g;
    preencherVariada(g, 130000, 4, true);
    // Keeps its own copies of the surviving cells, skipping the doomed column so indexes match
    // afterwards: with column 2 deleted, old column 3 sits at index 2.
    std::vector<std::vector<std::string>> antes(size_t(g.rowCount()));
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            if (c != coluna)
                antes[size_t(r)].emplace_back(g.celulaUtf8(c, r));
    QVERIFY(g.excluirColuna(coluna));
    QCOMPARE(g.colCount(), 3);
    QCOMPARE(g.rowCount(), 130001);
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (g.celulaUtf8(c, r) != antes[size_t(r)][size_t(c)])
                QFAIL(qPrintable(QStringLiteral("linha %1, coluna %2: \"%3\"").arg(r).arg(c).arg(g.celula(c, r))));
    // The arena holds the live records only, and takes later edits.
    // (each piece leaves at most one block of 4 MiB part filled)
    QVERIFY2(g.bytesArmazenados() <= g.bytesTabela() + (size_t(9) << 20),
             qPrintable(QStringLiteral("%1 de %2").arg(g.bytesArmazenados()).arg(g.bytesTabela())));
    g.setCelula(1, 5, QStringLiteral("novo"));
    QCOMPARE(g.celula(1, 5), QStringLiteral("novo"));
    // Editing one cell after the rewrite must leave its neighbour in the row intact.
    QCOMPARE(g.celulaUtf8(0, 5), antes[5][0]);
}

void TstGrade::linhaDeTitulosNaoViraAtual()
{
    Grade g(2, 3);
    QVERIFY(!g.setCelulaAtual(0, 0));
    QVERIFY(g.setCelulaAtual(1, 2));
    QCOMPARE(g.selecao(), (Selecao{1, 2, 1, 2}));
    // Shrinking to two rows removes row 2, so the current row is pulled back to 1, the last one
    // left.
    g.setRowCount(2);
    QCOMPARE(g.row(), 1);
}

void TstGrade::textoEmBranco()
{
    Grade g(2, 2);
    // Spaces, tabs and control characters count as blank, but the no-break space set below does
    // not. Row text ends every cell with CR LF, the last one included.
    g.setLinha(1, {QStringLiteral(" \t"), QStringLiteral("\x01")});
    QVERIFY(g.linhaEmBranco(1));
    QCOMPARE(g.textoLinha(1), QStringLiteral(" \t\r\n\x01\r\n"));
    g.setCelula(1, 1, QStringLiteral("\u00a0"));
    QVERIFY(!g.linhaEmBranco(1));
    QVERIFY(!g.colunaEmBranco(1));
    QVERIFY(g.colunaEmBranco(0));
}

void TstGrade::reescritasCompactam()
{
    Grade g(2, 1001);
    const QString longo(200, QLatin1Char('x'));
    for (int volta = 0; volta < 200; ++volta)
        for (int r = 1; r <= 1000; ++r)
            g.setCelula(volta % 2, r, longo + QString::number(volta));
    // 200 rewrites of 1000 rows would hold ~40 MB without reclaiming.
    QVERIFY2(g.bytesArmazenados() < (size_t(24) << 20), qPrintable(QString::number(g.bytesArmazenados())));
    // Passes alternate columns, so column 1 keeps the text of pass 199 and column 0 that of pass
    // 198.
    QCOMPARE(g.celula(1, 500), longo + QString::number(199));
    QCOMPARE(g.celula(0, 500), longo + QString::number(198));
}

// A cell read from a row of a hundred thousand cells goes through the
// row's index; the index follows every rewrite, move and compaction.
void TstGrade::celulasDeLinhaLarga()
{
    constexpr int kColunas = 150000;
    Grade g(kColunas, 3);
    // Lengths vary with the column, so a cell's place cannot be worked out from its number: column
    // 9 of row 1 in pass 0 is "0.1.vv9".
    auto valor = [](int volta, int linha, int c) {
        return QStringLiteral("%1.%2.%3").arg(volta).arg(linha).arg(QString(c % 7, QLatin1Char('v')) + QString::number(c));
    };
    // Returns the mismatch as text because a QCOMPARE failure would leave just the lambda, not the
    // test. Columns are visited out of order and the rows alternate, so reads keep switching rows.
    auto conferir = [&](int volta) {
        for (const int c : {149999, 0, 4095, 4096, 70000, 8191, 149998, 123457})
            for (const int r : {1, 2})
                if (g.celula(c, r) != valor(volta, r, c))
                    return QStringLiteral("volta %1, linha %2, coluna %3: %4").arg(volta).arg(r).arg(c).arg(g.celula(c, r));
        return QString();
    };
    for (int volta = 0; volta < 40; ++volta) {
        for (const int r : {1, 2}) {
            QStringList linha;
            linha.reserve(kColunas);
            for (int c = 0; c < kColunas; ++c)
                linha << valor(volta, r, c);
            g.setLinha(r, linha);
        }
        // Dozens of megabytes rewritten: the arena is compacted on the way.
        const QString erro = conferir(volta);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
    }
    // Replaces "39.1.140000" with a shorter text; the next cell must still be found.
    g.setCelula(140000, 1, QStringLiteral("novo"));
    QCOMPARE(g.celula(140000, 1), QStringLiteral("novo"));
    QCOMPARE(g.celula(140001, 1), valor(39, 1, 140001));
    QVERIFY(g.excluirColuna(0));
    QCOMPARE(g.celula(139999, 1), QStringLiteral("novo"));
    QCOMPARE(g.celula(149998, 2), valor(39, 2, 149999));

    // A compaction may put another record where the one last read was: two
    // rows of the same size, the second read, the first deleted, then the
    // arena compacted with a row of other cell sizes in that place.
    Grade h(kColunas, 4);
    // Cell lengths depend on tamanho and not on the letter, so the a and b rows have equal sizes.
    // With tamanho 3, column 140000 holds five letters and a digit; with 1, it holds one letter
    // and a digit.
    auto linha = [&](int tamanho, QChar letra) {
        QStringList l;
        l.reserve(kColunas);
        for (int c = 0; c < kColunas; ++c)
            l << QString((c * 7 + tamanho) % 11 + tamanho, letra) + QString::number(c % 10);
        return l;
    };
    h.setLinha(1, linha(3, u'a'));
    h.setLinha(2, linha(3, u'b'));
    // Makes row 2 the last one read. No cell is read again until the loop has compacted the arena,
    // so keep it that way.
    QCOMPARE(h.celula(140000, 2), linha(3, u'b')[140000]);
    QVERIFY(h.excluirLinha(1));
    const QStringList outra = linha(1, u'c') + QStringList{QString(2 * kColunas, u'd')};
    bool compactou = false;
    // Rewriting the same row piles up discarded records; a drop in stored bytes shows that a
    // compaction ran. The test fails if 60 passes bring none.
    for (int volta = 0; volta < 60 && !compactou; ++volta) {
        const size_t antes = h.bytesArmazenados();
        h.setLinha(2, outra);
        compactou = h.bytesArmazenados() < antes;
    }
    QVERIFY(compactou);
    QCOMPARE(h.celula(140000, 2), outra[140000]);
    // The b row moved up to row 1 with the deletion and must survive the compaction.
    QCOMPARE(h.celula(140000, 1), linha(3, u'b')[140000]);
}

// Runs without a GUI application. The moc include has to stay below, since the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TstGrade)
#include "tst_grade.moc"
