// The extractions over page sources, without windows or browser: the rows
// they add, their counters, messages, progress and cancellation.
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/adicionadorregistros.h"
#include "whatsapp/extracao.h"
#include "whatsapp/extracaobruta.h"
#include "whatsapp/extracaogrupo.h"
#include "whatsapp/extracaorecentes.h"
#include "whatsapp/marcadores.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

namespace {

// The fixed day handed to the DestinoExtracao objects as today's date, so the expected rows do not
// change with the clock. kCadastro is the same day as the tables store it, dd/MM/yyyy; change the
// two together.
const QDate kHoje(2026, 12, 21);
const QString kCadastro = QStringLiteral("21/12/2026");

// One chat row as WhatsApp Web writes it (emoji sprite, title, date, preview).
QString conversa(const QString& titulo, const QString& data = QStringLiteral("14:32"),
                 const QString& previa = QStringLiteral("Oi"))
{
    // The three-argument arg fills the placeholders in one pass, so a "%2" inside a title stays as
    // text. The title goes in twice and unescaped, as attribute and as content, which lets a test
    // put tags or entities in it. The "_3OvU8" class is what recentesSemMarcadores looks for to
    // know whether a source holds a chat block.
    return QStringLiteral("<div class=\"_3OvU8\"><div role=\"gridcell\"><img crossorigin=\"anonymous\" src=\"x.gif\">"
                          "<div class=\"zoWT4\"><span dir=\"auto\" title=\"%1\">%1</span></div>"
                          "<div class=\"_1i_wG\">%2</div><span class=\"Hy9nV\" title=\"%3\">%3</span></div></div>")
        .arg(titulo, data, previa);
}

// One member row of the group panel. The kind of account changes the element around the title: a
// "_3q9s6" span for business, a "zoWT4" div otherwise. That difference is what lets
// grupoParticipantes show that one account's markers miss the other's rows.
QString participante(const QString& titulo, const QString& publico, const QString& recado, bool business)
{
    const QString contato = business
                                ? QStringLiteral("<span class=\"_3q9s6\"><span dir=\"auto\" title=\"%1\">%1</span></span>")
                                : QStringLiteral("<div class=\"zoWT4\"><span dir=\"auto\" title=\"%1\">%1</span></div>");
    // Without a public name the whole span is left out, not written empty, so the extraction has
    // to cope with its absence.
    const QString pub = publico.isEmpty()
                            ? QString()
                            : QStringLiteral("<span dir=\"auto\" class=\"emoji-texttt i0jNr\">%1</span>").arg(publico);
    // Each piece fills its own %1 before the join, and the last arg applies to the final literal
    // alone. A percent sign in the title or public name is therefore not replaced by the recado.
    return QStringLiteral("<div class=\"_3OvU8\"><div role=\"gridcell\" class=\"p\">") + contato.arg(titulo) + pub
           + QStringLiteral("<div class=\"_1qB8f\"><span dir=\"auto\" title=\"%1\">%1</span></div></div></div>").arg(recado);
}

// A whole page with the group panel open: other content, the group's name, the participants'
// heading, the rows and the closing option. The heading says 3 whatever rows are passed, so
// expected counts must come from the rows: a panel with one participant still gives one added.
QString painelGrupo(const QString& nome, const QString& linhas)
{
    return QStringLiteral("<html><body><div class=\"l\">lista</div><div class=\"x\" dir=\"ltr\" style=\"margin: 0px;\">")
           + nome + QStringLiteral("</div><h1>3 participantes</h1><div>") + linhas
           + QStringLiteral("</div><div>Sair do grupo</div></body></html>");
}

// The table as rows of cells, title row first.
QList<QStringList> linhas(const Grade& g)
{
    // Comparing the whole table, titles included, makes a wrong column order, an extra row or a
    // stray value fail in a single check.
    QList<QStringList> out;
    for (int r = 0; r < g.rowCount(); ++r)
        out.append(g.linha(r));
    return out;
}

// Reads a cell by column title, so a test does not depend on where the extraction placed the
// column. Row 0 holds the titles; the first record is row 1.
QString valor(const Grade& g, const CLNegGrid& neg, const QString& coluna, int linha)
{
    return neg.colunaByNameGetValue(g, coluna, linha);
}

// An emptied table with its progress fake, as each extraction receives it.
struct DestinoVazio {
    // The tests unpack this struct by position with auto& [prog, g, neg, d], so reordering or
    // adding members breaks them or gives the names to other objects.
    FakeProgresso prog;
    Grade g;
    CLNegGrid neg;
    // Declared last because members are built in declaration order and this one is made from the
    // three above. The extraction works through it on the same g and prog that the tests inspect
    // afterwards.
    DestinoExtracao d{g, neg, prog, kHoje};
    DestinoVazio() { neg.zerarGrid(g); }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data runs before its namesake and
// supplies the rows it is repeated for. Each test builds its own tables and fakes, so their order
// does not matter. The extractions receive no message object, so a FakeMensagens has to exist
// before the call whose messages are checked.
class TstExtracao : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. It fixes the default locale so that code relying on it does not
    // follow the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void recentesLinhas();
    void recentesTituloNomeOuNumero_data();
    void recentesTituloNomeOuNumero();
    void recentesDataEPrevia_data();
    void recentesDataEPrevia();
    void recentesRepetidoEColunasNaFrente();
    void recentesSemMarcadores_data();
    void recentesSemMarcadores();
    void recentesCancelada();
    void grupoParticipantes_data();
    void grupoParticipantes();
    void grupoSemNome();
    void grupoMarcadoresNaoConferem_data();
    void grupoMarcadoresNaoConferem();
    void contasDiferemEmDoisMarcadores();
    void grupoLinhaSemContatoEncerra();
    void listagem();
    void brutaTodaAPagina();
    void brutaSomenteGrupo_data();
    void brutaSomenteGrupo();
    void brutaCancelada();
    void adicionadorIgualARegistroAdicionar();
};

void TstExtracao::recentesLinhas()
{
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    // The third block runs to the end of the source, trailing markup included.
    const QString fonte = QStringLiteral("<html>") + conversa(QStringLiteral("Ana")) + conversa(QStringLiteral("Bia"))
                          + conversa(QStringLiteral("Caio"), QStringLiteral("Ontem"), QStringLiteral("Até"))
                          + QStringLiteral("<div>fim</div></html>");
    const ResultadoExtracao r = extrairConversasRecentes(fonte, d, false);
    QCOMPARE(r.encontrados, 3);
    QCOMPARE(r.adicionados, 3);
    QCOMPARE(linhas(g),
             (QList<QStringList>{
                 {"cadastro", "nome", "whatsapp", "origem", "data últ. conversa", "última conversa"},
                 {kCadastro, "Ana", "", "conversas", "14:32", "Oi"},
                 {kCadastro, "Bia", "", "conversas", "14:32", "Oi"},
                 {kCadastro, "Caio", "", "conversas", "Ontem", "Até"},
             }));
    QVERIFY(!g.ocupada());
    QCOMPARE(prog.inicios.size(), 1);
    QCOMPARE(prog.inicios[0].operacao, QStringLiteral("Processando os dados..."));
    QCOMPARE(prog.inicios[0].valorMax, int(fonte.size()));
    QCOMPARE(prog.inicios[0].legendas[0], QStringLiteral("Total de caracteres: %1").arg(fonte.size()));
    // The run ends with its final counts, the last chat's included.
    QCOMPARE(prog.legendas[1], QStringLiteral("Encontrados: 3"));
    QCOMPARE(prog.legendas[2], QStringLiteral("Adicionados: 3"));
    QCOMPARE(prog.concluido, QStringLiteral("Processamento concluído"));
    QCOMPARE(prog.posicao, int(fonte.size()));
    QVERIFY(msgs.exibidas.isEmpty());

    // Silent: the progress is neither started nor stepped.
    FakeProgresso silencioso;
    DestinoExtracao d2{g, neg, silencioso, kHoje};
    const ResultadoExtracao r2 = extrairConversasRecentes(conversa(QStringLiteral("Duda")), d2, true);
    QCOMPARE(r2.adicionados, 1);
    QVERIFY(silencioso.inicios.isEmpty());
    QCOMPARE(silencioso.passosTotais, 0);
}

void TstExtracao::recentesTituloNomeOuNumero_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("whatsapp");
    // A chat title fills exactly one of the two columns: a phone number goes to whatsapp and
    // leaves nome empty, other text does the reverse.
    QTest::newRow("número") << "+55 11 98765-4321" << "" << "+55 11 98765-4321";
    QTest::newRow("nome") << "Ana" << "Ana" << "";
    // Tags are dropped and the entity becomes an ordinary space, so the stored name is clean text:
    // "Ana Maria".
    QTest::newRow("marcação no título") << "<b>Ana</b>&nbsp;Maria" << "Ana Maria" << "";
}

