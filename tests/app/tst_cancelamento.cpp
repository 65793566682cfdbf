// Long operations driven through the real progress window: the cancel button
// answered yes and no, the close box and Esc, at the start, in the middle and
// at the last step of each run.
#include "base/paralelo.h"
#include "gui/dialogos/tfrmprogress.h"
#include "platform/pastas.h"
#include "recognize/dtmextrator.h"
#include "support/fakemensagens.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/telefones.h"

#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

enum class Momento { Inicio, Meio, Fim };
enum class Gesto { Sim, Nao, CaixaFechar, EscSim };

// Presses the progress window once, at the step of the run that reaches the
// chosen moment: the bar's own start, a step half-way or the step that fills
// it, whatever the machine's speed.
class Dedo {
public:
    // The callback keeps a pointer to this object, so copying is disabled and the destructor
    // clears the callback. The window and the message fake must both outlive the object; each test
    // gets that by declaring it after msgs, while p lives until cleanup().
    Dedo(TfrmProgress* p, FakeMensagens* msgs, Momento m, Gesto g) : m_p(p), m_msgs(msgs), m_momento(m), m_gesto(g)
    {
        m_p->aoPassarTeste = [this](int posicao) { talvez(posicao); };
    }
    ~Dedo() { m_p->aoPassarTeste = nullptr; }
    Dedo(const Dedo&) = delete;
    Dedo& operator=(const Dedo&) = delete;
    bool pressionou = false;

private:
    void talvez(int pos)
    {
        // Steps are ignored once the press is done, while the window is hidden, or when the button
        // shows another caption. The first test also keeps later runs in the same row undisturbed,
        // since the callback stays installed until the test returns.
        if (pressionou || !m_p->isVisible() || m_p->btnCancelar->text() != QLatin1String("Cancelar"))
            return;
        // With a maximum of 10, Inicio matches position 0, Fim matches 10, and Meio matches the
        // first reported position from 1 to 9, which need not be the exact middle.
        const int max = m_p->maximo();
        const bool agora = m_momento == Momento::Inicio ? pos == 0
                           : m_momento == Momento::Meio ? pos > 0 && pos < max
                                                        : pos == max;
        if (!agora)
            return;
        // Set before the gesture, so a step reported while the gesture is still being handled
        // cannot press a second time.
        pressionou = true;
        switch (m_gesto) {
        case Gesto::Sim:
            // The answer is prepared first because click() emits its signal before it returns, so
            // the question can come up during the call. Here 6 stands for yes and 7 for no.
            m_msgs->responder(6);
            m_p->btnCancelar->click();
            break;
        case Gesto::Nao:
            m_msgs->responder(7);
            m_p->btnCancelar->click();
            break;
        case Gesto::CaixaFechar:
            // No answer is prepared for the close box, because the tests expect it to raise no
            // question.
            m_p->close();
            break;
        case Gesto::EscSim:
            m_msgs->responder(6);
            QTest::keyClick(m_p, Qt::Key_Escape);
            break;
        }
    }
    TfrmProgress* m_p;
    FakeMensagens* m_msgs;
    Momento m_momento;
    Gesto m_gesto;
};

const QString kPergunta = QStringLiteral("Deseja cancelar esse processamento?");

} // namespace

// Both enums travel through QTest::addColumn and QFETCH, which need them known to the meta-type
// system. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Momento)
Q_DECLARE_METATYPE(Gesto)

class TstCancelamento : public QObject {
    Q_OBJECT
    TfrmProgress* p = nullptr;
    QTemporaryDir m_dir;

