/*
 * Drives the script engine CLScript by handing it command texts such as &Valor(nome). and checking
 * what comes back. The first tests cover the static parsing helpers, then the evaluation of texts
 * and conditions, and the rest run single commands through execFunction. Effects are read from the
 * returned text, from the engine's public state (gResultado, gErroFatal, gLine and others), from
 * the clipboard, and from FakeEntrada and FakeMensagens, which record keys, mouse, windows and
 * message boxes. A test creates the fakes it needs before it runs a command. Durations are
 * measured with relogio::agoraMs(), whose clock is rescaled before the first test.
 */
#include "fakeentrada.h"
#include "support/fakemensagens.h"

#include "browser/pontos.h"
#include "platform/relogio.h"
#include "script/clscript.h"
#include "base/erroconversao.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

// Qt Test runs the private slots in declaration order and calls a slot ending in _data to supply
// the rows for the slot of the same name. The clipboard belongs to the application and outlives a
// single test, so a test that depends on its content sets or clears it first.
class TstClScript : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests. The timing tests, some of which expect more
    // than 100 seconds on this clock, rely on the scale set here.
    void initTestCase() { relogio::definirEscala(0.0); }

    void divisaoParametros_data();
    void divisaoParametros();
    void desaspar_data();
    void desaspar();
    void proximoComando_data();
    void proximoComando();
    void avaliacao_data();
    void avaliacao();
    void condicoes_data();
    void condicoes();
    void avaliacaoQueSeReproduzTermina();
    void textoDeForaNaoViraComando_data();
    void textoDeForaNaoViraComando();
    void textoQueDobraParaNoLimite_data();
    void textoQueDobraParaNoLimite();
    void substituicaoQueMultiplicaParaNoLimite();
    void valoresForaDaTelaRecusados_data();
    void valoresForaDaTelaRecusados();

    void normalizacaoAntesDeColar();
    void semPontoFinalFuncionaIgual();
    void semParentesesNaoMexeNoResultado();
    void comandoDesconhecidoDaVazio();
    void se();
    void seResultado();
    void errosDeUso_data();
    void errosDeUso();
    void parametrosDesativadosNaoAvaliam();
    void textoDePaginaColadoLiteralmente();
    void textoColarVazio();
    void valores();
    void valorIncDesconhecido();
    void valorDefinirSimMantemColchetes();
    void valorPedir();
    void valorDoArquivo();
    void msgDicaUmaVezPorMotor();
    void msgExibir();
    void tabela();
    void linhasDeScript();
    void teclado_data();
    void teclado();
    void teclarIdNaoNumericoChegaAoChamador();
    void mouse_data();
    void mouse();
    void mouseRolar();
    void aguardarCorZeroSegundosFalhaLogo();
    void janelas();
    void janelaAtivaAguardar();
    void cliquePerguntar();
    void pausas_data();
    void pausas();
    void pausaPadraoDepoisDeCadaComando();
    void setPoint_data();
    void setPoint();
    void executarComandoAbreSemShell();
    void imagemParaAreaDeTransferencia();
};

void TstClScript::divisaoParametros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperado");
    QTest::newRow("simples") << "a;b;c" << QStringList{"a", "b", "c"};
    // A semicolon inside the parentheses of an & command belongs to that command. Parentheses
    // without & give no such protection, as in the last row, and neither do quotes.
    QTest::newRow("aninhado") << "a;&Valor(b;c);d" << QStringList{"a", "&Valor(b;c)", "d"};
    QTest::newRow("aspas_nao_protegem") << "\"a;b\"" << QStringList{"\"a", "b\""};
    QTest::newRow("aparados") << " a ; b " << QStringList{"a", "b"};
    QTest::newRow("quebras") << "a\r\n;b" << QStringList{"a", "b"};
    // Three separators in a row leave no empty parameters between a and b, so a position cannot be
    // held open by leaving it blank.
    QTest::newRow("ponto_e_virgula_sozinho") << "a;;;b" << QStringList{"a", "b"};
    QTest::newRow("vazio") << "" << QStringList{};
    QTest::newRow("parenteses_sem_comando") << "f(x;y)" << QStringList{"f(x", "y)"};
}

void TstClScript::divisaoParametros()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, esperado);
    // The parsing helpers are called on the class, so these rows depend on no variables or engine
    // state.
    QCOMPARE(CLScript::getParams2(texto), esperado);
}

void TstClScript::desaspar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("aspas") << "\"abc\"" << "abc";
    // The pair of quotes goes first and the blanks after it. That is why, in the next row, a blank
    // before the opening quote keeps both quotes in the result: at the time of the check the text
    // does not begin with one.
    QTest::newRow("brancos_dentro") << "\"  abc \"" << "abc";
    QTest::newRow("branco_antes_da_aspa") << " \"abc\"" << "\"abc\"";
    QTest::newRow("sem_aspas") << "  abc  " << "abc";
    // A single quote is not a pair, so it stays.
    QTest::newRow("uma_aspa") << "\"" << "\"";
    QTest::newRow("vazio") << "" << "";
}

void TstClScript::desaspar()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(CLScript::getParamValue(texto), esperado);
}

void TstClScript::proximoComando_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // The command is returned from its & to the matching closing parenthesis, without the full
    // stop that may follow. With nesting, the outermost command is the one returned.
    QTest::newRow("no_meio") << "Olá &Valor(nome)!" << "&Valor(nome)";
    QTest::newRow("aninhado") << "x &Se(1=1;&Valor(a);b). y" << "&Se(1=1;&Valor(a);b)";
    // A parenthesis inside quotes is not counted; otherwise the open one in a(b would leave the
    // command without an end.
    QTest::newRow("parentese_entre_aspas") << "&TextoProcessar(\"a(b\")." << "&TextoProcessar(\"a(b\")";
    QTest::newRow("incompleto") << "a & b" << "";
    QTest::newRow("sem_comando") << "nada aqui" << "";
    QTest::newRow("parenteses_antes") << "Oi (amigo) &Valor(nome)." << "&Valor(nome)";
}

void TstClScript::proximoComando()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(CLScript::getNextFunctionName(texto), esperado);
}

void TstClScript::avaliacao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("variavel") << "Oi [nome]!" << "Oi Ana!";
    QTest::newRow("variavel_caixa") << "Oi [NOME]!" << "Oi Ana!";
    // An unknown variable becomes an empty text instead of staying in brackets.
    QTest::newRow("desconhecida") << "Oi [outro]!" << "Oi !";
    // The escapes let a text hold characters that have a meaning in scripts: | and ^ give &, and ~
    // gives {.
    QTest::newRow("escape_barra") << "A | B" << "A & B";
    QTest::newRow("escapes") << "a^b~c" << "a&b{c";
    QTest::newRow("sem_fechar") << "a [b | c ~" << "a [b | c ~";
    // An opening bracket without its closing one ends the substitution. What came before is filled
    // in, and everything from that bracket on stays as written, escapes included: the | is still
    // there.
    QTest::newRow("sem_fechar_depois_de_variavel") << "Olá [nome], 20% [desconto | x" << "Olá Ana, 20% [desconto | x";
    QTest::newRow("quebra") << "um\\ndois" << "um\r\ndois";
    // Real line breaks are removed and the ends trimmed, while the two characters \n of the row
    // above become a CRLF. A script has to use the written form to get a new line.
    QTest::newRow("linhas_removidas") << " um\r\ndois " << "umdois";
    QTest::newRow("comando") << "Olá &Valor(nome)." << "Olá Ana.";
    QTest::newRow("aninhado") << "&Se(1=1;&Valor(nome);x)" << "Ana";
    QTest::newRow("desconhecido_some") << "a&Nada(1)b" << "ab";
    // The clipboard holds a command text. It has to come out unchanged, because what a command
    // returns is not evaluated a second time.
    QTest::newRow("memoria_nao_reavaliada") << "&MemoriaLer()" << "&Valor(nome).";
    QTest::newRow("parenteses_entre_comandos") << "&Valor(nome) (x) &Valor(nome)." << "Ana (x) Ana.";
    QTest::newRow("tres_niveis") << "&Se(1=1;&Se(2=2;&Valor(nome);n);m)" << "Ana";
    QTest::newRow("variavel_no_comando") << "&TextoProcessar([nome])." << "Ana.";
}