void TstExtracao::recentesTituloNomeOuNumero()
{
    QFETCH(QString, titulo);
    QFETCH(QString, nome);
    QFETCH(QString, whatsapp);
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    QCOMPARE(extrairConversasRecentes(conversa(titulo), d, true).adicionados, 1);
    QCOMPARE(valor(g, neg, "nome", 1), nome);
    QCOMPARE(valor(g, neg, "whatsapp", 1), whatsapp);
}

void TstExtracao::recentesDataEPrevia_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("previa");
    QTest::addColumn<QString>("dataGuardada");
    QTest::addColumn<QString>("previaGuardada");
    // A full dd/MM/yyyy date is stored in year-month-day order; times and weekday names are kept
    // as written.
    QTest::newRow("data") << "25/12/2021" << "a" << "2021-12-25" << "a";
    QTest::newRow("hora") << "14:32" << "a" << "14:32" << "a";
    QTest::newRow("dia da semana") << "sexta-feira" << "a" << "sexta-feira" << "a";
    // 31 February has the shape of a date but is not one, so the text stays unchanged instead of
    // being converted or lost.
    QTest::newRow("data impossível") << "31/02/2021" << "a" << "31/02/2021" << "a";
    // A line break in the preview becomes " [enter] ", which keeps the text on one line of the
    // cell.
    QTest::newRow("duas linhas") << "Ontem" << "a\nb" << "Ontem" << "a [enter] b";
    // Previews are cut at 400 characters: of the 500 given, the first 400 remain.
    QTest::newRow("500 caracteres") << "Ontem" << QString(500, u'x') << "Ontem" << QString(400, u'x');
}

