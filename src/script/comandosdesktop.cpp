// Windows, mouse and keyboard: the commands that act on the whole desktop.
#include "script/clscript.h"

#include "base/abortosilencioso.h"
#include "base/mensagens.h"
#include "platform/abrirdocumento.h"
#include "platform/entrada.h"
#include "platform/relogio.h"
#include "base/inteiro.h"
#include "base/texto.h"

namespace {

// Acts on the desktop's windows, pointer and keys through the object that entrada() returns, and
// reads screen colours with corPixel. Parameters become numbers in lerInteiros, lerCor or
// lerInteiro, and a bad one leads to erroUso instead of the action. Commands that wait for a
// window title or a colour poll until their time is over and answer OK or FALHA, while the key and
// click commands answer an empty text. Key combinations depend on order: the modifier goes down
// first and comes up after the key. Several commands share a helper, such as mouseClicar for both
// buttons and mouseAguardar for both colour waits.
const QString kOk = QStringLiteral("OK");
const QString kFalha = QStringLiteral("FALHA");

// Cuts spaces and control characters, code 0x20 and below, from the end only: "Notas \t" gives
// "Notas", while leading blanks stay.
QString aparadoADireita(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].unicode() <= 0x20)
        --n;
    return s.left(n);
}

// Screen points and sizes beyond any screen are refused, so the sums of
// the commands (centre plus offset, corner plus size) stay in range.
constexpr int kMaxCoordenada = 1 << 20;
// One wheel command turns at most this many units (1000 notches).
constexpr int kMaxRolagem = 120 * 1000;

// Reads the first quantos parameters and ignores further ones. Each must lie within plus or minus
// kMaxCoordenada; the absolute value is taken in 64 bits because that of the smallest int does not
// fit an int. After false, valores may be partly filled and must not be used.
bool lerInteiros(const QStringList& ps, int quantos, bool desaspar, int* valores)
{
    if (ps.size() < quantos)
        return false;
    for (int i = 0; i < quantos; ++i)
        if (!lerInteiro(desaspar ? CLScript::getParamValue(ps[i]) : ps[i], &valores[i])
            || qAbs(qint64(valores[i])) > kMaxCoordenada)
            return false;
    return true;
}

// "rgb[r, g, b]" -> r + 256 g + 65536 b.
bool lerCor(const QString& texto, int* cor)
{
    QString s = minusculas(texto);
    // The wrapper is optional: "rgb[255, 0, 0]" and "255,0,0" both give 255. Parts after the third
    // are ignored.
    const qsizetype ini = s.indexOf(QLatin1String("rgb["));
    if (ini >= 0)
        s.remove(ini, 4);
    const qsizetype fim = s.indexOf(u']');
    if (fim >= 0)
        s.remove(fim, 1);
    const QStringList partes = s.split(u',');
    if (partes.size() < 3)
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        if (!lerInteiro(aparar(partes[i]), &rgb[i]))
            return false;
        // Wraps each component into 0 to 255, negative ones included: 300 becomes 44 and -1
        // becomes 255.
        rgb[i] = ((rgb[i] % 256) + 256) % 256;
    }
    *cor = rgb[0] + 256 * rgb[1] + 65536 * rgb[2];
    return true;
}

// One key edge; the commands spell out their own timing between edges.
void pressionar(int codigo)
{
    entrada().tecla(codigo, true);
}
// Each pressionar needs its soltar, or the key stays down for the whole desktop after the command
// ends.
void soltar(int codigo)
{
    entrada().tecla(codigo, false);
}

// Expects the raw parameter with its quotes, so index 1 is the first character inside them: "c" in
// quotes gives the key of c. The callers take 0 as no key and press nothing.
int teclaDoSegundoCaractere(const QString& p)
{
    if (p.size() < 2)
        return 0;
    return entrada().teclaDoCaractere(p[1]);
}

} // namespace

// Windows.