void TstClScript::avaliacao()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    // Prepared for the row that reads the clipboard; the other rows do not use it.
    QGuiApplication::clipboard()->setText(QStringLiteral("&Valor(nome)."));
    CLScript s;
    s.valorDefinir(QStringLiteral("nome"), QStringLiteral("Ana"));
    QCOMPARE(s.textoProcessar(texto), esperado);
}

void TstClScript::condicoes_data()
{
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("virgula_decimal") << "10,5>=9" << true;
    // Numbers use a decimal comma. 10.5 is therefore not a number, and an ordering comparison with
    // a side that is not a number is false rather than an error.
    QTest::newRow("ponto_nao_e_decimal") << "10.5>=9" << false;
    QTest::newRow("nao_numero") << "abc>1" << false;
    QTest::newRow("menor") << "2<10" << true;
    QTest::newRow("menor_igual") << "10<=10" << true;
    QTest::newRow("maior_falso") << "2>10" << false;
    QTest::newRow("igual_sem_aspas") << "\"a\"=a" << true;
    QTest::newRow("igual_caixa") << "a=A" << false;
    // The quotes are taken off before comparing, so both sides are a and the inequality is false.
    QTest::newRow("diferente_tira_um_par") << "\"a\"<>a" << false;
    QTest::newRow("diferente") << "a<>b" << true;
    // There is no => operator. The text is split at the equals sign, giving a and >b, which
    // differ; in the next row both sides are >b, so the result is true.
    QTest::newRow("igual_maior_vira_igual") << "a=>b" << false;
    QTest::newRow("igual_maior_lado_direito") << ">b=>b" << true;
    QTest::newRow("sem_operador") << "abc" << false;
    QTest::newRow("lados_avaliados") << "&Valor(n)=Ana" << true;
    QTest::newRow("negativo") << "-1,5<0" << true;
    // Equality compares texts, even when both sides look like numbers: 1,5 and 1,50 differ.
    QTest::newRow("igual_e_texto") << "1,5=1,50" << false;
    QTest::newRow("brancos") << " 2 >= 2 " << true;
    QTest::newRow("lado_vazio") << ">=1" << false;
    // The two-character operator has to be recognised before the single equals sign. Split at =
    // alone, the sides would be 1< and 2, and the condition would be false.
    QTest::newRow("menor_igual_antes_de_igual") << "1<=2" << true;
}

void TstClScript::condicoes()
{
    QFETCH(QString, condicao);
    QFETCH(bool, esperado);
    CLScript s;
    s.valorDefinir(QStringLiteral("n"), QStringLiteral("Ana"));
    QCOMPARE(s.testeLogico(condicao), esperado);
}

void TstClScript::avaliacaoQueSeReproduzTermina()
{
    // A value that brings back the command evaluating it: each pass nests
    // one level deeper. The evaluation must end, not exhaust the stack.
    CLScript s;
    s.valorDefinir(QStringLiteral("x"), QStringLiteral("&TextoProcessar([x])"));
    const QString r = s.execFunction(QStringLiteral("&TextoProcessar(&TextoProcessar([x]))."));
    // A command left in the result as plain text shows that the evaluation stopped before running
    // it.
    QVERIFY(r.contains(QLatin1String("&TextoProcessar(")));
    // The engine keeps working afterwards, with its whole budget again.
    s.valorDefinir(QStringLiteral("nome"), QStringLiteral("Ana"));
    QCOMPARE(s.execFunction(QStringLiteral("&TextoProcessar(Oi &Valor(nome) [nome]).")), QStringLiteral("Oi Ana Ana"));
}

void TstClScript::textoDeForaNaoViraComando_data()
{
    // Each source hands back the same hostile text; the script's own nesting
    // still runs (the commands that fetch it), the text never does, and it
    // comes back as it was: no escape turned, no variable filled in. A file
    // is a template: its variables and escapes are filled in, commands not.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("pergunta");
    QTest::addColumn<QString>("esperado");
    const QString hostil = QStringLiteral("&TeclarEnter(). a|b [nome]");
    // Two full stops are expected: the inner one is part of the value stored in c, and the outer
    // one is ordinary text after the command, since textoProcessar keeps it.
    QTest::newRow("memoria_em_valordefinir") << "&ValorDefinir(c;&MemoriaLer().)." << false << hostil + "..";
    QTest::newRow("memoria_em_se") << "&Se(1=1;&MemoriaLer())" << false << hostil;
    QTest::newRow("memoria_em_textoprocessar") << "&TextoProcessar(&MemoriaLer())" << false << hostil;
    // The text appears twice because ValorDefinir returns the value it stores. The full stop
    // between the two copies is the one written between the commands.
    QTest::newRow("memoria_em_variavel") << "&ValorDefinir(c;&MemoriaLer()).&TextoProcessar([c])" << false
                                         << hostil + u'.' + hostil;
    QTest::newRow("titulo") << "&JanelaAtivaTexto()" << false << hostil;
    QTest::newRow("titulo_em_se") << "&Se(1=1;&JanelaAtivaTexto())" << false << hostil;
    QTest::newRow("resposta") << "&EntradaTexto(Nome?)" << true << hostil;
    // ValorPedir itself returns OK, and the answer comes from the &Valor(v) after it. The file row
    // below is built the same way.
    QTest::newRow("resposta_guardada") << "&ValorPedir(v)&Valor(v)" << true << "OK" + hostil;
    QTest::newRow("arquivo") << "&ValorDoArquivo(v;ARQUIVO)&Valor(v)" << false
                             << "OK&TeclarEnter(). a&b Ana\r\n";
}

