// The extraction workflows over a fake browser: what they read, ask and
// leave behind when the page is elsewhere, the user says no, a name is
// missing or the run is cancelled.
#include "base/abortosilencioso.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/fakenavegador.h"
#include "support/fakeprogresso.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "table/listacontatos.h"
#include "whatsapp/extracoes.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kChat = QStringLiteral("<div class=\"_3OvU8\"><span dir=\"auto\" title=\"%1\">%1</span></div>");

struct Cenario {
    FakeNavegador nav;
    FakeMensagens msgs;
    FakeProgresso prog;
    ListaContatos alvo;
    Grade& grid = alvo.gridDados;
    CLNegGrid& neg = alvo.gNegGrid;
    bool& editou = alvo.gEditou;
    Cenario()
    {
        // What the runs themselves mark, not the undo history's record of
        // every write (the fixture's own included).
        alvo.gDesfazer.aoAlterar = nullptr;
        nav.enderecoCampo = QStringLiteral("https://web.whatsapp.com/");
    }
};

} // namespace

class TstExtracoes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        relogio::definirEscala(0);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void recentesLeAListaEsticada()
    {
        Cenario c;
        c.nav.fonte = QStringLiteral("<html>") + kChat.arg("Ana") + kChat.arg("+55 11 98765-4321");
        extraiDadosRecentes(false, c.alvo);
        QCOMPARE(c.nav.alcances, (QList<QPair<int, int>>{{230000, 0}}));
        QCOMPARE(c.grid.rowCount(), 3);
        QVERIFY(c.editou);
        QCOMPARE(c.prog.inicios.value(0).operacao, QStringLiteral("Obtendo contatos das conversas recentes..."));
        QCOMPARE(c.prog.inicios.value(1).operacao, QStringLiteral("Processando os dados..."));

        // Nothing new on the page: the list is not marked edited.
        Cenario d;
        d.nav.fonte = QStringLiteral("<html></html>");
        const ResultadoExtracao r = extraiDadosRecentes(false, d.alvo);
        QVERIFY(!d.editou);
        // Not one chat row on a page with content: the outcome says so, the
        // window decides what to show.
        QVERIFY(r.marcadoresNaoConferem);
        QVERIFY(d.msgs.exibidas.isEmpty());
    }

    // Elsewhere than WhatsApp Web nothing is clicked, typed or read, and no
    // progress window stays open.
    void foraDoWhatsappNadaAcontece()
    {
        Cenario c;
        c.nav.enderecoCampo = QStringLiteral("https://exemplo.com/");
        c.nav.navegacaoMudaEndereco = false;
        QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, extracaoForcada(c.alvo));
        QVERIFY(c.nav.cliques.isEmpty());
        QVERIFY(c.nav.alcances.isEmpty());
        QVERIFY(!c.prog.aberto);
        QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, listarGruposWhatsapp(false, c.alvo));
        QVERIFY(c.nav.cliques.isEmpty());
        QVERIFY(c.nav.alcances.isEmpty());
        QVERIFY(c.neg.gridVazio(c.grid));
        QVERIFY(!c.editou);
    }

    void forcadaCanceladaNoInicio()
    {
        Cenario c;
        c.prog.cancelarNoPasso = 1;
        extracaoForcada(c.alvo);
        QCOMPARE(c.prog.inicios.value(0).operacao, QStringLiteral("Extração forçada"));
        QCOMPARE(c.prog.inicios.value(0).valorMax, 100);
        QCOMPARE(c.prog.legendas[0], QStringLiteral("Total processado: 0"));
        QVERIFY(c.nav.cliques.isEmpty());
        QVERIFY(c.nav.alcances.isEmpty());
        QVERIFY(!c.prog.aberto);
        QCOMPARE(c.nav.travamentos, (QList<QList<int>>{{850, 700, 5, 60}}));
    }

    // A click point that cannot be read ends the action: the progress
    // window does not stay open behind it.
    void forcadaSemPontoFechaOProgresso()
    {
        Cenario c;
        bool abortou = false;
        try {
            extracaoForcada(c.alvo);
        } catch (const AbortoSilencioso&) {
            abortou = true;
        } catch (const std::exception&) {
            abortou = true;
        }
        QVERIFY(abortou);
        QVERIFY(c.nav.cliques.isEmpty());
        QVERIFY(!c.prog.aberto);
        QVERIFY(!c.grid.ocupada());
    }

    void listagemRecusadaNaoTocaATabela()
    {
        Cenario c;
        c.grid.setLinha(1, {"meu dado"});
        c.msgs.responder(7);
        QVERIFY(!listarGruposWhatsapp(true, c.alvo).has_value());
        QCOMPARE(c.grid.celula(0, 1), QStringLiteral("meu dado"));
        QCOMPARE(c.grid.celula(0, 0), QStringLiteral("whatsapp"));
        QVERIFY(c.nav.cliques.isEmpty());
        QVERIFY(c.nav.alcances.isEmpty());
        QVERIFY(!c.editou);
    }

    void brutaSemNomeNaoLe()
    {
        Cenario c;
        c.msgs.responder(QString());
        extracaoBrutaTelefones(false, c.alvo);
        QCOMPARE(c.msgs.textos(2), QStringList{"Você não definiu um nome para a extração"});
        QVERIFY(c.nav.alcances.isEmpty());
        QVERIFY(c.prog.inicios.isEmpty());

        Cenario d;
        d.msgs.responder(QStringLiteral("Vendas"));
        d.nav.fonte = QStringLiteral("<p>+55 11 98765-4321</p>");
        extracaoBrutaTelefones(false, d.alvo);
        QCOMPARE(d.nav.alcances, (QList<QPair<int, int>>{{150000, 0}}));
        QCOMPARE(d.prog.inicios.value(0).operacao, QStringLiteral("Obtendo o código-fonte dos dados"));
        QCOMPARE(d.grid.celula(0, 1), QStringLiteral("+55 (11) 98765-4321"));
        QVERIFY(d.editou);
        QVERIFY(!d.prog.aberto);
    }

    // A term that matches no chat leaves a page without rows; only a run in
    // which not one page had a row says the markers no longer match.
    void forcadaMarcadoresNaoConferem()
    {
        QTemporaryDir pasta;
        definirPastaPrograma(pasta.path());
        TdtmPrincipal dtm;
        QSqlQuery q(dtm.fdConnection());
        for (const char* ponto : {"campo de pesquisa", "botão pesquisa limpar"})
            QVERIFY(q.exec(QStringLiteral("insert into tbconfig (categoria, nome, valor) values ('whatsapp', '%1', "
                                          "'10,10')")
                               .arg(QString::fromUtf8(ponto))));
        const QString semLinhas = QStringLiteral("<html><li data-testid=\"conversa\">Ana</li></html>");
        Cenario c;
        c.nav.fonte = semLinhas;
        const ResultadoExtracao r = extracaoForcada(c.alvo);
        QCOMPARE(c.nav.alcances.size(), 100);
        QVERIFY(r.marcadoresNaoConferem);
        QCOMPARE(r.encontrados, 0);
        QVERIFY(c.msgs.exibidas.isEmpty());

        Cenario d;
        d.nav.fontes.enqueue(QStringLiteral("<html>") + kChat.arg("Ana"));
        d.nav.fonte = semLinhas;
        const ResultadoExtracao s = extracaoForcada(d.alvo);
        QVERIFY(!s.marcadoresNaoConferem);
        QCOMPARE(s.adicionados, 1);
        QVERIFY(d.editou);
        // The silent inner runs show nothing: the run ends telling its counts.
        QCOMPARE(d.msgs.textos(1), QStringList{"Extração forçada concluída. Encontrados: 1 / Adicionados: 1"});
    }

    void grupoSemPainel()
    {
        Cenario c;
        // The chat list with its rows, the group's data panel closed.
        c.nav.fonte = QStringLiteral("<html><div class=\"_3OvU8\"><div role=\"gridcell\"><span dir=\"auto\" "
                                     "title=\"Ana\">Ana</span></div></div>");
        const ResultadoExtracao r = extraiDadosGrupo2(c.alvo);
        QCOMPARE(c.nav.alcances, (QList<QPair<int, int>>{{200000, 0}}));
        QCOMPARE(c.msgs.textos(2).size(), 1);
        QVERIFY(r.semDados);
        QVERIFY(!r.marcadoresNaoConferem);
        QVERIFY(c.prog.inicios.isEmpty());
        QVERIFY(!c.editou);

        // A page of another markup: no advice to open the panel.
        Cenario d;
        d.nav.fonte = QStringLiteral("<html>") + kChat.arg("Ana");
        QVERIFY(extraiDadosGrupoContaBusiness(d.alvo).marcadoresNaoConferem);
        QVERIFY(d.msgs.exibidas.isEmpty());
        QVERIFY(d.prog.inicios.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstExtracoes)
#include "tst_extracoes.moc"