QString CLScript::cmdJanelaAtivaAguardar(const QString& p)
{
    const QStringList ps = getParams2(p);
    int segundos = 0;
    if (ps.size() < 2 || !lerInteiro(ps[1], &segundos)) {
        erroUso(QStringLiteral("JanelaAtivaAguardar - Verifique os parâmetros passados"));
        return kFalha;
    }
    const QString procurado = minusculas(getParamValue(ps[0]));
    // Zero or negative seconds fail without looking at the window even once.
    if (segundos <= 0)
        return kFalha;
    const qint64 inicio = relogio::agoraMs();
    EntradaDesktop& e = entrada();
    do {
        // The title is read again in each round, so a change of active window or of title is
        // noticed. Both sides are lower-cased, and an empty search text matches whatever window is
        // active.
        const QString titulo = minusculas(aparadoADireita(e.tituloJanela(e.janelaAtiva())));
        const bool achou = e.janelaAtiva() != 0 && titulo.contains(procurado);
        // The wait comes before the result is used, so even a title found at the first look
        // answers about 50 ms later.
        relogio::aguardarMs(50);
        if (achou)
            return kOk;
    } while ((relogio::agoraMs() - inicio) / 1000 < segundos);
    return kFalha;
}

QString CLScript::cmdJanelaAtivaMaximizar(const QString&)
{
    // Alt+Space opens the window's system menu and the x then picks its maximise entry. The half
    // second between them gives the menu time to open; typed earlier, the x could reach the window
    // itself.
    teclarCombinacao({vk::Alt}, vk::Espaco);
    relogio::processarEventos();
    relogio::dormirMs(500);
    digitarCaractere(u'x');
    return {};
}

QString CLScript::cmdJanelaAtivaPosicionar(const QString& p)
{
    int v[4];
    // The order is left, top, width, height, as QRect takes them.
    if (!lerInteiros(getParams2(p), 4, true, v)) {
        erroUso(QStringLiteral("JanelaAtivaPosicionar - Verifique os parâmetros passados"));
        return kFalha;
    }
    EntradaDesktop& e = entrada();
    const quint64 janela = e.janelaAtiva();
    if (!janela || !e.posicionarJanela(janela, QRect(v[0], v[1], v[2], v[3])))
        return kFalha;
    return kOk;
}

QString CLScript::cmdJanelaAtivar(const QString& p)
{
    const QString procurado = minusculas(getParamValue(p));
    EntradaDesktop& e = entrada();
    // The first title containing the text wins, in the order janelasTopo gives. An empty text
    // matches the first window. OK says that a match was found; the result of ativarJanela is not
    // consulted.
    for (quint64 janela : e.janelasTopo()) {
        if (!minusculas(e.tituloJanela(janela)).contains(procurado))
            continue;
        e.ativarJanela(janela);
        relogio::processarEventos();
        return kOk;
    }
    return kFalha;
}

QString CLScript::cmdJanelaAtivarExe(const QString& p)
{
    const QString programa = minusculas(getParamValue(p));
    if (programa.isEmpty())
        return {};
    EntradaDesktop& e = entrada();
    const QList<quint64> janelas = e.janelasDoPrograma(programa);
    // Only the first window of the program is tried, and the emptiness test must come first
    // because first() needs a non-empty list.
    const bool ok = !janelas.isEmpty() && e.ativarJanela(janelas.first());
    relogio::processarEventos();
    return ok ? kOk : kFalha;
}

QString CLScript::cmdJanelaAtivaTexto(const QString&)
{
    EntradaDesktop& e = entrada();
    const quint64 janela = e.janelaAtiva();
    return janela ? aparadoADireita(e.tituloJanela(janela)) : QString();
}

QString CLScript::cmdExecutarComando(const QString& p)
{
    QString alvo = textoProcessar(getParamValue(p));
    // Each carriage return becomes a percent-encoded CR LF, the form a line break takes inside a
    // URL.
    alvo.replace(QLatin1String("\r"), QLatin1String("%0D%0A"));
    abrirDocumento(alvo);
    return {};
}

// Mouse.

QString CLScript::cmdMouseNormal(const QString& p)
{
    int v[2];
    if (!lerInteiros(getParams2(p), 2, true, v)) {
        erroUso(QStringLiteral("MouseAbsoluto - Verifique os parâmetros passados"));
        return {};
    }
    entrada().moverPonteiro(QPoint(v[0], v[1]));
    return {};
}

QString CLScript::cmdMouseCentro(const QString& p)
{
    int v[2];
    if (!lerInteiros(getParams2(p), 2, true, v)) {
        erroUso(QStringLiteral("MouseCentro - Verifique os parâmetros passados"));
        return {};
    }
    const QRect tela = geometriaTela();
    // The parameters are offsets from the middle: on a 1920 by 1080 screen, 10 and -20 lead to
    // 970, 520.
    entrada().moverPonteiro(QPoint(tela.width() / 2 + v[0], tela.height() / 2 + v[1]));
    return {};
}