void TstClScript::textoDeForaNaoViraComando()
{
    QFETCH(QString, texto);
    QFETCH(bool, pergunta);
    QFETCH(QString, esperado);
    const QString hostil = QStringLiteral("&TeclarEnter(). a|b [nome]");
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("t.txt"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(hostil.toUtf8());
    f.close();
    // The path of the temporary folder is known only while the test runs, so the row carries a
    // placeholder.
    texto.replace(QLatin1String("ARQUIVO"), arquivo);

    FakeEntrada e;
    // The same text serves as window title, clipboard content, file content and, in the rows that
    // ask, the user's answer. Whichever source a row reads, it gets a command that would press
    // Enter.
    e.titulos = {{1, hostil}};
    e.ativa = 1;
    FakeMensagens m;
    if (pergunta)
        m.responder(hostil);
    QGuiApplication::clipboard()->setText(hostil);
    CLScript s;
    s.valorDefinir(QStringLiteral("nome"), QStringLiteral("Ana"));
    QCOMPARE(s.textoProcessar(texto), esperado);
    // This is the real proof: had the text been run as a command, an Enter press would be among
    // the recorded events. The list of events is printed when the check fails.
    QVERIFY2(!e.eventos.contains(QStringLiteral("Enter+")), qPrintable(e.eventos.join(u' ')));
    QCOMPARE(m.pendentes(), 0);
}

void TstClScript::textoQueDobraParaNoLimite_data()
{
    QTest::addColumn<bool>("umTexto");
    QTest::newRow("um_texto") << true;
    QTest::newRow("comandos_separados") << false;
}

// The size limit has to hold both within one evaluation and across separate commands. In the
// second case each command starts with a fresh budget, so the length of the stored value itself
// must be checked.
void TstClScript::textoQueDobraParaNoLimite()
{
    // Each step doubles the value: 24 steps would make 16 million characters.
    QFETCH(bool, umTexto);
    CLScript s;
    s.execFunction(QStringLiteral("&ValorDefinir(x;a)."));
    const QString dobrar = QStringLiteral("&ValorDefinir(x;[x][x]).");
    // 2 to the power of 24 is 16,777,216. When the limit is hit inside one text, the whole
    // evaluation returns FALHA and no partial text.
    if (umTexto) {
        QCOMPARE(s.textoProcessar(dobrar.repeated(24)), QStringLiteral("FALHA"));
    } else {
        for (int i = 0; i < 24; ++i)
            s.execFunction(dobrar);
    }
    QVERIFY(s.gErroFatal);
    // The line number is 0 because the commands run directly, without gLine being set.
    QCOMPARE(s.gErroFatalTexto, QStringLiteral("Linha: 0 | Avaliação interrompida - o texto gerado passou do "
                                               "limite de tamanho ou de comandos."));
    // The last value that fitted is kept, so after the failure the variable is still within the
    // limit.
    QVERIFY(s.valorObter(QStringLiteral("x"))->gValor.size() <= CLScript::kMaxTamanhoTexto);
    // The next command has its whole budget again.
    QCOMPARE(s.execFunction(QStringLiteral("&ValorDefinir(y;[x][x]ok;sim).")), QStringLiteral("[x][x]ok"));
}

void TstClScript::substituicaoQueMultiplicaParaNoLimite()
{
    // A million "a" each replaced by the whole value would be 10^12 characters.
    CLScript s;
    s.execFunction(QStringLiteral("&ValorDefinir(x;a)."));
    for (int i = 0; i < 20; ++i)
        s.execFunction(QStringLiteral("&ValorDefinir(x;[x][x])."));
    // Twenty doublings give 2^20 = 1,048,576 characters, which is still allowed. The check also
    // makes sure that the failure expected below comes from the replacement and not from the
    // preparation.
    QCOMPARE(s.valorObter(QStringLiteral("x"))->gValor.size(), qsizetype(1) << 20);
    QVERIFY(!s.gErroFatal);
    s.execFunction(QStringLiteral("&ValorSubstituir(x;a;[x])."));
    QVERIFY(s.gErroFatal);
    // A refused replacement leaves the variable exactly as it was.
    QCOMPARE(s.valorObter(QStringLiteral("x"))->gValor.size(), qsizetype(1) << 20);
    // Within the limit the replacement is made.
    s.execFunction(QStringLiteral("&ValorDefinir(y;aAa)."));
    s.execFunction(QStringLiteral("&ValorSubstituir(y;a;bb)."));
    // The search ignores case: all three letters of aAa are replaced by bb, giving six characters.
    QCOMPARE(s.valorObter(QStringLiteral("y"))->gValor, QStringLiteral("bbbbbb"));
}

// The values are the ends of the 32-bit integer range. They parse as integers, but adding a screen
// offset or a scroll step to them, or changing the sign of -2147483648, would leave that range, so
// they must be refused before any arithmetic.
void TstClScript::valoresForaDaTelaRecusados_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("erro");
    QTest::newRow("rolar_cima") << "&MouseRolarCima(2147483647)." << "MouseRolarCima";
    QTest::newRow("rolar_baixo") << "&MouseRolarBaixo(-2147483648)." << "MouseRolarBaixo";
    QTest::newRow("centro") << "&MouseCentro(2147483647;0)." << "MouseCentro";
    // The error carries the name MouseAbsoluto although the command is MouseNormal. Scripts and
    // tests that look at the message must expect that name.
    QTest::newRow("normal") << "&MouseNormal(0;-2147483648)." << "MouseAbsoluto";
    QTest::newRow("quadrante") << "&MouseQuadrante(-2147483648;0)." << "MouseQuadrante";
    QTest::newRow("posicionar") << "&JanelaAtivaPosicionar(2147483647;0;100;100)." << "JanelaAtivaPosicionar";
    QTest::newRow("posicionar_tamanho") << "&JanelaAtivaPosicionar(10;0;2147483647;100)." << "JanelaAtivaPosicionar";
}

void TstClScript::valoresForaDaTelaRecusados()
{
    QFETCH(QString, comando);
    QFETCH(QString, erro);
    FakeEntrada e;
    // An active window is provided so that JanelaAtivaPosicionar is refused for its values and not
    // for lack of a window to move.
    e.titulos = {{1, "janela"}};
    e.ativa = 1;
    CLScript s;
    s.execFunction(comando);
    QCOMPARE(s.gErroFatalTexto, QStringLiteral("Linha: 0 | ") + erro + QStringLiteral(" - Verifique os parâmetros passados"));
    QVERIFY2(e.eventos.isEmpty(), qPrintable(e.eventos.join(u' ')));
    // The geometry still has its default value: the window was not touched, not even with the
    // coordinates that were valid.
    QCOMPARE(e.ultimaGeometria, QRect());
}

void TstClScript::normalizacaoAntesDeColar()
{
    FakeEntrada e;
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&TextoColar(Maria  da Silva ; loja).")), QStringLiteral("OK"));
    // Runs of blanks shrink to one and the blanks around a semicolon disappear before the text
    // reaches the clipboard. The paste then goes through the clipboard and Ctrl+V, not key by key.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Maria da Silva;loja"));
    QCOMPARE(e.eventos, (QStringList{"Ctrl+", "V+", "V-", "Ctrl-"}));
}

void TstClScript::semPontoFinalFuncionaIgual()
{
    FakeEntrada e;
    CLScript s;
    s.execFunction(QStringLiteral("&TeclarEsc()"));
    // Copied before the list is cleared, so that both forms of the command can be compared.
    const QStringList sem = e.eventos;
    e.eventos.clear();
    s.execFunction(QStringLiteral("&TeclarEsc()."));
    QCOMPARE(sem, (QStringList{"Esc+", "Esc-"}));
    QCOMPARE(e.eventos, sem);
    QCOMPARE(s.execFunction(QStringLiteral("&Valor(x)")), s.execFunction(QStringLiteral("&Valor(x).")));
}

// Text that is not a complete command must not disturb gResultado, which later commands such as
// SeResultado read. An unknown name with parentheses is another matter: comandoDesconhecidoDaVazio
// expects it to empty the result.
void TstClScript::semParentesesNaoMexeNoResultado()
{
    CLScript s;
    s.gResultado = QStringLiteral("antes");
    QCOMPARE(s.execFunction(QStringLiteral("&Resultado")), QString());
    QCOMPARE(s.gResultado, QStringLiteral("antes"));
    QCOMPARE(s.execFunction(QStringLiteral("&(x).")), QString());
    QCOMPARE(s.gResultado, QStringLiteral("antes"));
    // "(" as the very first character: the name is empty too.
    QCOMPARE(s.execFunction(QStringLiteral("(Resultado).")), QString());
    QCOMPARE(s.gResultado, QStringLiteral("antes"));
}

void TstClScript::comandoDesconhecidoDaVazio()
{
    CLScript s;
    s.gResultado = QStringLiteral("antes");
    QCOMPARE(s.execFunction(QStringLiteral("&NaoExiste(1).")), QString());
    QCOMPARE(s.gResultado, QString());
    // An unknown command is not a fatal error, so a script can carry on after it.
    QVERIFY(!s.gErroFatal);
}

void TstClScript::se()
{
    CLScript s;
    // A false condition without a third parameter gives an empty text. With quotes around the
    // condition, as two lines below, the quotes are taken off first.
    QCOMPARE(s.execFunction(QStringLiteral("&Se(1=2;sim).")), QString());
    QCOMPARE(s.execFunction(QStringLiteral("&Se(1=2;sim;não).")), QStringLiteral("não"));
    QCOMPARE(s.execFunction(QStringLiteral("&Se(\"1=1\";\"sim\").")), QStringLiteral("sim"));
    // Only the chosen branch runs its command.
    s.execFunction(QStringLiteral("&Se(1=1;&ValorDefinir(a;1);&ValorDefinir(b;2))."));
    QVERIFY(s.valorObter(QStringLiteral("a")));
    QVERIFY(!s.valorObter(QStringLiteral("b")));
    // The result seen afterwards is that of the command in the chosen branch: ValorDefinir(a;1)
    // returned 1.
    QCOMPARE(s.execFunction(QStringLiteral("&Resultado().")), QStringLiteral("1"));
}