void TstExtracao::recentesDataEPrevia()
{
    QFETCH(QString, data);
    QFETCH(QString, previa);
    QFETCH(QString, dataGuardada);
    QFETCH(QString, previaGuardada);
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    extrairConversasRecentes(conversa(QStringLiteral("Ana"), data, previa), d, true);
    QCOMPARE(valor(g, neg, "data últ. conversa", 1), dataGuardada);
    QCOMPARE(valor(g, neg, "última conversa", 1), previaGuardada);
}

void TstExtracao::recentesRepetidoEColunasNaFrente()
{
    FakeProgresso prog;
    // Columns come first, then rows: three columns, with a title row and one record. The table has
    // no cadastro column and its titles are in another order, so the extraction has to rearrange
    // it before adding.
    Grade g(3, 2);
    g.setLinha(0, {"obs", "whatsapp", "nome"});
    g.setLinha(1, {"já estava", "+55 11 98765-0000", "Zé"});
    CLNegGrid neg;
    DestinoExtracao d{g, neg, prog, kHoje};
    // "Ana" is added; "ana" repeats it in another case; "zé" matches the "Zé" already in the
    // table; the number ending in 0000 is there too; the one ending in 0001 is new. Five found,
    // two added, and with the title row and the old record the table has four rows.
    const QString fonte = conversa("Ana") + conversa("ana") + conversa("zé") + conversa("+55 11 98765-0000")
                          + conversa("+55 11 98765-0001");
    const ResultadoExtracao r = extrairConversasRecentes(fonte, d, false);
    QCOMPARE(r.encontrados, 5);
    QCOMPARE(r.adicionados, 2);
    // The standard columns move to the front and "obs" is kept behind them. Only the first four
    // titles are compared because the extraction's other columns follow.
    QCOMPARE(g.linha(0).mid(0, 4), (QStringList{"cadastro", "nome", "whatsapp", "obs"}));
    QCOMPARE(g.rowCount(), 4);
    QCOMPARE(valor(g, neg, "nome", 2), QStringLiteral("Ana"));
    QCOMPARE(valor(g, neg, "whatsapp", 3), QStringLiteral("+55 11 98765-0001"));
}