    // Crosses three moments with four gestures, giving 12 rows such as "inicio sim". With comFim
    // false the last-step rows drop out and 8 remain, for runs whose bar does not fill up.
    static void colunas(bool comFim = true)
    {
        QTest::addColumn<Momento>("momento");
        QTest::addColumn<Gesto>("gesto");
        const std::pair<const char*, Momento> momentos[] = {
            {"inicio", Momento::Inicio}, {"meio", Momento::Meio}, {"fim", Momento::Fim}};
        const std::pair<const char*, Gesto> gestos[] = {{"sim", Gesto::Sim},
                                                        {"nao", Gesto::Nao},
                                                        {"caixa", Gesto::CaixaFechar},
                                                        {"esc", Gesto::EscSim}};
        for (const auto& [nm, m] : momentos)
            for (const auto& [ng, g] : gestos)
                if (comFim || m != Momento::Fim)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(nm), QLatin1String(ng)))) << m << g;
    }
    // Expected outcome of each gesture: Sim and EscSim ask and cancel, Nao asks and lets the run
    // go on, and CaixaFechar does neither, so a run whose window was closed must still finish its
    // work.
    static bool cancela(Gesto g) { return g == Gesto::Sim || g == Gesto::EscSim; }
    static bool pergunta(Gesto g) { return g != Gesto::CaixaFechar; }

    // The window after a run: closed, and the next run starts clean.
    void janelaFechadaEPronta()
    {
        QVERIFY(!p->isVisible());
        // Announcing a new run must clear a cancel flag left by the previous one, bring the window
        // back and restore the button's caption. The window is closed again at the end, so the
        // caller is left with it hidden.
        p->setProgress(QStringLiteral("próxima"), 3, QString(), QString(), QString(), 0);
        QVERIFY(!p->gCancelou);
        QVERIFY(p->isVisible());
        QCOMPARE(p->btnCancelar->text(), QStringLiteral("Cancelar"));
        p->fechar();
    }