// SeResultado compares its first parameter with the previous result, ignoring case. On a match it
// returns the second parameter; otherwise it hands the previous result on, so FALHA is still there
// for the next command.
void TstClScript::seResultado()
{
    CLScript s;
    s.execFunction(QStringLiteral("&ValorDefinir(x;OK)."));
    QCOMPARE(s.execFunction(QStringLiteral("&SeResultado(ok;deu certo).")), QStringLiteral("deu certo"));
    s.execFunction(QStringLiteral("&ValorDefinir(x;FALHA)."));
    QCOMPARE(s.execFunction(QStringLiteral("&SeResultado(ok;deu certo).")), QStringLiteral("FALHA"));
}

// Each row is a command with missing or unusable parameters, the message expected after the line
// number, and the returned text. Commands differ in what they return, either FALHA or an empty
// text, so a new row has to state which one applies.
void TstClScript::errosDeUso_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("se") << "&Se(1=1)." << " | Se - Verifique a sintaxe de uso da função Se()." << "";
    QTest::newRow("seresultado") << "&SeResultado()." << " | SeResultado - Verifique a sintaxe de uso desta função."
                                 << "";
    QTest::newRow("valordefinir") << "&ValorDefinir(x)."
                                  << " | ValorDefinir - Verifique a sintaxe de uso desta função." << "";
    QTest::newRow("valorpedir") << "&ValorPedir()." << " | ValorPedir - Verifique a sintaxe de uso desta função."
                                << "FALHA";
    QTest::newRow("valordoarquivo") << "&ValorDoArquivo(x)."
                                    << " | valorDoArquivo - Verifique a sintaxe de uso desta função." << "FALHA";
    // An increment that is not a number is a fatal usage error. An unknown variable with a valid
    // increment is not: valorIncDesconhecido expects just FALHA.
    QTest::newRow("valorinc") << "&ValorInc(x;abc)."
                              << " | ValorInc - A variável não existe ou há problemas na sintaxe da função." << "";
    QTest::newRow("valorsubstituir") << "&ValorSubstituir(x)."
                                     << " | ValorSubstituir - Verifique se os 3 parâmetros da função estão corretos"
                                     << "FALHA";
    QTest::newRow("msgdica") << "&MsgDica(x)." << " | msgDica - Verifique a sintaxe de uso desta função." << "";
    QTest::newRow("imagem") << "&ImagemArquivoCopiar()."
                            << " | imagemArquivoCopiar - Verifique a sintaxe de uso desta função." << "FALHA";
    QTest::newRow("aguardar") << "&JanelaAtivaAguardar(x;y)."
                              << " | JanelaAtivaAguardar - Verifique os parâmetros passados" << "FALHA";
    QTest::newRow("posicionar") << "&JanelaAtivaPosicionar(1;2;3)."
                                << " | JanelaAtivaPosicionar - Verifique os parâmetros passados" << "FALHA";
    QTest::newRow("normal") << "&MouseNormal(1;a)." << " | MouseAbsoluto - Verifique os parâmetros passados" << "";
    QTest::newRow("centro") << "&MouseCentro(a;1)." << " | MouseCentro - Verifique os parâmetros passados" << "";
    QTest::newRow("quadrante") << "&MouseQuadrante(1)." << " | MouseQuadrante - Verifique os parâmetros passados"
                               << "";
    QTest::newRow("acao") << "&MouseClicarAcao(x;1)." << " | MouseClicarAcao - Verifique os parâmetros passados" << "";
    QTest::newRow("menu") << "&MouseClicarMenu(1)." << " | MouseClicarMenu - Verifique os parâmetros passados" << "";
    // The message names MouseClicarAcao although the command is MouseArrastar. In the same way,
    // MouseAguardarCorPonto below reports itself as MouseAguardarCor.
    QTest::newRow("arrastar") << "&MouseArrastar(1;2;3)." << " | MouseClicarAcao - Verifique os parâmetros passados"
                              << "";
    QTest::newRow("cor") << "&MouseAguardarCor(igual;azul;1)."
                         << " | MouseAguardarCor - Verifique os parâmetros passados" << "FALHA";
    QTest::newRow("cor_ponto") << "&MouseAguardarCorPonto(igual;rgb[1,2,3];1;x;2)."
                               << " | MouseAguardarCor - Verifique os parâmetros passados" << "FALHA";
}

void TstClScript::errosDeUso()
{
    QFETCH(QString, comando);
    QFETCH(QString, texto);
    QFETCH(QString, resultado);
    FakeEntrada e;
    FakeMensagens m;
    CLScript s;
    // A line number other than the default shows that the message takes it from gLine.
    s.gLine = 7;
    QCOMPARE(s.execFunction(comando), resultado);
    QVERIFY(s.gErroFatal);
    QCOMPARE(s.gErroFatalTexto, QStringLiteral("Linha: 7") + texto);
    // A usage error is recorded in the engine but opens no message box.
    QVERIFY(m.exibidas.isEmpty());
}

void TstClScript::parametrosDesativadosNaoAvaliam()
{
    CLScript s;
    s.valorDefinir(QStringLiteral("nome"), QStringLiteral("Ana"));
    s.execFunction(QStringLiteral("&ParametrosDesativar()."));
    QVERIFY(s.gParametrosDesativar);
    // Holds one of each thing that is normally processed: a command, a variable, the three escapes
    // and a written line break. With the parameters turned off, all of them must come back
    // untouched.
    const QString texto = QStringLiteral("&Valor(nome). [nome] a|b^c~d \\n");
    QCOMPARE(s.textoProcessar(texto), texto);
    // The left side is now the literal text &Valor(nome), which differs from Ana.
    QCOMPARE(s.testeLogico(QStringLiteral("&Valor(nome)=Ana")), false);
    s.execFunction(QStringLiteral("&ParametrosAtivar()."));
    QVERIFY(!s.gParametrosDesativar);
    QCOMPARE(s.textoProcessar(QStringLiteral("[nome]")), QStringLiteral("Ana"));
}

// Text taken from a page may contain anything, including semicolons, parentheses and whole
// commands. With gParametrosDesativar set, it must travel through execFunction as one parameter
// and reach the clipboard character by character.
void TstClScript::textoDePaginaColadoLiteralmente()
{
    FakeEntrada e;
    CLScript s;
    // Should [x] or &Valor(x) be evaluated after all, this word would show up in the pasted text.
    s.valorDefinir(QStringLiteral("x"), QStringLiteral("VAZOU"));
    const QString pagina = QStringLiteral("Loja & Cia [x] |Promo| ^50%^ ~ok~ &Valor(x). &TeclarEsc(). (a;b) fim");
    s.gParametrosDesativar = true;
    QCOMPARE(s.execFunction(QStringLiteral("&TextoColar(%1).").arg(pagina)), QStringLiteral("OK"));
    s.gParametrosDesativar = false;
    QCOMPARE(QGuiApplication::clipboard()->text(), pagina);
    // Only the paste itself reached the keyboard: no nested Esc ran.
    QCOMPARE(e.eventos, (QStringList{"Ctrl+", "V+", "V-", "Ctrl-"}));
}

void TstClScript::textoColarVazio()
{
    FakeEntrada e;
    CLScript s;
    QGuiApplication::clipboard()->setText(QStringLiteral("antigo"));
    QCOMPARE(s.execFunction(QStringLiteral("&TextoColar().")), QStringLiteral("FALHA"));
    // The old content is cleared although nothing is pasted, so a later paste cannot bring it back
    // by accident.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QVERIFY(e.eventos.isEmpty());
}