void TstExtracao::recentesSemMarcadores_data()
{
    QTest::addColumn<QString>("fonte");
    // Tells a page whose markup is no longer recognised from one that simply has nothing to read.
    // Blank sources prove nothing about the markers, so they expect false.
    QTest::addColumn<bool>("naoConferem");
    QTest::newRow("vazia") << QString() << false;
    QTest::newRow("só brancos") << QStringLiteral(" \r\n ") << false;
    // Content without a single chat row: the markup changed.
    QTest::newRow("outra marcação") << QStringLiteral("<html><div class=\"novo\">Ana</div></html>") << true;
    // The chat block is recognised, so the markers match and it counts as found, but without a
    // title there is nothing to add.
    QTest::newRow("título vazio") << conversa(QString()) << false;
}

void TstExtracao::recentesSemMarcadores()
{
    QFETCH(QString, fonte);
    QFETCH(bool, naoConferem);
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    const ResultadoExtracao r = extrairConversasRecentes(fonte, d, false);
    QCOMPARE(r.marcadoresNaoConferem, naoConferem);
    QCOMPARE(r.adicionados, 0);
    // The expected count comes from the source itself: the only row containing this class is the
    // one with the empty title.
    QCOMPARE(r.encontrados, fonte.contains("_3OvU8") ? 1 : 0);
    QVERIFY(neg.gridVazio(g));
    QVERIFY(!r.cancelado);
    QVERIFY(msgs.exibidas.isEmpty());
    // A run that finds nothing still finishes normally; the unmatched markers are reported in the
    // result, not by a message or a cancellation.
    QCOMPARE(prog.concluido, QStringLiteral("Processamento concluído"));
}

void TstExtracao::recentesCancelada()
{
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    QString fonte;
    for (int i = 0; i < 10; ++i)
        fonte += conversa(QStringLiteral("Contato %1").arg(i));
    prog.cancelarNoPasso = 4;
    const ResultadoExtracao r = extrairConversasRecentes(fonte, d, false);
    QVERIFY(r.cancelado);
    QCOMPARE(r.adicionados, 4);
    QCOMPARE(g.rowCount(), 5);
    QCOMPARE(msgs.textos(1), QStringList{"Processamento interrompido"});
    QCOMPARE(msgs.exibidas[0].tempoSeg, 3);
    QVERIFY(!prog.aberto);
    QVERIFY(!g.ocupada());
    QCOMPARE(g.linha(0).mid(0, 3), (QStringList{"cadastro", "nome", "whatsapp"}));
}

void TstExtracao::grupoParticipantes_data()
{
    QTest::addColumn<bool>("business");
    QTest::newRow("normal") << false;
    QTest::newRow("business") << true;
}

void TstExtracao::grupoParticipantes()
{
    // Both kinds of account must produce the same table; only the markup and the markers chosen to
    // read it differ.
    QFETCH(bool, business);
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    // The first title is a number, so it goes to whatsapp and the public name fills nome. The
    // second has no public name and its title becomes the nome; its recado loses the tags. The
    // third repeats "Ana" and is refused although its recado differs: three found, two added.
    const QString fonte = painelGrupo(
        QStringLiteral("Vendas"),
        participante("+55 11 98765-4321", "~Paulo", "Disponível", business) + participante("Ana", "", "<b>Oi</b>", business)
            + participante("Ana", "", "Outra", business));
    const ResultadoExtracao r =
        extrairParticipantesGrupo(fonte, business ? ContaWhatsapp::Business : ContaWhatsapp::Normal, d);
    QCOMPARE(r.encontrados, 3);
    QCOMPARE(r.adicionados, 2);
    QCOMPARE(linhas(g), (QList<QStringList>{
                            {"cadastro", "nome", "whatsapp", "origem", "última conversa", "grupo", "tipo"},
                            {kCadastro, "~Paulo", "+55 11 98765-4321", "grupo", "Disponível", "Vendas", "contato"},
                            {kCadastro, "Ana", "", "grupo", "Oi", "Vendas", "contato"},
                        }));
    QCOMPARE(prog.inicios[0].operacao, QStringLiteral("Obtendo contatos dos grupos"));
    QCOMPARE(prog.legendas[0], QStringLiteral("Encontrados: 3"));
    QCOMPARE(prog.legendas[1], QStringLiteral("Adicionados: 2"));
    QCOMPARE(prog.legendas[2], QStringLiteral("Processamento concluído!"));
    QVERIFY(msgs.exibidas.isEmpty());

    // The other kind of account's markers find none of these rows.
    Grade outra;
    neg.zerarGrid(outra);
    DestinoExtracao d2{outra, neg, prog, kHoje};
    // Same page, wrong account: the contact's opening marker differs between the two, so no row is
    // recognised.
    QCOMPARE(extrairParticipantesGrupo(fonte, business ? ContaWhatsapp::Normal : ContaWhatsapp::Business, d2).encontrados,
             0);
}

