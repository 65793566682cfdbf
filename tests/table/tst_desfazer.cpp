/*
 * Checks that undoing and redoing table changes gives back exactly the earlier or later table. A
 * test fills a Grade, attaches a Desfazer to it, makes changes, and compares cells or whole
 * snapshots after stepping back or forth. The Desfazer is created after the filling, so the
 * starting list is not itself a step that can be undone. The kinds of change come from one shared
 * list, casos(), which feeds the single-step tests and the long sequences alike, so a case added
 * there must work in both. Other tests cover the byte budget, edits outside a named step, pauses
 * and refusals.
 */
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "support/gradeteste.h"
#include "table/clneggrid.h"
#include "table/desfazer.h"
#include "whatsapp/telefones.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Everything undo must bring back: shape, cells, widths, cursor.
struct Retrato {
    // One string per row, cells joined by "|", with the titles as row 0. The lengths of this list
    // and of larguras stand for the row and column counts, so a change of shape alone makes two
    // snapshots differ.
    QStringList linhas;
    QList<int> larguras;
    int col = 0;
    int row = 0;
    bool operator==(const Retrato&) const = default;
};

Retrato retratar(const Grade& g)
{
    Retrato r;
    for (int row = 0; row < g.rowCount(); ++row)
        r.linhas << g.linha(row).join(QLatin1Char('|'));
    for (int c = 0; c < g.colCount(); ++c)
        r.larguras << g.largura(c);
    r.col = g.col();
    r.row = g.row();
    return r;
}

// Returns a heap copy made by qstrdup, which QTest frees with delete[] after printing a failure; a
// pointer into the temporary byte array would dangle.
char* paraTexto(const Retrato& r)
{
    QStringList larguras;
    for (int l : r.larguras)
        larguras << QString::number(l);
    return qstrdup(QStringLiteral("[%1] larguras %2 cursor %3,%4")
                       .arg(r.linhas.join(QStringLiteral(" / ")), larguras.join(QLatin1Char(',')))
                       .arg(r.col)
                       .arg(r.row)
                       .toUtf8()
                       .constData());
}

// Column 1 holds a full number with 55, one without it, a punctuated one with eight digits after
// the area code, and two texts that are no phone numbers, so the phone tools find something to
// change. Tests address these rows by index: adding or reordering rows shifts the cells they
// expect.
const QStringList kLista = {
    QStringLiteral("nome|whatsapp|cidade"),
    QStringLiteral("Ana|5511987654321|São Paulo"),
    QStringLiteral("Bia|12345|Recife"),
    QStringLiteral("Caio|(11) 8765-4321|"),
    QStringLiteral("Duda|não tem|Natal"),
    QStringLiteral("Edu|11987654321|Belém"),
};

using Mudanca = std::function<void(Grade&, CLNegGrid&)>;

// The name is more than a label: the sequence tests look for "zerar", "mero" and "gito" in it to
// treat some cases differently, so renaming a case can change what they do.
struct Caso {
    const char* nome;
    Mudanca mudar;
};

// Set by initTestCase() and read by a lambda in casos() when it runs, not when the list is built,
// so the list may be built first.
QString g_pasta;