void TstClScript::valores()
{
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&ValorDefinir(Nome;\" Ana \").")), QStringLiteral("Ana"));
    QCOMPARE(s.execFunction(QStringLiteral("&Valor(NOME).")), QStringLiteral("Ana"));
    QCOMPARE(s.execFunction(QStringLiteral("&Valor(outro).")), QString());
    s.execFunction(QStringLiteral("&ValorDefinir(n;5)."));
    // The increment is itself a command and is evaluated first: 5 + 5 = 10.
    QCOMPARE(s.execFunction(QStringLiteral("&ValorInc(n;&Valor(n)).")), QStringLiteral("OK"));
    QCOMPARE(s.valorObter(QStringLiteral("n"))->gValor, QStringLiteral("10"));
    s.execFunction(QStringLiteral("&ValorDefinir(f;Bom dia, BOM dia)."));
    QCOMPARE(s.execFunction(QStringLiteral("&ValorSubstituir(f;bom;Boa).")), QStringLiteral("OK"));
    QCOMPARE(s.valorObter(QStringLiteral("f"))->gValor, QStringLiteral("Boa dia, Boa dia"));
    // Without a third parameter the text found is removed. The quotes are what makes a single
    // blank usable as search text, since an unquoted one would be trimmed away.
    QCOMPARE(s.execFunction(QStringLiteral("&ValorSubstituir(f;\" \").")), QStringLiteral("OK"));
    QCOMPARE(s.valorObter(QStringLiteral("f"))->gValor, QStringLiteral("Boadia,Boadia"));
    QCOMPARE(s.execFunction(QStringLiteral("&Data().")),
             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The exact time cannot be predicted, so only its format is checked.
    QVERIFY(QTime::fromString(s.execFunction(QStringLiteral("&Hora().")), QStringLiteral("HH:mm:ss")).isValid());
    QCOMPARE(s.execFunction(QStringLiteral("&TextoProcessar(\"[nome]|\").")), QStringLiteral("Ana&"));
}

void TstClScript::valorIncDesconhecido()
{
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&ValorInc(nada;1).")), QStringLiteral("FALHA"));
    // A failed increment must not create the variable.
    QVERIFY(!s.valorObter(QStringLiteral("nada")));
    QVERIFY(!s.gErroFatal);
}

void TstClScript::valorDefinirSimMantemColchetes()
{
    CLScript s;
    s.valorDefinir(QStringLiteral("nome"), QStringLiteral("Ana"));
    // SIM is accepted in capitals and keeps [nome] in the stored value, so it can be filled in
    // later. Without the third parameter the variable is replaced at once, as the next line shows.
    QCOMPARE(s.execFunction(QStringLiteral("&ValorDefinir(t;Oi [nome];SIM).")), QStringLiteral("Oi [nome]"));
    QCOMPARE(s.execFunction(QStringLiteral("&ValorDefinir(u;Oi [nome]).")), QStringLiteral("Oi Ana"));
}

void TstClScript::valorPedir()
{
    FakeMensagens m;
    CLScript s;
    // The answer has to be queued before the command runs, because the command asks its question
    // and uses the answer within the same call.
    m.responder(QStringLiteral("Bia"));
    QCOMPARE(s.execFunction(QStringLiteral("&ValorPedir(Nome).")), QStringLiteral("OK"));
    // The default question shows the variable's name in lower case, although the script wrote
    // Nome.
    QCOMPARE(m.ultimoPrompt, QStringLiteral("Informe o valor de nome:"));
    QCOMPARE(s.valorObter(QStringLiteral("nome"))->gValor, QStringLiteral("Bia"));
    // A null text stands for a question that was cancelled. The command returns FALHA and the
    // earlier value Bia stays.
    m.responder(QString());
    QCOMPARE(s.execFunction(QStringLiteral("&ValorPedir(nome;Qual?).")), QStringLiteral("FALHA"));
    QCOMPARE(m.ultimoPrompt, QStringLiteral("Qual?"));
    QCOMPARE(s.valorObter(QStringLiteral("nome"))->gValor, QStringLiteral("Bia"));
    m.responder(QStringLiteral("resposta"));
    QCOMPARE(s.execFunction(QStringLiteral("&EntradaTexto(Pergunta;ini).")), QStringLiteral("resposta"));
    QCOMPARE(m.ultimoPrompt, QStringLiteral("Pergunta"));
}

void TstClScript::valorDoArquivo()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("v.txt"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The three bytes at the start are the UTF-8 byte order mark, which must not end up in the
    // value. The \n is written as two characters and becomes a CRLF on reading, and a CRLF is
    // added at the end of the text.
    f.write("\xEF\xBB\xBFOlá [nome]\\nfim");
    f.close();
    CLScript s;
    s.valorDefinir(QStringLiteral("nome"), QStringLiteral("Ana"));
    QCOMPARE(s.execFunction(QStringLiteral("&ValorDoArquivo(t;%1).").arg(caminho)), QStringLiteral("OK"));
    QCOMPARE(s.valorObter(QStringLiteral("t"))->gValor, QStringLiteral("Olá Ana\r\nfim\r\n"));
    QCOMPARE(s.execFunction(QStringLiteral("&ValorDoArquivo(t;%1).").arg(dir.filePath(QStringLiteral("x")))),
             QStringLiteral("FALHA"));
}

// Hints already shown are remembered by their id inside the engine: a repeated id opens nothing,
// while a new engine shows it again. The height is optional and defaults to 250.
void TstClScript::msgDicaUmaVezPorMotor()
{
    FakeMensagens m;
    {
        CLScript s;
        s.execFunction(QStringLiteral("&MsgDica(d1;Olá)."));
        s.execFunction(QStringLiteral("&MsgDica(d1;Olá)."));
        QCOMPARE(m.exibidas.size(), 1);
        QCOMPARE(m.exibidas[0].dicaId, QStringLiteral("d1"));
        QCOMPARE(m.exibidas[0].altura, 250);
        s.execFunction(QStringLiteral("&MsgDica(d2;Oi;300)."));
        QCOMPARE(m.exibidas.size(), 2);
        QCOMPARE(m.exibidas[1].altura, 300);
    }
    CLScript outro;
    outro.execFunction(QStringLiteral("&MsgDica(d1;Olá)."));
    QCOMPARE(m.exibidas.size(), 3);
}

void TstClScript::msgExibir()
{
    FakeMensagens m;
    CLScript s;
    s.valorDefinir(QStringLiteral("n"), QStringLiteral("Ana"));
    s.execFunction(QStringLiteral("&MsgExibir(Oi [n])."));
    QCOMPARE(m.textos(1), QStringList{QStringLiteral("Oi Ana")});
}

void TstClScript::tabela()
{
    CLScript s;
    s.gGrid->setRowCount(1);
    // The first row of the grid is not counted, so one row means no lines and four rows mean
    // three.
    QCOMPARE(s.execFunction(QStringLiteral("&LaQtdLinhas().")), QStringLiteral("0"));
    s.gGrid->setColCount(2);
    s.gGrid->setRowCount(4);
    // The arguments are column first, then row: this text stays after rows 2 and 3 are removed,
    // and it is column 0 that gets wider.
    s.gGrid->setCelula(0, 1, QStringLiteral("um texto bem mais largo que cinquenta pixels"));
    QCOMPARE(s.execFunction(QStringLiteral("&LaQtdLinhas().")), QStringLiteral("3"));
    s.execFunction(QStringLiteral("&LaAjustarColunas()."));
    // One trailing empty row goes per column.
    QCOMPARE(s.gGrid->rowCount(), 2);
    const int larga = s.gGrid->larguraTexto(s.gGrid->celula(0, 1));
    // A column is as wide as its text, but at least 50, plus 10, and at most 410. The empty column
    // 1 therefore gets 50 + 10 = 60.
    QCOMPARE(s.gGrid->largura(0), qMin(qMax(larga, 50) + 10, 410));
    QCOMPARE(s.gGrid->largura(1), 60);
}