void TstExtracao::grupoSemNome()
{
    FakeMensagens msgs;
    FakeProgresso prog;
    // Four columns in reverse of the standard order, with one record, to show what happens to a
    // table the user already had when the extraction gives up.
    Grade g(4, 2);
    g.setLinha(0, {"x", "whatsapp", "nome", "cadastro"});
    g.setLinha(1, {"1", "2", "3", "4"});
    CLNegGrid neg;
    DestinoExtracao d{g, neg, prog, kHoje};
    // The row is passed without the surrounding panel, so there is no group name. Since the row
    // itself is recognised, the markers are fine and the result is semDados, with advice to open
    // the group's data.
    const ResultadoExtracao r =
        extrairParticipantesGrupo(participante("Ana", "", "", false), ContaWhatsapp::Normal, d);
    QVERIFY(r.semDados);
    QVERIFY(!r.marcadoresNaoConferem);
    QCOMPARE(msgs.textos(2), QStringList{"Por favor exiba os dados do grupo e expanda toda a lista de contatos. Depois "
                                         "disso, use novamente esta função de extração"});
    QVERIFY(prog.inicios.isEmpty());
    // The columns are arranged before the missing name is noticed, and the values move with their
    // titles: 1, 2, 3, 4 becomes 4, 3, 2, 1. No row is added or lost.
    QCOMPARE(g.linha(0), (QStringList{"cadastro", "nome", "whatsapp", "x"}));
    QCOMPARE(g.linha(1), (QStringList{"4", "3", "2", "1"}));
    QCOMPARE(g.rowCount(), 2);
}

void TstExtracao::grupoMarcadoresNaoConferem_data()
{
    QTest::addColumn<QString>("fonte");
    // A participant written in markup that the markers do not describe, used both alone and inside
    // an otherwise recognisable panel.
    const QString linhaNova = QStringLiteral("<li data-testid=\"participante\"><span title=\"Ana\">Ana</span></li>");
    // Neither the group's name nor any participant row: no advice to open
    // the panel, the markers are what failed.
    QTest::newRow("nada reconhecido") << QStringLiteral("<html><body>") + linhaNova + QStringLiteral("</body></html>");
    // The name is found, the rows under the list's head are not.
    QTest::newRow("nome sem linhas") << painelGrupo(QStringLiteral("Vendas"), linhaNova);
}

void TstExtracao::grupoMarcadoresNaoConferem()
{
    QFETCH(QString, fonte);
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    const ResultadoExtracao r = extrairParticipantesGrupo(fonte, ContaWhatsapp::Business, d);
    QVERIFY(r.marcadoresNaoConferem);
    // The two flags exclude each other here: semDados would send the user to open the panel, which
    // cannot help when the markers do not fit the page. No message is shown for this case either.
    QVERIFY(!r.semDados);
    QCOMPARE(r.encontrados, 0);
    QVERIFY(neg.gridVazio(g));
    QVERIFY(msgs.exibidas.isEmpty());

    // The same page with a participant row of the markup in use matches.
    DestinoVazio outro;
    // The control case: only the row changes, so the failure above comes from the row's markup and
    // not from the rest of the panel.
    const ResultadoExtracao ok = extrairParticipantesGrupo(
        painelGrupo(QStringLiteral("Vendas"), participante(QStringLiteral("Ana"), QString(), QString(), true)),
        ContaWhatsapp::Business, outro.d);
    QVERIFY(!ok.marcadoresNaoConferem);
    QCOMPARE(ok.adicionados, 1);
}