QString CLScript::cmdMouseQuadrante(const QString& p)
{
    int v[2];
    if (!lerInteiros(getParams2(p), 2, true, v)) {
        erroUso(QStringLiteral("MouseQuadrante - Verifique os parâmetros passados"));
        return {};
    }
    const QRect tela = geometriaTela();
    // Negative values count from the right or bottom edge: on a screen 1920 wide, -1 becomes 1919.
    if (v[0] < 0)
        v[0] += tela.width();
    if (v[1] < 0)
        v[1] += tela.height();
    entrada().moverPonteiro(QPoint(v[0], v[1]));
    return {};
}

QString CLScript::mouseClicar(const QString& p, bool primario, const QString& erro)
{
    EntradaDesktop& e = entrada();
    QPoint antes;
    // Remembered before anything moves, so the pointer can go back after the click. When the
    // position cannot be read, the pointer stays where the click left it.
    const bool sabiaOnde = e.posicaoPonteiro(&antes);
    int v[2];
    if (!lerInteiros(getParams2(p), 2, true, v)) {
        erroUso(erro);
    } else {
        // The pointer moves only when both coordinates are non-zero. With 0;0, and also with
        // 0;300, the click lands where the pointer already is.
        if (v[0] != 0 && v[1] != 0)
            e.moverPonteiro(QPoint(v[0], v[1]));
        const BotaoMouse b = primario ? BotaoMouse::Primario : BotaoMouse::Secundario;
        e.botao(b, true);
        relogio::dormirMs(1);
        e.botao(b, false);
    }
    if (sabiaOnde)
        e.moverPonteiro(antes);
    return {};
}

QString CLScript::cmdMouseClicarAcao(const QString& p)
{
    return mouseClicar(p, true, QStringLiteral("MouseClicarAcao - Verifique os parâmetros passados"));
}

QString CLScript::cmdMouseClicarMenu(const QString& p)
{
    return mouseClicar(p, false, QStringLiteral("MouseClicarMenu - Verifique os parâmetros passados"));
}

QString CLScript::cmdMouseArrastar(const QString& p)
{
    int v[4];
    if (!lerInteiros(getParams2(p), 4, true, v)) {
        erroUso(QStringLiteral("MouseClicarAcao - Verifique os parâmetros passados"));
        return {};
    }
    EntradaDesktop& e = entrada();
    e.moverPonteiro(QPoint(v[0], v[1]));
    e.botao(BotaoMouse::Primario, true);
    // The pauses keep the button down for a while before and after the move, so press, movement
    // and release arrive as separate steps. Unlike mouseClicar, this leaves the pointer at the end
    // point.
    relogio::dormirMs(100);
    e.moverPonteiro(QPoint(v[2], v[3]));
    relogio::dormirMs(100);
    e.botao(BotaoMouse::Primario, false);
    return {};
}

QString CLScript::mouseRolar(const QString& p, int sinal, const QString& erro)
{
    int quantidade = 0;
    // A missing or unreadable amount counts as 0, which still turns one notch of 120.
    if (!lerInteiro(p, &quantidade))
        quantidade = 0;
    if (qAbs(qint64(quantidade)) > kMaxRolagem) {
        erroUso(erro);
        return {};
    }
    // The amount is added to the first notch before the direction applies: 240 turns 360 units up
    // or down, and -240 gives -120, which reverses the direction.
    if (!entrada().rolar(sinal * (120 + quantidade)))
        erroUso(erro);
    return {};
}

QString CLScript::cmdMouseRolarCima(const QString& p)
{
    return mouseRolar(p, 1, QStringLiteral("MouseRolarCima - Verifique os parâmetros passados"));
}

QString CLScript::cmdMouseRolarBaixo(const QString& p)
{
    return mouseRolar(p, -1, QStringLiteral("MouseRolarBaixo - Verifique os parâmetros passados"));
}