private slots:
    void initTestCase()
    {
        definirPastaPrograma(m_dir.path());
        // Two pieces keep the split paths in play whatever the machine's
        // core count, so every row runs the same code everywhere.
        limitarFaixas(2);
    }
    void cleanupTestCase() { limitarFaixas(0); }
    // Qt Test calls this before every data row, so each combination starts with a new window and
    // an unset flag.
    void init()
    {
        p = new TfrmProgress;
        instalarProgresso(p);
    }
    void cleanup()
    {
        // Uninstalled before the delete, so the installed pointer does not outlast the window.
        instalarProgresso(nullptr);
        delete p;
    }

    void carregar_data() { colunas(); }
    void carregar()
    {
        QFETCH(Momento, momento);
        QFETCH(Gesto, gesto);
        constexpr int kLinhas = 1000000;
        const QString arquivo = m_dir.filePath(QStringLiteral("grande.txt"));
        // The file is built once and shared by the rows. The title plus i = 1 to 999,999 makes
        // exactly 1,000,000 lines, so kLinhas counts the title as well.
        if (!QFile::exists(arquivo)) {
            QByteArray b = "nome;whatsapp\r\n";
            for (int i = 1; i < kLinhas; ++i)
                b += "Nome " + QByteArray::number(i) + ";55119" + QByteArray::number(10000000 + i) + "\r\n";
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        }
        FakeMensagens msgs;
        CLNegGrid neg;
        Grade g;
        neg.zerarGrid(g);
        Dedo dedo(p, &msgs, momento, gesto);
        neg.abrirCSVTurbo(g, arquivo, QString());
        QVERIFY(dedo.pressionou);
        QCOMPARE(msgs.textos(4), pergunta(gesto) ? QStringList{kPergunta} : QStringList{});
        QVERIFY(!g.ocupada());
        if (cancela(gesto)) {
            QCOMPARE(msgs.textos(1), QStringList{QStringLiteral("Procedimento cancelado")});
            // What was read stays; the file's title line is an ordinary row.
            QCOMPARE(g.celula(0, 0), QStringLiteral("whatsapp"));
            // A cancelled load keeps the grid's own heading in row 0 and puts the file's title
            // below it, so reading everything that way would give kLinhas + 1 rows. Fewer than
            // that proves the load stopped early.
            QVERIFY(g.rowCount() < kLinhas + 1);
            // A cancel at the very start may come before any line was stored, so the title row is
            // checked only for the later moments.
            if (momento != Momento::Inicio)
                QCOMPARE(g.celula(0, 1), QStringLiteral("nome"));
        } else {
            QVERIFY(msgs.textos(1).isEmpty());
            // When the load finishes, the title line becomes row 0, so rows and file lines match:
            // the last row is 999,999 and holds 5511910999999.
            QCOMPARE(g.rowCount(), kLinhas);
            QCOMPARE(g.celula(0, 0), QStringLiteral("nome"));
            QCOMPARE(g.celula(1, kLinhas - 1), QStringLiteral("55119") + QString::number(10000000 + kLinhas - 1));
        }
        janelaFechadaEPronta();
        // The same CLNegGrid then loads the whole file into a new grid, which shows that a
        // cancelled run leaves nothing behind that would cut the next one short.
        Grade outra;
        neg.zerarGrid(outra);
        neg.abrirCSVTurbo(outra, arquivo, QString());
        QCOMPARE(outra.rowCount(), kLinhas);
    }

    void salvar_data() { colunas(); }
    void salvar()
    {
        QFETCH(Momento, momento);
        QFETCH(Gesto, gesto);
        constexpr int kLinhas = 600000;
        FakeMensagens msgs;
        CLNegGrid neg;
        Grade g(2, kLinhas + 1);
        for (int r = 1; r <= kLinhas; ++r)
            g.setLinha(r, {QStringLiteral("Nome %1").arg(r), QString::number(5511900000000LL + r)});
        // The target starts with known content, rewritten for each row. A cancelled save, even at
        // the last step, must leave these bytes as they were, so the old file may not be touched
        // while a cancel is still possible.
        const QString arquivo = m_dir.filePath(QStringLiteral("salvo.txt"));
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("velho");
        }
        Dedo dedo(p, &msgs, momento, gesto);
        const bool ok = neg.salvarComo(g, arquivo, true);
        QVERIFY(dedo.pressionou);
        QCOMPARE(msgs.textos(4), pergunta(gesto) ? QStringList{kPergunta} : QStringList{});
        QVERIFY(!g.ocupada());
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray escrito = f.readAll();
        if (cancela(gesto)) {
            QVERIFY(!ok);
            QCOMPARE(msgs.textos(1), QStringList{QStringLiteral("Procedimento cancelado")});
            QCOMPARE(escrito, QByteArray("velho"));
        } else {
            QVERIFY(ok);
            QVERIFY(msgs.textos(1).isEmpty());
            // One line break per grid row, the heading row included: 600,000 + 1.
            QCOMPARE(escrito.count('\n'), kLinhas + 1);
        }
        janelaFechadaEPronta();
        QVERIFY(neg.salvarComo(g, arquivo, true));
    }

    void colar_data() { colunas(); }
    void colar()
    {
        QFETCH(Momento, momento);
        QFETCH(Gesto, gesto);
        constexpr int kLinhas = 100000;
        QString texto;
        for (int i = 0; i < kLinhas; ++i)
            texto += QStringLiteral("Nome %1;5511%2\r\n").arg(i).arg(900000000 + i);
        FakeMensagens msgs;
        CLNegGrid neg;
        Grade g;
        Dedo dedo(p, &msgs, momento, gesto);
        neg.executarColar(g, texto);
        QVERIFY(dedo.pressionou);
        QCOMPARE(msgs.textos(4), pergunta(gesto) ? QStringList{kPergunta} : QStringList{});
        QVERIFY(!g.ocupada());
        if (cancela(gesto)) {
            QCOMPARE(msgs.textos(1), QStringList{QStringLiteral("Operação cancelada")});
            // Pasting clears the flag itself before it returns. This has to be checked before
            // janelaFechadaEPronta(), whose setProgress call would hide a flag left set.
            QVERIFY(!p->gCancelou);
            QVERIFY(g.rowCount() < kLinhas + 1);
        } else {
            QVERIFY(msgs.textos(1).isEmpty());
            // Pasted lines go below the heading, so 100,000 lines give 100,001 rows and the first
            // one lands in row 1.
            QCOMPARE(g.rowCount(), kLinhas + 1);
            QCOMPARE(g.celula(0, 1), QStringLiteral("Nome 0"));
        }
        janelaFechadaEPronta();
    }

    void ferramentaColuna_data() { colunas(); }
    void ferramentaColuna()
    {
        QFETCH(Momento, momento);
        QFETCH(Gesto, gesto);
        constexpr int kLinhas = 60000;
        FakeMensagens msgs;
        CLNegGrid neg;
        Grade g(1, kLinhas + 1);
        g.setCelula(0, 0, QStringLiteral("whatsapp"));
        for (int r = 1; r <= kLinhas; ++r)
            g.setCelula(0, r, QStringLiteral("+55 (11) 9%1").arg(10000000 + r));
        g.setSelecao(Selecao{0, 1, 0, kLinhas});
        Dedo dedo(p, &msgs, momento, gesto);
        deixarSoNumeros(g, neg);
        QVERIFY(dedo.pressionou);
        QCOMPARE(msgs.textos(4), pergunta(gesto) ? QStringList{kPergunta} : QStringList{});
        // Counts the rewritten rows from the top, taking a missing '+' as the mark of a rewritten
        // cell. If rows 1 to 3 were changed the count is 3, and the loop below then requires every
        // row from 4 on to keep its '+'.
        int mudadas = 0;
        while (mudadas < kLinhas && !g.celula(0, mudadas + 1).contains(u'+'))
            ++mudadas;
        // Rewritten rows form one block from the top; the rest is untouched.
        for (int r = mudadas + 1; r <= kLinhas; ++r)
            if (!g.celula(0, r).startsWith(u'+'))
                QFAIL(qPrintable(QStringLiteral("row %1 out of order").arg(r)));
        // A cancel confirmed at the last step fits neither branch: the message and the number of
        // rows are left open there, and only the block order and the first value are checked.
        if (cancela(gesto) && momento != Momento::Fim) {
            QCOMPARE(msgs.textos(1), QStringList{QStringLiteral("O processamento foi interrompido")});
            QVERIFY(mudadas < kLinhas);
        } else if (!cancela(gesto)) {
            QVERIFY(msgs.textos(1).isEmpty());
            QCOMPARE(mudadas, kLinhas);
        }
        if (mudadas > 0)
            QCOMPARE(g.celula(0, 1), QStringLiteral("5511910000001"));
        janelaFechadaEPronta();
    }

    // Sorting cannot be cancelled: a confirmed cancel only hides the window.
    // Its steps never fill the bar (RowCount * 3 / 10 of them are announced).
    void ordenar_data() { colunas(false); }
    void ordenar()
    {
        QFETCH(Momento, momento);
        QFETCH(Gesto, gesto);
        constexpr int kLinhas = 200000;
        FakeMensagens msgs;
        CLNegGrid neg;
        Grade g(2, kLinhas + 1);
        // 7919 shares no factor with 200,000, so the keys are all different and the strict
        // comparison below holds. Adding 100,000 gives each key six digits, so text order and
        // number order agree: r = 1 gives 107919 and r = 26 gives 105894. The largest product,
        // 1,583,800,000, still fits an int.
        for (int r = 1; r <= kLinhas; ++r)
            g.setLinha(r, {QString::number((r * 7919) % kLinhas + 100000), QString::number(r)});
        Dedo dedo(p, &msgs, momento, gesto);
        neg.SortStringGrid(g, 0, false);
        QVERIFY(dedo.pressionou);
        QCOMPARE(msgs.textos(4), pergunta(gesto) ? QStringList{kPergunta} : QStringList{});
        // Empty even after a confirmed cancel, as the sort runs to its end and reports no
        // interruption.
        QVERIFY(msgs.textos(1).isEmpty());
        for (int r = 1; r < kLinhas; ++r)
            if (g.celula(0, r).toInt() >= g.celula(0, r + 1).toInt())
                QFAIL(qPrintable(QStringLiteral("row %1 unsorted").arg(r)));
        janelaFechadaEPronta();
    }

    // The scan never reads the flag: it finds every number, and leaves the
    // window to its caller.
    void varredura_data() { colunas(); }
    void varredura()
    {
        QFETCH(Momento, momento);
        QFETCH(Gesto, gesto);
        constexpr int kNumeros = 3000;
        QString texto;
        for (int i = 0; i < kNumeros; ++i)
            texto += QStringLiteral("<span title=\"+55 11 9%1\">lorem ipsum dolor sit amet</span>\n").arg(10000000 + i)
                     + QString(800, u'x') + u'\n';
        FakeMensagens msgs;
        TdtmExtrator extrator;
        Dedo dedo(p, &msgs, momento, gesto);
        const QString achados = extrator.getTelefones(texto, false);
        QVERIFY(dedo.pressionou);
        QCOMPARE(msgs.textos(4), pergunta(gesto) ? QStringList{kPergunta} : QStringList{});
        // One line per number is expected whatever the gesture was, so a confirmed cancel must not
        // shorten the result.
        QCOMPARE(achados.count(QLatin1String("\r\n")), kNumeros);
        QCOMPARE(p->gCancelou, cancela(gesto));
        // Only a refused cancel leaves the window on screen; a confirmed one and the close box
        // both hide it. The test then closes it in the caller's place, because the helper expects
        // it hidden.
        QCOMPARE(p->isVisible(), pergunta(gesto) && !cancela(gesto));
        p->fechar();
        janelaFechadaEPronta();
    }
};

QTEST_MAIN(TstCancelamento)
#include "tst_cancelamento.moc"