void TstExtracao::contasDiferemEmDoisMarcadores()
{
    const QStringList normal = marcadoresGrupo(ContaWhatsapp::Normal).linhas();
    const QStringList business = marcadoresGrupo(ContaWhatsapp::Business).linhas();
    // The loop below reads both lists by the same index. A failed QCOMPARE leaves the function, so
    // a shorter business list is not read past its end.
    QCOMPARE(normal.size(), business.size());
    QStringList diferentes;
    // The lines have the form key=value, and the values contain "=" themselves. Taking just the
    // first section yields the key, for example "contact_start".
    for (qsizetype i = 0; i < normal.size(); ++i)
        if (normal[i] != business[i])
            diferentes << normal[i].section(u'=', 0, 0);
    QCOMPARE(diferentes, (QStringList{"contact_start", "slogan_start"}));
    // The value must come back whole, with its own "=" and quotes: only the first "=" of the line
    // separates key from value.
    QCOMPARE(marcadoresGrupo(ContaWhatsapp::Business).valor(u"slogan_start"),
             QStringLiteral("\"_1qB8f\"><span dir=\"auto\" title=\""));
}

void TstExtracao::grupoLinhaSemContatoEncerra()
{
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    // A row with the block's markup but no contact title. The walk ends there instead of skipping
    // it, so "Bia", which comes after, is not read and the count stays at 1.
    const QString semContato = QStringLiteral("<div class=\"_3OvU8\"><div role=\"gridcell\"><span>?</span></div></div>");
    const QString fonte = painelGrupo("G", participante("Ana", "", "", false) + semContato
                                               + participante("Bia", "", "", false));
    const ResultadoExtracao r = extrairParticipantesGrupo(fonte, ContaWhatsapp::Normal, d);
    QCOMPARE(r.encontrados, 1);
    QCOMPARE(valor(g, neg, "nome", 1), QStringLiteral("Ana"));
    QCOMPARE(g.rowCount(), 2);

    // Cancelled at the first step: the walk does not start.
    prog.cancelarNoPasso = 1;
    // Created only now, so it records the messages of the cancelled run and not those of the run
    // above.
    FakeMensagens msgs;
    Grade h;
    neg.zerarGrid(h);
    DestinoExtracao d2{h, neg, prog, kHoje};
    const ResultadoExtracao c = extrairParticipantesGrupo(fonte, ContaWhatsapp::Normal, d2);
    QVERIFY(c.cancelado);
    QCOMPARE(c.adicionados, 0);
    QCOMPARE(msgs.textos(1), QStringList{"Processamento interrompido"});
}

void TstExtracao::listagem()
{
    FakeProgresso prog;
    // The visible text is "x" while the name is in the title attribute, so a correct result proves
    // that the attribute is what gets read.
    const QString grupo = QStringLiteral("<div class=\"_3q9s6\"><span dir=\"auto\" title=\"%1\">x</span></div>");
    // Five candidates give three names: the "zoWT4" entry is a person and not a group, and the
    // empty title is skipped. The others are trimmed and lose their tags.
    const QString fonte = QStringLiteral("<html>") + grupo.arg("Sul, Norte")
                          + QStringLiteral("<div class=\"zoWT4\"><span dir=\"auto\" title=\"Ana\">")
                          + grupo.arg(QString()) + grupo.arg("  Vendas ") + grupo.arg("<b>Família</b>");
    QCOMPARE(nomesGruposListados(fonte), (QStringList{"Sul, Norte", "Vendas", "Família"}));
    // Starts with old data to show that the listing replaces the table instead of adding to it.
    Grade g(2, 3);
    g.setLinha(1, {"velho", "dado"});
    CLNegGrid neg;
    const ResultadoExtracao r = preencherListagemGrupos(fonte, g, neg);
    // Counts names, not cells: "Sul, Norte" is one group and one row even though it spreads over
    // two columns.
    QCOMPARE(r.encontrados, 3);
    QCOMPARE(r.adicionados, 3);
    QVERIFY(!r.marcadoresNaoConferem);
    // The paste splits a name at its comma (the first line decides: ",").
    QCOMPARE(linhas(g), (QList<QStringList>{{"whatsapp", ""}, {"Sul", "Norte"}, {"Vendas", ""}, {"Família", ""}}));
    // A page with content but no groups still clears the table and reports unmatched markers. An
    // empty source, checked last, does not count as a mismatch.
    const ResultadoExtracao vazia = preencherListagemGrupos(QStringLiteral("<html></html>"), g, neg);
    QCOMPARE(vazia.encontrados, 0);
    QVERIFY(vazia.marcadoresNaoConferem);
    QVERIFY(neg.gridVazio(g));
    QVERIFY(!preencherListagemGrupos(QString(), g, neg).marcadoresNaoConferem);
}