void TstClScript::linhasDeScript()
{
    CLScript s;
    // Lines are counted from 0. There are two markers with the same name, at 1 and 5, the second
    // in other letters and in quotes, and a block from 2 to 4.
    s.gScript = QStringList{"&Inicio().", "&Marcador(fim).", "&Bloco[b](x).", "&TeclarEsc().", "&BlocoFim(ok).",
                            "&marcador(\"FIM\")."};
    s.gLine = 3;
    QCOMPARE(s.execFunction(QStringLiteral("&VaiPara(fim).")), QStringLiteral("OK"));
    QCOMPARE(s.gLine, 5);
    QCOMPARE(s.execFunction(QStringLiteral("&VaiPara(nenhum).")), QStringLiteral("FALHA"));
    s.gLine = 1;
    QCOMPARE(s.execFunction(QStringLiteral("&BlocoExec(\"b\").")), QStringLiteral("OK"));
    // gBlockLine keeps the line of the call so that BlocoFim can return to it. The block starts at
    // the line after its header, so gLine becomes 3 for the header at 2.
    QCOMPARE(s.gBlockLine, 1);
    QCOMPARE(s.gLine, 3);
    QCOMPARE(s.execFunction(QStringLiteral("&BlocoFim(pronto).")), QStringLiteral("pronto"));
    QCOMPARE(s.gLine, 1);
    QCOMPARE(s.gBlockLine, 0);
    // The return line was used up by the previous call. With gBlockLine back at 0 there is no
    // block to end, hence FALHA.
    QCOMPARE(s.execFunction(QStringLiteral("&BlocoFim().")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&BlocoExec(zz).")), QStringLiteral("FALHA"));
    // The block's name may be quoted in its line as well.
    s.gScript.append(QStringLiteral("&Bloco[\"Q\"](x)."));
    s.gLine = 1;
    QCOMPARE(s.execFunction(QStringLiteral("&BlocoExec(q).")), QStringLiteral("OK"));
    QCOMPARE(s.gLine, 7);
    QCOMPARE(s.execFunction(QStringLiteral("&BlocoFim().")), QString());
    QCOMPARE(s.gLine, 1);
    // A block line is skipped up to its end when run.
    s.gLine = 2;
    s.execFunction(QStringLiteral("&Bloco[b](x)."));
    QCOMPARE(s.gLine, 4);
    // The marker keeps the previous result.
    s.gResultado = QStringLiteral("r");
    s.execFunction(QStringLiteral("&Marcador(a)."));
    QCOMPARE(s.gResultado, QStringLiteral("r"));
}

void TstClScript::teclado_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("eventos");
    QTest::newRow("maiuscula") << "&Teclar(A)." << QStringList{"Shift+", "A+", "A-", "Shift-"};
    QTest::newRow("minuscula") << "&Teclar(a)." << QStringList{"A+", "A-"};
    // Only capital letters bring Shift along. A sign that shares a key with a digit is sent as
    // that key alone, so ! presses 1 with no Shift, both here and in TextoDigitar.
    QTest::newRow("exclamacao_sem_shift") << "&Teclar(!)." << QStringList{"1+", "1-"};
    QTest::newRow("so_o_primeiro") << "&Teclar(xy)." << QStringList{"X+", "X-"};
    QTest::newRow("vazio") << "&Teclar()." << QStringList{};
    // A character for which no key is found is skipped without an error.
    QTest::newRow("sem_tecla") << "&Teclar(ç)." << QStringList{};
    QTest::newRow("digitar") << "&TextoDigitar(\"Ab!\")." << QStringList{"Shift+", "A+", "A-", "Shift-", "B+", "B-",
                                                                        "1+", "1-"};
    QTest::newRow("id") << "&TeclarId(13)." << QStringList{"Enter+", "Enter-"};
    QTest::newRow("enter") << "&TeclarEnter()." << QStringList{"Enter+", "Enter-"};
    QTest::newRow("esc") << "&TeclarEsc()." << QStringList{"Esc+", "Esc-"};
    QTest::newRow("cima") << "&TeclarCima()." << QStringList{"Cima+", "Cima-"};
    QTest::newRow("baixo") << "&TeclarBaixo()." << QStringList{"Baixo+", "Baixo-"};
    QTest::newRow("esquerda") << "&TeclarEsquerda()." << QStringList{"Esquerda+", "Esquerda-"};
    QTest::newRow("direita") << "&TeclarDireita()." << QStringList{"Direita+", "Direita-"};
    QTest::newRow("alttab") << "&TeclarAltTab()." << QStringList{"Alt+", "Tab+", "Tab-", "Alt-"};
    QTest::newRow("altespaco") << "&TeclarAltEspaco()." << QStringList{"Alt+", "Espaco+", "Espaco-", "Alt-"};
    QTest::newRow("altf4") << "&TeclarAltF4()." << QStringList{"Alt+", "F4+", "F4-", "Alt-"};
    QTest::newRow("ctrlenter") << "&TeclarControlEnter()." << QStringList{"Ctrl+", "Enter+", "Enter-", "Ctrl-"};
    QTest::newRow("shifttab") << "&TeclarShiftTab()." << QStringList{"Shift+", "Tab+", "Tab-", "Shift-"};
    QTest::newRow("ctrlmais") << "&TeclarControlMais(\"a\")." << QStringList{"Ctrl+", "A+", "A-", "Ctrl-"};
    QTest::newRow("ctrlmaisid") << "&TeclarControlMaisId(86)." << QStringList{"Ctrl+", "V+", "V-", "Ctrl-"};
    // The order of the events is part of what is expected: Ctrl is released before Alt, although
    // it was also pressed first. In the other combinations the modifier is released after the key.
    QTest::newRow("ctrlaltmais") << "&TeclarControlAltMais(\"d\")."
                                 << QStringList{"Ctrl+", "Alt+", "D+", "D-", "Ctrl-", "Alt-"};
    QTest::newRow("altmais") << "&TeclarAltMais(\"f\")." << QStringList{"Alt+", "F+", "F-", "Alt-"};
    QTest::newRow("copiar") << "&MemoriaCopiar()." << QStringList{"Ctrl+", "C+", "C-", "Ctrl-"};
    QTest::newRow("colar") << "&MemoriaColar()." << QStringList{"Ctrl+", "V+", "V-", "Ctrl-"};
    // There is no direct call for maximising: the command opens the window menu with Alt+Space and
    // then presses X.
    QTest::newRow("maximizar") << "&JanelaAtivaMaximizar()."
                               << QStringList{"Alt+", "Espaco+", "Espaco-", "Alt-", "X+", "X-"};
}

void TstClScript::teclado()
{
    QFETCH(QString, comando);
    QFETCH(QStringList, eventos);
    FakeEntrada e;
    CLScript s;
    QCOMPARE(s.execFunction(comando), QString());
    QCOMPARE(e.eventos, eventos);
}

// A key code that is not a number leaves execFunction as an ErroConversao exception instead of
// being recorded in gErroFatal. Whoever runs scripts has to catch it.
void TstClScript::teclarIdNaoNumericoChegaAoChamador()
{
    FakeEntrada e;
    CLScript s;
    try {
        s.execFunction(QStringLiteral("&TeclarId(abc)."));
        QFAIL("sem erro de conversão");
    } catch (const ErroConversao& erro) {
        QCOMPARE(erro.mensagem(), QStringLiteral("'abc' não é um valor inteiro válido"));
    }
    QVERIFY_THROWS_EXCEPTION(ErroConversao, s.execFunction(QStringLiteral("&TeclarControlMaisId(x).")));
    QVERIFY(!s.gErroFatal);
    QVERIFY(e.eventos.isEmpty());
}

void TstClScript::mouse_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QStringList>("eventos");
    // The expected points are worked out from the real screen, so the rows hold at any resolution.
    // On an 800 by 600 screen, MouseCentro(10;-5) gives 410,295 and MouseQuadrante(-10;-20) gives
    // 790,580.
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    const QString centro = QStringLiteral("mover %1,%2").arg(tela.width() / 2 + 10).arg(tela.height() / 2 - 5);
    const QString canto = QStringLiteral("mover %1,%2").arg(tela.width() - 10).arg(tela.height() - 20);
    QTest::newRow("normal") << "&MouseNormal(\"10\";20)." << QStringList{"mover 10,20"};
    QTest::newRow("centro") << "&MouseCentro(10;-5)." << QStringList{centro};
    // Negative values count from the right and bottom edges of the screen.
    QTest::newRow("quadrante") << "&MouseQuadrante(-10;-20)." << QStringList{canto};
    QTest::newRow("clicar") << "&MouseClicarAcao(30;40)."
                            << QStringList{"mover 30,40", "primario+", "primario-", "mover 5,5"};
    // With 0 as the first coordinate the click happens where the pointer already is, without a
    // move before it.
    QTest::newRow("clicar_aqui") << "&MouseClicarAcao(0;40)." << QStringList{"primario+", "primario-", "mover 5,5"};
    QTest::newRow("menu") << "&MouseClicarMenu(30;40)."
                          << QStringList{"mover 30,40", "secundario+", "secundario-", "mover 5,5"};
    // The final move to 5,5 takes place even when the parameters are wrong and nothing is clicked.
    QTest::newRow("erro_volta") << "&MouseClicarAcao(x;40)." << QStringList{"mover 5,5"};
    QTest::newRow("arrastar") << "&MouseArrastar(1;2;3;4)."
                              << QStringList{"mover 1,2", "primario+", "mover 3,4", "primario-"};
    // The rows fit a step of 120 plus the parameter: 120 + 120 = 240 upwards. Text that is not a
    // number counts as 0 and leaves -120 downwards.
    QTest::newRow("rolar_cima") << "&MouseRolarCima(120)." << QStringList{"rolar 240"};
    QTest::newRow("rolar_baixo") << "&MouseRolarBaixo(abc)." << QStringList{"rolar -120"};
    // With a point already given, the command asks nothing and clicks there.
    QTest::newRow("pergunta_com_ponto") << "&MouseCliquePerguntar(x;-10;-20)."
                                        << QStringList{canto, canto, "primario+", "primario-", canto};
}