QString CLScript::mouseAguardar(const QString& modoTexto, const QString& corTexto, const QString& segundosTexto,
                                bool noPonteiro, const QPoint& ponto)
{
    const QString modo = minusculas(getParamValue(modoTexto));
    int cor = 0;
    int segundos = 0;
    if ((modo != QLatin1String("igual") && modo != QLatin1String("diferente"))
        || !lerCor(getParamValue(corTexto), &cor) || !lerInteiro(segundosTexto, &segundos)) {
        erroUso(QStringLiteral("MouseAguardarCor - Verifique os parâmetros passados"));
        return kFalha;
    }
    if (segundos <= 0)
        return kFalha;
    const bool igual = modo == QLatin1String("igual");
    EntradaDesktop& e = entrada();
    const qint64 inicio = relogio::agoraMs();
    do {
        // Set anew in each round. With noPonteiro the current pointer position replaces it, so the
        // watched point follows the pointer; otherwise ponto stays fixed.
        QPoint onde = ponto;
        QRgb pixel = 0;
        if ((!noPonteiro || e.posicaoPonteiro(&onde)) && corPixel(onde, &pixel)) {
            // Must use the same layout as lerCor for the comparison to hold: red 255, green 128,
            // blue 0 gives 255 + 32768 = 33023.
            const int lida = qRed(pixel) + 256 * qGreen(pixel) + 65536 * qBlue(pixel);
            // One test serves both modes: "igual" ends on the first match and "diferente" on the
            // first mismatch. A pixel that cannot be read satisfies neither, and the wait goes on.
            if ((lida == cor) == igual)
                return kOk;
        }
        relogio::dormirMs(50);
        relogio::processarEventos();
    } while ((relogio::agoraMs() - inicio) / 1000 < segundos);
    return kFalha;
}

QString CLScript::cmdMouseAguardarCor(const QString& p)
{
    const QStringList ps = getParams2(p);
    if (!temParametros(ps, 3, QStringLiteral("MouseAguardarCor - Verifique os parâmetros passados")))
        return kFalha;
    // The empty point is only a filler, since with noPonteiro set the pointer position is used.
    return mouseAguardar(ps[0], ps[1], ps[2], true, QPoint());
}

QString CLScript::cmdMouseAguardarCorPonto(const QString& p)
{
    const QStringList ps = getParams2(p);
    int x = 0, y = 0;
    if (ps.size() < 5 || !lerInteiro(ps[3], &x) || !lerInteiro(ps[4], &y)) {
        erroUso(QStringLiteral("MouseAguardarCor - Verifique os parâmetros passados"));
        return kFalha;
    }
    return mouseAguardar(ps[0], ps[1], ps[2], false, QPoint(x, y));
}

QString CLScript::cmdMouseCliquePerguntar(const QString& p)
{
    try {
        const QStringList ps = getParams2(p);
        const QString x = ps.value(1);
        const QString y = ps.value(2);
        // The text "0" in both places marks a point not chosen yet and starts the questions below.
        // Other coordinates are clicked straight away.
        if (x != QLatin1String("0") || y != QLatin1String("0")) {
            cmdMouseQuadrante(x + u';' + y);
            // The click goes where the pointer went: a point counted from
            // the right or bottom edge must not be clicked as written.
            int v[2];
            // Read again without an error message, because cmdMouseQuadrante has already reported
            // bad values.
            if (lerInteiros({x, y}, 2, true, v)) {
                const QRect tela = geometriaTela();
                const int cx = v[0] < 0 ? v[0] + tela.width() : v[0];
                const int cy = v[1] < 0 ? v[1] + tela.height() : v[1];
                cmdMouseClicarAcao(QString::number(cx) + u';' + QString::number(cy));
            }
            return {};
        }
        const QString descricao = getParamValue(ps.value(0));
        EntradaDesktop& e = entrada();
        for (;;) {
            msgInfo(QStringLiteral("Definição de ponto de clique:\n\n") + descricao
                    + QStringLiteral("\n\nVocê terá cerca de 5 segundos para clicar no local descrito após "
                                     "pressionar o botão \"OK\""));
            bool clicou = false;
            QPoint onde;
            // 1001 rounds of 5 ms make the roughly five seconds promised in the message, longer if
            // handling events takes time.
            for (int i = 0; i < 1001 && !clicou; ++i) {
                if (e.botaoPrimarioPressionado()) {
                    // A press whose position cannot be read leaves clicou false, so the user is
                    // offered another try as if no click had come.
                    clicou = e.posicaoPonteiro(&onde);
                    break;
                }
                relogio::dormirMs(5);
                relogio::processarEventos();
            }
            if (clicou && msgPergunta(QStringLiteral("O clique foi detectado. Você clicou no ponto solicitado?")) == 6) {
                if (gLine >= 0 && gLine < gScript.size()) {
                    // Replaces the whole script line with the chosen point, so that running it
                    // again clicks without asking: description Salvar at 640, 480 becomes
                    // &MouseCliquePerguntar("Salvar";640;480). The flag is set only when a line
                    // was really rewritten.
                    gScript[gLine] = QStringLiteral("&MouseCliquePerguntar(\"") + descricao + QStringLiteral("\";")
                        + QString::number(onde.x()) + u';' + QString::number(onde.y()) + QStringLiteral(").");
                    gUsouCliquePerguntar = true;
                }
                return {};
            }
            if (msgPergunta(QStringLiteral("A definição desse ponto de clique não foi bem sucedida. Você quer "
                                           "tentar novamente?"))
                != 6) {
                msgErro(QStringLiteral("Sem esse ponto de clique seja configurado, o script não poderá continuar "
                                       "e será encerrado"));
                return {};
            }
        }
    } catch (const AbortoSilencioso&) {
        // Passed on so that the handler below does not swallow an abort.
        throw;
    } catch (const std::exception&) {
        // Errors of this command are swallowed: the script goes on.
    }
    return {};
}