void TstExtracao::brutaTodaAPagina()
{
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    const QString fonte = QStringLiteral("<p>+55 11 98765-4321</p><p>+55 (11) 98765-4321</p><p>5511987654321 e "
                                         "+55 21 99876-5432</p>");
    const ResultadoExtracao r = extrairNumerosBrutos(fonte, false, QStringLiteral("Vendas"), d);
    QCOMPARE(r.encontrados, 4);
    QCOMPARE(r.adicionados, 2);
    QCOMPARE(linhas(g), (QList<QStringList>{{"whatsapp", "nome", "cadastro", "origem", "tipo"},
                                            {"+55 (11) 98765-4321", "", kCadastro, "extração bruta - Vendas", "contato"},
                                            {"+55 (21) 99876-5432", "", kCadastro, "extração bruta - Vendas", "contato"}}));
    QCOMPARE(prog.inicios.last().operacao, QStringLiteral("Adicionando contatos.."));
    QCOMPARE(prog.inicios.last().valorMax, 4);
    QCOMPARE(prog.legendas[0], QStringLiteral("Total: 4"));
    QCOMPARE(prog.legendas[1], QStringLiteral("Encontrados: 4"));
    QCOMPARE(prog.legendas[2], QStringLiteral("Adicionados: 2"));
    QVERIFY(!prog.aberto);
    QCOMPARE(msgs.textos(), QStringList{"Extração bruta concluída. Encontrados: 4 / Adicionados: 2"});
    msgs.limpar();
    // Nothing found is said too, whichever part of the page was searched.
    const ResultadoExtracao nada = extrairNumerosBrutos(QStringLiteral("<p>sem números</p>"), false,
                                                        QStringLiteral("Vendas"), d);
    QCOMPARE(nada.encontrados, 0);
    QCOMPARE(msgs.textos(1), QStringList{"Nenhum número de telefone foi encontrado no código-fonte da página."});
    msgs.limpar();
    extrairNumerosBrutos(QStringLiteral(" participantes <p>ninguém</p>Sair do grupo"), true, QStringLiteral("G"), d);
    QCOMPARE(msgs.textos(1), QStringList{"Nenhum número de telefone foi encontrado nos dados do grupo."});
    msgs.limpar();
    QVERIFY(!exigirNomeExtracao(QString()));
    QCOMPARE(msgs.textos(2), QStringList{"Você não definiu um nome para a extração"});
}

void TstExtracao::brutaSomenteGrupo_data()
{
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<QStringList>("numeros");
    // A number placed before the participants' section. It must stay out of the results in every
    // row, including the last, where there is no section at all.
    const QString antes = QStringLiteral("<p>+55 31 98888-0000</p>");
    // The section goes from "participantes" to the leaving option, so the number after it is
    // ignored. The next row does the same with "Apagar grupo".
    QTest::newRow("sair do grupo") << antes + " participantes <p>+55 11 98765-4321</p>Sair do grupo +55 21 99876-5432"
                                   << QStringList{"+55 (11) 98765-4321"};
    QTest::newRow("apagar grupo") << antes + " participantes <p>+55 11 98765-4321</p>Apagar grupo +55 21 99876-5432"
                                  << QStringList{"+55 (11) 98765-4321"};
    // Without a closing text the section extends to the end of the page and both numbers are
    // taken.
    QTest::newRow("sem fim") << antes + " participantes <p>+55 11 98765-4321 +55 21 99876-5432</p>"
                             << QStringList{"+55 (11) 98765-4321", "+55 (21) 99876-5432"};
    QTest::newRow("sem seção") << antes << QStringList();
}