void TstClScript::mouse()
{
    QFETCH(QString, comando);
    QFETCH(QStringList, eventos);
    FakeEntrada e;
    CLScript s;
    s.execFunction(comando);
    QCOMPARE(e.eventos, eventos);
}

void TstClScript::mouseRolar()
{
    FakeEntrada e;
    // Makes the scroll itself fail while the parameters are valid. The engine reports it with the
    // same message as a wrong parameter.
    e.rolagemFunciona = false;
    CLScript s;
    s.execFunction(QStringLiteral("&MouseRolarCima(1)."));
    QCOMPARE(s.gErroFatalTexto, QStringLiteral("Linha: 0 | MouseRolarCima - Verifique os parâmetros passados"));
    s.execFunction(QStringLiteral("&MouseRolarBaixo(1)."));
    QCOMPARE(s.gErroFatalTexto, QStringLiteral("Linha: 0 | MouseRolarBaixo - Verifique os parâmetros passados"));
}

void TstClScript::aguardarCorZeroSegundosFalhaLogo()
{
    FakeEntrada e;
    CLScript s;
    const qint64 inicio = relogio::agoraMs();
    // A wait of zero seconds is a valid request that simply fails at once, so it must not be
    // recorded as a fatal error, unlike a colour that cannot be read.
    QCOMPARE(s.execFunction(QStringLiteral("&MouseAguardarCor(igual;rgb[1,2,3];0).")), QStringLiteral("FALHA"));
    QVERIFY(relogio::agoraMs() - inicio < 50);
    QVERIFY(!s.gErroFatal);
}

void TstClScript::janelas()
{
    FakeEntrada e;
    // The blanks at the end of the second title are there on purpose: JanelaAtivaTexto has to
    // return it trimmed.
    e.titulos = {{1, "Editor - notas.txt"}, {2, "Quorvin - Contatos  "}, {3, "Outro Quorvin"}};
    e.ordem = {1, 2, 3};
    e.programas = {{2, "quorvin"}, {3, "quorvin"}};
    e.ativa = 1;
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaTexto().")), QStringLiteral("Editor - notas.txt"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivar(QUORVIN).")), QStringLiteral("OK"));
    // Windows 2 and 3 both contain the name searched for; the one that comes first in the order,
    // 2, is activated. The search ignores case.
    QCOMPARE(e.ativadas, QList<quint64>{2});
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaTexto().")), QStringLiteral("Quorvin - Contatos"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivar(nenhuma).")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivarExe(Quorvin).")), QStringLiteral("OK"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivarExe(nada.exe).")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivarExe().")), QString());
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaPosicionar(1;2;300;400).")), QStringLiteral("OK"));
    QCOMPARE(e.ultimaGeometria, QRect(1, 2, 300, 400));
    // With no active window, positioning returns FALHA and the title is empty.
    e.ativa = 0;
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaPosicionar(1;2;300;400).")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaTexto().")), QString());
}

void TstClScript::janelaAtivaAguardar()
{
    FakeEntrada e;
    e.titulos = {{1, "WhatsApp - Quorvin"}};
    e.ativa = 1;
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaAguardar(whatsapp;2).")), QStringLiteral("OK"));
    const qint64 inicio = relogio::agoraMs();
    // The active title does not match, so the command has to use up the full two seconds before it
    // gives up. The upper bound makes sure it does not wait much longer.
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaAguardar(outra;2).")), QStringLiteral("FALHA"));
    const qint64 passou = relogio::agoraMs() - inicio;
    QVERIFY2(passou >= 2000 && passou < 2500, qPrintable(QString::number(passou)));
    // The title matches, yet zero seconds still fails: no time is left in which to look.
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaAguardar(whatsapp;0).")), QStringLiteral("FALHA"));
}

void TstClScript::cliquePerguntar()
{
    FakeEntrada e;
    FakeMensagens m;
    CLScript s;
    // The command rewrites its own line in gScript, so the script has to hold that line and gLine
    // has to point to it.
    s.gScript = QStringList{"&Inicio().", "&MouseCliquePerguntar(Botão enviar;0;0)."};
    s.gLine = 1;
    // The fake reports the button as pressed and the pointer at 321,123, which stands for the
    // user's click.
    e.primarioPressionado = true;
    e.ponteiro = QPoint(321, 123);
    m.responder(6);
    s.execFunction(s.gScript[1]);
    // The zeros are replaced by the point clicked and the description is put in quotes. From then
    // on the line carries its point and need not ask again.
    QCOMPARE(s.gScript[1], QStringLiteral("&MouseCliquePerguntar(\"Botão enviar\";321;123)."));
    QVERIFY(s.gUsouCliquePerguntar);
    QCOMPARE(m.textos(1).value(0),
             QStringLiteral("Definição de ponto de clique:\n\nBotão enviar\n\nVocê terá cerca de 5 segundos para "
                            "clicar no local descrito após pressionar o botão \"OK\""));

    // No click seen, the user gives up: the closing error is shown.
    m.limpar();
    e.primarioPressionado = false;
    CLScript t;
    // Answering the question about trying again with 7 ends the attempts, so the question is shown
    // once and followed by the closing error.
    m.responder(7);
    t.execFunction(QStringLiteral("&MouseCliquePerguntar(x;0;0)."));
    QCOMPARE(m.textos(4), QStringList{QStringLiteral(
                              "A definição desse ponto de clique não foi bem sucedida. Você quer tentar novamente?")});
    QCOMPARE(m.textos(2), QStringList{QStringLiteral("Sem esse ponto de clique seja configurado, o script não "
                                                     "poderá continuar e será encerrado")});
    // The flag stays off because no point was obtained.
    QVERIFY(!t.gUsouCliquePerguntar);
}