// Built once, on first use, and kept for the whole run, so the references and name pointers handed
// out stay valid. Order matters in the sequence tests, where a case works on the table the
// previous one left.
const std::vector<Caso>& casos()
{
    static const std::vector<Caso> c = {
        {"célula editada", [](Grade& g, CLNegGrid&) { g.setCelula(2, 3, QStringLiteral("Curitiba")); }},
        {"título renomeado", [](Grade& g, CLNegGrid& n) { n.colunaSetName(g, 0, QStringLiteral("contato")); }},
        {"colar linhas",
         [](Grade& g, CLNegGrid& n) { n.executarColar(g, QStringLiteral("Fia;5521999990000;Rio;extra\nGil;;;\n")); }},
        {"excluir linhas",
         [](Grade& g, CLNegGrid& n) {
             // Selecao takes left, top, right and bottom, both ends included: here whole rows 2 to
             // 4, which are Bia, Caio and Duda in a fresh kLista.
             g.setSelecao(Selecao{0, 2, g.colCount() - 1, 4});
             n.deletarLinhasSelecionados(g);
         }},
        {"excluir todas as linhas",
         [](Grade& g, CLNegGrid& n) {
             n.selecionarTudo(g);
             n.deletarConteudoSelecionado(g);
         }},
        {"esvaziar seleção",
         [](Grade& g, CLNegGrid& n) {
             g.setSelecao(Selecao{1, 1, 2, 3});
             n.deletarConteudoSelecionado(g);
         }},
        {"excluir coluna", [](Grade& g, CLNegGrid& n) { n.colunaExcluir(g, 1); }},
        {"nova coluna e nova linha",
         [](Grade& g, CLNegGrid& n) {
             // A fresh list has columns 0 to 2, so the cell written below in column 3 needs the
             // new column first.
             n.novaColuna(g);
             n.novalinha(g, true);
             g.setCelula(3, g.rowCount() - 1, QStringLiteral("x"));
         }},
        {"formatar número",
         [](Grade& g, CLNegGrid& n) {
             n.selecionarTudo(g);
             formatarNumero(g, n);
         }},
        {"deixar só números",
         [](Grade& g, CLNegGrid& n) {
             n.selecionarTudo(g);
             deixarSoNumeros(g, n);
         }},
        {"adicionar dígito 9",
         [](Grade& g, CLNegGrid& n) {
             n.selecionarTudo(g);
             adicionarDigito9(g, n);
         }},
        {"ordenar", [](Grade& g, CLNegGrid& n) { n.SortStringGrid(g, 1, false); }},
        {"mover coluna e linha",
         [](Grade& g, CLNegGrid& n) {
             n.colunaMover(g, 2, 0);
             n.linhaMover(g, 1, 4);
         }},
        {"extração",
         [](Grade& g, CLNegGrid& n) {
             n.registroAdicionar(g, {QStringLiteral("whatsapp=5511911112222"), QStringLiteral("origem=grupo"),
                                     QStringLiteral("cadastro=21/12/2026")},
                                 QStringLiteral("whatsapp"));
             n.registroAdicionar(g, {QStringLiteral("whatsapp=5511933334444"), QStringLiteral("nome=Ivo")},
                                 QStringLiteral("whatsapp"));
             n.colunaMoverPeloNome(g, QStringLiteral("cadastro"), 0);
             n.colunaMoverPeloNome(g, QStringLiteral("nome"), 1);
             n.colunaMoverPeloNome(g, QStringLiteral("whatsapp"), 2);
             n.AutoSizeGrid(g);
         }},
        {"abrir anexando",
         [](Grade& g, CLNegGrid& n) {
             const QString arq = g_pasta + QStringLiteral("/lista.txt");
             QFile f(arq);
             if (f.open(QIODevice::WriteOnly))
                 f.write("Jo;5511900001111;Rio;a;b;c\nLu;;Maceió\n");
             // Closing writes out what QFile still buffers; otherwise the call below could find
             // the file without its rows. The first row has six fields against the three columns
             // of a fresh list.
             f.close();
             n.abrirCSVTurbo(g, arq, QString());
         }},
        {"primeira linha vira títulos", [](Grade& g, CLNegGrid& n) { n.setColunaPrimeiraLinha(g); }},
        {"colunas em branco",
         [](Grade& g, CLNegGrid& n) {
             // A fresh list grows by columns 3 and 4. Column 3 stays blank from top to bottom,
             // while column 4 gets one cell but no title.
             g.setColCount(5);
             g.setCelula(4, 2, QStringLiteral("x"));
             n.eliminarColunasEmBranco(g);
             n.NomearColunasVazias(g);
         }},
        {"menos colunas", [](Grade& g, CLNegGrid&) { g.setColCount(1); }},
        {"zerar", [](Grade& g, CLNegGrid& n) { n.zerarGrid(g); }},
    };
    return c;
}

} // namespace

namespace QTest {
// Must be declared before the first QCOMPARE of two Retrato uses it. With it, a failed comparison
// prints both tables.
template <> char* toString(const Retrato& r) { return paraTexto(r); }
} // namespace QTest

class TstDesfazer : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    FakeProgresso* m_prog = nullptr;
    FakeMensagens* m_msgs = nullptr;