void TstExtracao::brutaSomenteGrupo()
{
    QFETCH(QString, fonte);
    QFETCH(QStringList, numeros);
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    const ResultadoExtracao r = extrairNumerosBrutos(fonte, true, QStringLiteral("G"), d);
    QStringList achados;
    // Row 0 is the title. Empty cells are skipped so that a blank row in a table with no results
    // does not count as a number.
    for (int row = 1; row < g.rowCount(); ++row)
        if (!g.celulaVazia(0, row))
            achados << g.celula(0, row);
    QCOMPARE(achados, numeros);
    QCOMPARE(r.semDados, numeros.isEmpty());
    // The message and semDados go together: both appear when the section yields no number, and
    // neither does otherwise.
    QCOMPARE(msgs.textos(2), numeros.isEmpty() ? QStringList{"Não foi possível identificar os dados. Verifique se você "
                                                             "abriu os dados do grupo e tente novamente"}
                                               : QStringList());
    QVERIFY(!prog.aberto);
}

void TstExtracao::brutaCancelada()
{
    FakeMensagens msgs;
    DestinoVazio vazio;
    auto& [prog, g, neg, d] = vazio;
    QString fonte;
    for (int i = 0; i < 6; ++i)
        fonte += QStringLiteral("<p>+55 11 98765-432%1</p>").arg(i);
    prog.cancelarNoPasso = 3; // the opening step, then two numbers
    const ResultadoExtracao r = extrairNumerosBrutos(fonte, false, QStringLiteral("G"), d);
    QVERIFY(r.cancelado);
    QCOMPARE(r.adicionados, 2);
    QCOMPARE(g.rowCount(), 3);
    QCOMPARE(msgs.textos(1), QStringList{"Extração cancelada"});
    QVERIFY(!prog.aberto);
    QVERIFY(!g.ocupada());
}

// Random runs of records into tables of every shape give exactly the table
// and the answers that registroAdicionar gives call by call.
void TstExtracao::adicionadorIgualARegistroAdicionar()
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator rng(20261221);
    // The variants in case and padding test how titles are matched. The values below include
    // blanks, case variants and words that are also column titles, to provoke collisions.
    const QStringList nomes{"nome", "whatsapp", "Nome", "origem", " nome "};
    const QStringList valoresPossiveis{"Ana", "ana", "ANA", "Bia", "", " ", "nome", "whatsapp", "1", "2"};
    for (int rodada = 0; rodada < 200; ++rodada) {
        Grade a;
        Grade b;
        CLNegGrid neg;
        // Starting tables: fresh blank grid, empty table, titled with data,
        // padded titles, a title equal to a key.
        const int forma = rodada % 5;
        // Both tables receive the same start, so later differences come from the two ways of
        // adding. Form 0 leaves them as constructed; with 200 rounds, each of the five forms is
        // used 40 times.
        for (Grade* g : {&a, &b}) {
            if (forma == 1)
                neg.zerarGrid(*g);
            else if (forma >= 2) {
                g->setColCount(3);
                g->setRowCount(3);
                g->setLinha(0, forma == 2 ? QStringList{"nome", "x", "whatsapp"}
                                          : forma == 3 ? QStringList{" Nome ", "whatsapp", ""} : QStringList{"", "ana", "nome"});
                g->setLinha(1, {"Ana", "1", "ana"});
                g->setLinha(2, {"", "whatsapp", "Bia"});
            }
        }
        // Built once the table has its starting content and kept for the 30 calls of the round, so
        // whatever it remembers has to stay in step with the rows and columns it adds.
        AdicionadorRegistros rapido(b, neg);
        for (int k = 0; k < 30; ++k) {
            QStringList lista;
            // From 0 to 3 fields, so empty records occur, and the same field can appear twice in
            // one record.
            const int n = int(rng.bounded(4));
            for (int i = 0; i < n; ++i)
                lista << nomes[int(rng.bounded(nomes.size()))] + "="
                             + valoresPossiveis[int(rng.bounded(valoresPossiveis.size()))];
            // About one call in four has no key; the others use "nome" or "whatsapp", the first
            // two entries of the list.
            const QString pk = rng.bounded(4) == 0 ? QString() : nomes[int(rng.bounded(2))];
            // registroAdicionar on table a is the reference. Answer and whole table are compared
            // after each call, so a divergence shows at the record that caused it and not at the
            // end of the round.
            const bool esperado = neg.registroAdicionar(a, lista, pk);
            QCOMPARE(rapido.adicionar(lista, pk), esperado);
            QCOMPARE(linhas(b), linhas(a));
        }
    }
}

// Runs the tests with a core application, without the GUI. The .moc include below is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstExtracao)
#include "tst_extracao.moc"