void TstClScript::pausas_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("minimo");
    QTest::addColumn<int>("maximo");
    // Pausar waits one second more than it is told: 2 gives 3 seconds and 0 gives 1. Values above
    // 100 count as 100, so 150 gives 101 seconds, while negative values and text do not wait at
    // all.
    QTest::newRow("pausar_2") << "&Pausar(2)." << 3000 << 3200;
    QTest::newRow("pausar_0") << "&Pausar(0)." << 1000 << 1200;
    QTest::newRow("pausar_150_limite") << "&Pausar(150)." << 101000 << 101500;
    QTest::newRow("pausar_negativo") << "&Pausar(-1)." << 0 << 50;
    QTest::newRow("pausar_texto") << "&Pausar(x)." << 0 << 50;
    // Pausar100 counts in steps of 10 ms, again up to 100 of them and without the extra second:
    // 250 gives 1000 ms and 5 gives 50 ms.
    QTest::newRow("pausar100_250") << "&Pausar100(250)." << 1000 << 1100;
    QTest::newRow("pausar100_5") << "&Pausar100(5)." << 50 << 100;
    QTest::newRow("pausar100_texto") << "&Pausar100(x)." << 0 << 50;
}

void TstClScript::pausas()
{
    QFETCH(QString, comando);
    QFETCH(int, minimo);
    QFETCH(int, maximo);
    CLScript s;
    const qint64 inicio = relogio::agoraMs();
    s.execFunction(comando);
    const qint64 passou = relogio::agoraMs() - inicio;
    QVERIFY2(passou >= minimo && passou < maximo, qPrintable(QString::number(passou)));
}

void TstClScript::pausaPadraoDepoisDeCadaComando()
{
    CLScript s;
    s.execFunction(QStringLiteral("&PausaPadrao(1)."));
    QCOMPARE(s.gPausaPadrao, 1);
    s.execFunction(QStringLiteral("&PausaPadrao(x)."));
    // A value that is not a number leaves the earlier pause in place.
    QCOMPARE(s.gPausaPadrao, 1);
    const qint64 inicio = relogio::agoraMs();
    s.execFunction(QStringLiteral("&Valor(a)."));
    // The default pause follows the rule of Pausar, so a value of 1 means at least two seconds
    // after the command.
    QVERIFY(relogio::agoraMs() - inicio >= 2000);
}

void TstClScript::setPoint_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QPoint>("esperado");
    QTest::addColumn<QString>("erro");
    QTest::newRow("virgula") << "200,40" << QPoint(200, 40) << "";
    QTest::newRow("ponto_e_virgula") << "200;40" << QPoint(200, 40) << "";
    QTest::newRow("brancos_antes") << " 200, 40" << QPoint(200, 40) << "";
    // The semicolon counts as a comma, so the rest after the first separator reads 40, and is not
    // an integer.
    QTest::newRow("sobra") << "200,40;" << QPoint() << "'40,' não é um valor inteiro válido";
    // Blanks are accepted before a number but not after it.
    QTest::newRow("branco_depois") << "200 ,40" << QPoint() << "'200 ' não é um valor inteiro válido";
    QTest::newRow("vazio") << "" << QPoint() << "'' não é um valor inteiro válido";
    QTest::newRow("sem_separador") << "200" << QPoint() << "'200' não é um valor inteiro válido";
}

void TstClScript::setPoint()
{
    QFETCH(QString, texto);
    QFETCH(QPoint, esperado);
    QFETCH(QString, erro);
    // The starting value is a point that no row expects, so the check in the catch block can tell
    // that a failed conversion left p alone.
    QPoint p(-1, -1);
    try {
        ::setPoint(p, texto);
        QVERIFY(erro.isEmpty());
        QCOMPARE(p, esperado);
    } catch (const std::exception& e) {
        QCOMPARE(QString::fromUtf8(e.what()), erro);
        QCOMPARE(p, QPoint(-1, -1));
    }
}

namespace {
// Stands in for the desktop: it collects the addresses that would have been opened.
// QDesktopServices calls the handler by its name, so abrir has to remain a slot.
class Capturador : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void abrir(const QUrl& url) { urls << url; }
};
} // namespace

void TstClScript::executarComandoAbreSemShell()
{
    Capturador c;
    // While a handler is set for a scheme, openUrl calls it and no browser or mail program is
    // started.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &c, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &c, "abrir");
    CLScript s;
    s.valorDefinir(QStringLiteral("d"), QStringLiteral("exemplo.com"));
    s.execFunction(QStringLiteral("&ExecutarComando(https://[d]/busca?q=a)."));
    // Carriage returns become %0D%0A; the line feed stays (and is encoded).
    s.execFunction(QStringLiteral("&ExecutarComando(mailto:a@b.com?body=um\\ndois)."));
    // Not a document nor an address: nothing opens, nothing runs.
    s.execFunction(QStringLiteral("&ExecutarComando(rm -rf /tmp/x)."));
    QTemporaryDir dir;
    const QString programa = dir.filePath(QStringLiteral("programa.sh"));
    QFile f(programa);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The execute permission is what makes this file a program; the text file further down has
    // none and is expected to open.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    s.execFunction(QStringLiteral("&ExecutarComando(%1).").arg(programa));
    // Nor as a file: address; a document named so still opens.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &c, "abrir");
    s.execFunction(QStringLiteral("&ExecutarComando(%1).").arg(QUrl::fromLocalFile(programa).toString()));
    const QString nota = dir.filePath(QStringLiteral("nota.txt"));
    QFile n(nota);
    QVERIFY(n.open(QIODevice::WriteOnly));
    n.close();
    s.execFunction(QStringLiteral("&ExecutarComando(%1).").arg(QUrl::fromLocalFile(nota).toString()));
    // The handlers are removed before the comparisons, because a failed QCOMPARE leaves the
    // function at once and c is a local object that must not stay registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Three addresses are expected: the search page, the mail and the text file. Had the program
    // been opened through its file address, there would be a fourth.
    QCOMPARE(c.urls.size(), 3);
    QCOMPARE(c.urls[2], QUrl::fromLocalFile(nota));
    QCOMPARE(c.urls[0], QUrl(QStringLiteral("https://exemplo.com/busca?q=a")));
    QVERIFY2(c.urls[1].toString(QUrl::FullyEncoded).contains(QLatin1String("um%0D%0A%0Adois")),
             qPrintable(c.urls[1].toString(QUrl::FullyEncoded)));
}

void TstClScript::imagemParaAreaDeTransferencia()
{
    FakeMensagens m;
    QTemporaryDir dir;
    QImage img(4, 3, QImage::Format_RGB32);
    // A colour with three different components would also show up swapped channels, and PNG keeps
    // it exactly.
    img.fill(QColor(1, 2, 3));
    const QString png = dir.filePath(QStringLiteral("foto.png"));
    QVERIFY(img.save(png, "PNG"));
    // Qt reads GIF but cannot write it: a 1x1 red GIF by hand.
    const QString gif = dir.filePath(QStringLiteral("foto.GIF"));
    QFile f(gif);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401003b"));
    f.close();
    const struct {
        QString arquivo;
        QSize tamanho;
        QColor cor;
    } casos[] = {{png, QSize(4, 3), QColor(1, 2, 3)}, {gif, QSize(1, 1), QColor(255, 0, 0)}};
    for (const auto& caso : casos) {
        // Cleared before each case so that the image of the previous one cannot satisfy the
        // checks.
        QGuiApplication::clipboard()->clear();
        CLScript s;
        QCOMPARE(s.execFunction(QStringLiteral("&ImagemArquivoCopiar(%1).").arg(caso.arquivo)), QStringLiteral("OK"));
        const QImage lida = QGuiApplication::clipboard()->image();
        QCOMPARE(lida.size(), caso.tamanho);
        QCOMPARE(QColor(lida.pixel(0, 0)), caso.cor);
    }
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&ImagemArquivoCopiar(%1).").arg(dir.filePath(QStringLiteral("nada.png")))),
             QStringLiteral("FALHA"));
    // Unlike the usage errors above, a file that cannot be loaded is reported to the user in a
    // message box, exactly once.
    QCOMPARE(m.textos(2).size(), 1);
    QVERIFY(m.textos(2)[0].startsWith(QStringLiteral("Falha ao copiar a imagem: ")));
}

// The clipboard, the screen geometry and the desktop services need a GUI application, which this
// macro creates.
QTEST_MAIN(TstClScript)
#include "tst_clscript.moc"