private slots:
    void initTestCase() { g_pasta = m_tmp.path(); }
    // QTest runs init() and cleanup() around each test function and each data row, so an answer
    // given to one FakeMensagens cannot reach the next row.
    void init()
    {
        m_prog = new FakeProgresso;
        m_msgs = new FakeMensagens;
    }
    void cleanup()
    {
        delete m_msgs;
        delete m_prog;
    }

    void cadaMudanca_data()
    {
        QTest::addColumn<int>("caso");
        for (size_t i = 0; i < casos().size(); ++i)
            QTest::newRow(casos()[i].nome) << int(i);
    }
    // One step of each kind of change is undone to the very table before it.
    void cadaMudanca()
    {
        QFETCH(int, caso);
        Grade g;
        CLNegGrid neg;
        preencher(g, kLista);
        // A width of its own and a cursor away from the first cell give the undo something to
        // restore besides text.
        g.setLargura(1, 150);
        g.setCelulaAtual(1, 2);
        Desfazer d(g);
        const Retrato antes = retratar(g);
        {
            Desfazer::Passo passo(d, QStringLiteral("passo"));
            casos()[size_t(caso)].mudar(g, neg);
        }
        // Guards the test itself: a case that left the table alone would pass the comparison after
        // the undo without proving anything. A moved cursor alone is not enough.
        QVERIFY2(retratar(g).linhas != antes.linhas || retratar(g).larguras != antes.larguras,
                 "the change changed nothing");
        QVERIFY(d.ultimo().alterou);
        QVERIFY(d.ultimo().desfazivel);
        QCOMPARE(d.passos(), 1);
        QCOMPARE(d.nomeProximo(), QStringLiteral("passo"));
        QVERIFY(d.desfazer());
        QCOMPARE(retratar(g), antes);
        QVERIFY(!d.podeDesfazer());
        QVERIFY(!d.desfazer());
    }

    // Many steps of every kind, then each undone in turn, newest first.
    void passosEmSequencia()
    {
        Grade g;
        CLNegGrid neg;
        preencher(g, kLista);
        Desfazer d(g);
        QList<Retrato> antes;
        // The second round begins with the single column that "menos colunas" leaves, so the same
        // cases meet a very different table and some may find nothing to change.
        for (int volta = 0; volta < 2; ++volta)
            for (const Caso& c : casos()) {
                if (QByteArray(c.nome) == "zerar")
                    continue;
                // The phone tools ask for the column once "whatsapp" is gone.
                if (QByteArray(c.nome).contains("mero") || QByteArray(c.nome).contains("gito"))
                    if (neg.colunabyNameGetIndice(g, QStringLiteral("whatsapp")) < 0)
                        m_msgs->responder(0);
                // Taken before the step and withdrawn below if the step is not kept, so this list
                // matches the history one to one.
                antes << retratar(g);
                {
                    Desfazer::Passo passo(d, QString::fromUtf8(c.nome));
                    c.mudar(g, neg);
                }
                // A step that changed nothing is not kept.
                if (!d.ultimo().alterou)
                    antes.removeLast();
            }
        // Eighteen cases run per round, 36 in both, so 20 kept steps cannot come from one round
        // alone. The floor keeps the loop below from passing on a nearly empty history.
        QVERIFY(antes.size() >= 20);
        QCOMPARE(d.passos(), antes.size());
        while (!antes.isEmpty()) {
            QVERIFY(d.desfazer());
            QCOMPARE(retratar(g), antes.takeLast());
        }
        QVERIFY(!d.podeDesfazer());
    }

    // Changes made outside any step are recorded too, one step per turn
    // of the event loop.
    void semPassoExplicito()
    {
        Grade g;
        preencher(g, kLista);
        Desfazer d(g);
        const Retrato inicio = retratar(g);
        g.setCelula(0, 1, QStringLiteral("A"));
        g.setCelula(0, 2, QStringLiteral("B"));
        // Ends the turn that holds the first two edits; without it the third would join their
        // step.
        QCoreApplication::processEvents();
        const Retrato meio = retratar(g);
        g.setCelula(0, 3, QStringLiteral("C"));
        QCOMPARE(d.passos(), 2);
        QVERIFY(d.desfazer());
        QCOMPARE(retratar(g), meio);
        QVERIFY(d.desfazer());
        QCOMPARE(retratar(g), inicio);
    }

    void celulasEsvaziadasContadas()
    {
        Grade g;
        CLNegGrid neg;
        preencher(g, kLista);
        Desfazer d(g);
        neg.selecionarTudo(g);
        {
            Desfazer::Passo passo(d, QStringLiteral("Formatar número"));
            formatarNumero(g, neg);
        }
        // "12345" and "não tem" are not phone numbers.
        QCOMPARE(d.ultimo().esvaziadas, 2);
        QCOMPARE(g.celula(1, 2), QString());
        QVERIFY(d.desfazer());
        QCOMPARE(g.celula(1, 2), QStringLiteral("12345"));
        QCOMPARE(g.celula(1, 4), QStringLiteral("não tem"));
    }

    // A step that outgrows the budget cannot be undone, and neither can the
    // ones before it: they are dropped, never applied to the wrong table.
    void passoMaiorQueOOrcamento()
    {
        Grade g;
        CLNegGrid neg;
        g.setColCount(2);
        g.setRowCount(3001);
        g.setLinha(0, {QStringLiteral("nome"), QStringLiteral("whatsapp")});
        // For r = 1 this is "55119" followed by 1 padded to eight digits, "5511900000001", which
        // the formatting below turns into "+55 (11) 90000-0001".
        for (int r = 1; r <= 3000; ++r)
            g.setLinha(r, {QStringLiteral("nome %1").arg(r), QStringLiteral("55119%1").arg(r, 8, 10, QLatin1Char('0'))});
        Desfazer d(g);
        {
            Desfazer::Passo passo(d, QStringLiteral("pequeno"));
            g.setCelula(0, 1, QStringLiteral("Ana"));
        }
        // The budget drops once the small step is in the history, so podeDesfazer() below also
        // tells whether that earlier step went together with the big one.
        d.definirOrcamento(16 * 1024);
        const Selecao tudo{0, 1, 1, 3000};
        // The cost can be asked before anything changes: two columns by 3,000 rows are 6,000 cells
        // and too many, while ten cells of one column fit.
        QVERIFY(!d.cabe(d.custoCelulas(tudo)));
        QVERIFY(d.cabe(d.custoCelulas(Selecao{1, 1, 1, 10})));
        neg.selecionarTudo(g);
        {
            Desfazer::Passo passo(d, QStringLiteral("grande"));
            formatarNumero(g, neg);
        }
        // The change itself goes through; what is given up is the way back.
        QVERIFY(d.ultimo().alterou);
        QVERIFY(!d.ultimo().desfazivel);
        QVERIFY(!d.podeDesfazer());
        QVERIFY(d.bytes() <= 16 * 1024);
        QCOMPARE(g.celula(1, 1), QStringLiteral("+55 (11) 90000-0001"));
    }

    // Old steps make room for new ones within the budget.
    void orcamentoDescartaOsMaisAntigos()
    {
        Grade g;
        g.setColCount(1);
        g.setRowCount(2001);
        Desfazer d(g);
        d.definirOrcamento(256 * 1024);
        for (int passo = 0; passo < 30; ++passo) {
            Desfazer::Passo p(d, QStringLiteral("passo"));
            // A step rewrites all 2,000 data cells with its own number, so a cell tells which step
            // the table stands at.
            for (int r = 1; r <= 2000; ++r)
                g.setCelula(0, r, QStringLiteral("valor %1 do passo %2").arg(r).arg(passo));
        }
        QVERIFY(d.bytes() <= 256 * 1024);
        QVERIFY(d.passos() >= 1);
        QVERIFY(d.passos() < 30);
        const int passos = d.passos();
        for (int i = 0; i < passos; ++i)
            QVERIFY(d.desfazer());
        // Steps are numbered 0 to 29. If 5 were kept, undoing them would leave the text of step
        // 24, which is 29 - 5.
        QCOMPARE(g.celula(0, 7), QStringLiteral("valor 7 do passo %1").arg(29 - passos));
    }

    // Changes made under a Pausa are not recorded, so the older steps no longer fit the table and
    // have to go. The edit before it could be undone although no Passo named it.
    void pausaEsqueceOHistorico()
    {
        Grade g;
        CLNegGrid neg;
        preencher(g, kLista);
        Desfazer d(g);
        g.setCelula(0, 1, QStringLiteral("A"));
        QVERIFY(d.podeDesfazer());
        {
            Desfazer::Pausa pausa(d);
            neg.zerarGrid(g);
        }
        QVERIFY(!d.podeDesfazer());
        QCOMPARE(g.colCount(), 1);
    }

    void refazerCadaMudanca_data() { cadaMudanca_data(); }
    // Redo brings each kind of change back exactly, cursor included, and
    // undoing it again returns to the table before it.
    void refazerCadaMudanca()
    {
        QFETCH(int, caso);
        Grade g;
        CLNegGrid neg;
        preencher(g, kLista);
        g.setLargura(1, 150);
        g.setCelulaAtual(1, 2);
        Desfazer d(g);
        const Retrato antes = retratar(g);
        {
            Desfazer::Passo passo(d, QStringLiteral("passo"));
            casos()[size_t(caso)].mudar(g, neg);
        }
        const Retrato depois = retratar(g);
        QVERIFY(!d.podeRefazer());
        QVERIFY(!d.refazer());
        QVERIFY(d.desfazer());
        QCOMPARE(retratar(g), antes);
        QVERIFY(d.podeRefazer());
        QCOMPARE(d.nomeProximoRefazer(), QStringLiteral("passo"));
        QVERIFY(d.refazer());
        QCOMPARE(retratar(g), depois);
        QVERIFY(!d.podeRefazer());
        // The redone step is back in the history. The second round trip below shows that going one
        // way does not use up what the other way needs.
        QCOMPARE(d.passos(), 1);
        QVERIFY(d.desfazer());
        QCOMPARE(retratar(g), antes);
        QVERIFY(d.refazer());
        QCOMPARE(retratar(g), depois);
    }

    // Every kind of step undone to the start, redone to the end, undone
    // half-way again: each table on the way is the one it was.
    void refazerEmSequencia()
    {
        Grade g;
        CLNegGrid neg;
        preencher(g, kLista);
        Desfazer d(g);
        // Entry k is the table after k kept steps and entry 0 is the start, hence one more state
        // than steps.
        QList<Retrato> estados{retratar(g)};
        for (const Caso& c : casos()) {
            if (QByteArray(c.nome) == "zerar")
                continue;
            if (QByteArray(c.nome).contains("mero") || QByteArray(c.nome).contains("gito"))
                if (neg.colunabyNameGetIndice(g, QStringLiteral("whatsapp")) < 0)
                    m_msgs->responder(0);
            {
                Desfazer::Passo passo(d, QString::fromUtf8(c.nome));
                c.mudar(g, neg);
            }
            if (d.ultimo().alterou)
                estados << retratar(g);
        }
        const int n = int(estados.size()) - 1;
        QCOMPARE(d.passos(), n);
        for (int k = n - 1; k >= 0; --k) {
            QVERIFY(d.desfazer());
            QCOMPARE(retratar(g), estados[k]);
        }
        QCOMPARE(d.passosRefazer(), n);
        for (int k = 1; k <= n; ++k) {
            QVERIFY(d.refazer());
            QCOMPARE(retratar(g), estados[k]);
        }
        QVERIFY(!d.podeRefazer());
        // With n = 18 this undoes nine steps, down to entry 9, and leaves steps on both sides.
        for (int k = n - 1; k >= n / 2; --k) {
            QVERIFY(d.desfazer());
            QCOMPARE(retratar(g), estados[k]);
        }
    }

    // What may follow an undo, and whether the undone steps survive it.
    void refazerDepoisDe_data()
    {
        QTest::addColumn<QString>("depois");
        QTest::addColumn<bool>("fica");
        QTest::newRow("nova edição") << "edição" << false;
        QTest::newRow("novo passo") << "passo" << false;
        QTest::newRow("passo que nada muda") << "passo vazio" << true;
        QTest::newRow("só largura") << "largura" << true;
        QTest::newRow("pausa") << "pausa" << false;
        QTest::newRow("outro desfazer") << "desfazer" << true;
    }
    void refazerDepoisDe()
    {
        QFETCH(QString, depois);
        QFETCH(bool, fica);
        Grade g;
        preencher(g, kLista);
        Desfazer d(g);
        {
            Desfazer::Passo p(d, QStringLiteral("um"));
            g.setCelula(0, 1, QStringLiteral("A"));
        }
        {
            Desfazer::Passo p(d, QStringLiteral("dois"));
            g.setCelula(0, 2, QStringLiteral("B"));
        }
        QVERIFY(d.desfazer());
        if (depois == u"edição") {
            g.setCelula(2, 3, QStringLiteral("Curitiba"));
        } else if (depois == u"passo") {
            Desfazer::Passo p(d, QStringLiteral("três"));
            g.setCelula(2, 3, QStringLiteral("Curitiba"));
        } else if (depois == u"passo vazio") {
            Desfazer::Passo p(d, QStringLiteral("três"));
            // The cell already holds "A" from the first step, so nothing changes here and the
            // undone step must survive.
            g.setCelula(0, 1, QStringLiteral("A"));
        } else if (depois == u"largura") {
            g.setLargura(0, 321);
        } else if (depois == u"pausa") {
            // Opening and closing a pause is enough to clear the redo side, even with no change
            // inside it.
            Desfazer::Pausa p(d);
        } else {
            QVERIFY(d.desfazer());
        }
        QCOMPARE(d.podeRefazer(), fica);
        if (!fica) {
            const Retrato r = retratar(g);
            QVERIFY(!d.refazer());
            QCOMPARE(retratar(g), r);
            return;
        }
        // Redoes until nothing is left: one step after an empty step or a width change, two after
        // a second undo.
        while (d.refazer()) {
        }
        QCOMPARE(g.celula(0, 1), QStringLiteral("A"));
        QCOMPARE(g.celula(0, 2), QStringLiteral("B"));
    }

    // Undone steps and the history share one budget: undoing big steps
    // keeps the total within it, dropping what is furthest away.
    void refazerNoOrcamento()
    {
        Grade g;
        g.setColCount(1);
        g.setRowCount(2001);
        Desfazer d(g);
        d.definirOrcamento(256 * 1024);
        for (int passo = 0; passo < 30; ++passo) {
            Desfazer::Passo p(d, QStringLiteral("passo"));
            for (int r = 1; r <= 2000; ++r)
                g.setCelula(0, r, QStringLiteral("valor %1 do passo %2").arg(r).arg(passo));
        }
        const int passos = d.passos();
        for (int i = 0; i < passos; ++i) {
            QVERIFY(d.desfazer());
            // Checked inside the loop because an undone step is kept for redo, so the total could
            // pass the limit midway.
            QVERIFY(d.bytes() <= 256 * 1024);
        }
        QVERIFY(d.passosRefazer() >= 1);
        const int refazer = d.passosRefazer();
        for (int i = 0; i < refazer; ++i) {
            QVERIFY(d.refazer());
            QVERIFY(d.bytes() <= 256 * 1024);
        }
        // The newest undone steps came back first: the table is at a step
        // that really happened.
        const QString v = g.celula(0, 7);
        QVERIFY2(v.startsWith(QStringLiteral("valor 7 do passo ")), qPrintable(v));
        // The prefix "valor 7 do passo " has 17 characters, so "valor 7 do passo 12" gives 12.
        const int passo = v.mid(17).toInt();
        for (int r = 1; r <= 2000; ++r)
            QCOMPARE(g.celula(0, r), QStringLiteral("valor %1 do passo %2").arg(r).arg(passo));
    }

    void desfazerDuranteUmPassoRecusa()
    {
        Grade g;
        preencher(g, kLista);
        Desfazer d(g);
        g.setCelula(0, 1, QStringLiteral("A"));
        // Declared in the function's own scope, so the step is still open when desfazer() is
        // called. As the later local it is destroyed before d, on which it was built.
        Desfazer::Passo passo(d, QStringLiteral("longo"));
        g.setCelula(0, 2, QStringLiteral("B"));
        QVERIFY(!d.desfazer());
        QCOMPARE(g.celula(0, 1), QStringLiteral("A"));
    }
};

// Runs under a QCoreApplication, which needs no display and provides the events that
// semPassoExplicito() processes.
QTEST_GUILESS_MAIN(TstDesfazer)
#include "tst_desfazer.moc"