// Keyboard.

QString CLScript::cmdTeclar(const QString& p)
{
    const QString t = getParamValue(p);
    // Only the first character is typed, and an empty parameter types nothing.
    if (!t.isEmpty())
        digitarCaractere(t[0]);
    return {};
}

QString CLScript::cmdTeclarId(const QString& p)
{
    const int codigo = strToInt(getParamValue(p));
    teclarTecla(codigo);
    relogio::processarEventos();
    return {};
}

// The commands that are one key, alone or after one modifier.
std::span<const CLScript::Atalho> CLScript::atalhos()
{
    // Static because the returned span points into it and outlives the call. Names must be in
    // lower case, as Atalho requires.
    static constexpr Atalho tabela[] = {
        {"teclarenter", 0, vk::Enter},
        {"teclaresc", 0, vk::Esc},
        {"teclarcima", 0, vk::Cima},
        {"teclarbaixo", 0, vk::Baixo},
        {"teclaresquerda", 0, vk::Esquerda},
        {"teclardireita", 0, vk::Direita},
        {"teclaralttab", vk::Alt, vk::Tab},
        {"teclaraltespaco", vk::Alt, vk::Espaco},
        {"teclaraltf4", vk::Alt, vk::F4},
        {"teclarcontrolenter", vk::Control, vk::Enter},
        {"teclarshifttab", vk::Shift, vk::Tab},
    };
    return tabela;
}

QString CLScript::teclarAtalho(const Atalho& a)
{
    if (a.modificador)
        teclarCombinacao({a.modificador}, a.tecla);
    else
        teclarTecla(a.tecla);
    return {};
}

QString CLScript::cmdTeclarControlMais(const QString& p)
{
    const int codigo = teclaDoSegundoCaractere(p);
    // Leaves before Control goes down, so a character without a key cannot leave the modifier
    // pressed.
    if (!codigo)
        return {};
    pressionar(vk::Control);
    relogio::dormirMs(100);
    relogio::processarEventos();
    pressionar(codigo);
    relogio::dormirMs(50);
    relogio::processarEventos();
    relogio::dormirMs(50);
    // The key comes up while Control is still held, so the target sees it as part of the
    // combination. The pauses give slower programs time to notice each edge.
    soltar(codigo);
    relogio::dormirMs(50);
    relogio::processarEventos();
    soltar(vk::Control);
    return {};
}

QString CLScript::cmdTeclarControlMaisId(const QString& p)
{
    // The parameter is the key code itself, so there is no character lookup and no early return as
    // in cmdTeclarControlMais.
    const int codigo = strToInt(p);
    pressionar(vk::Control);
    relogio::processarEventos();
    relogio::dormirMs(100);
    pressionar(codigo);
    relogio::dormirMs(100);
    relogio::processarEventos();
    soltar(codigo);
    relogio::processarEventos();
    soltar(vk::Control);
    return {};
}

QString CLScript::cmdTeclarControlAltMais(const QString& p)
{
    const int codigo = teclaDoSegundoCaractere(p);
    if (!codigo)
        return {};
    pressionar(vk::Control);
    pressionar(vk::Alt);
    // Events are processed once both modifiers are down and before the key. There are no sleeps
    // here, unlike in cmdTeclarControlMais.
    relogio::processarEventos();
    pressionar(codigo);
    soltar(codigo);
    soltar(vk::Control);
    soltar(vk::Alt);
    return {};
}

QString CLScript::cmdTeclarAltMais(const QString& p)
{
    const int codigo = teclaDoSegundoCaractere(p);
    if (!codigo)
        return {};
    pressionar(vk::Alt);
    relogio::processarEventos();
    pressionar(codigo);
    soltar(codigo);
    // Alt is released last, so the key both goes down and comes up under it.
    soltar(vk::Alt);
    return {};
}
