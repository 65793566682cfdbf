// Desktop commands against real windows under Xvfb, through the X11 backend
// (XTest through the X server) and through in-app delivery.
#include "base/estadoprincipal.h"
#include "platform/entrada.h"
#include "platform/entradax11.h"
#include "platform/relogio.h"
#include "script/clscript.h"
#include "gui/script/tfrmstep.h"
#include "support/fakemensagens.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <dlfcn.h>

namespace {

// Records where the last press and the last release happened, in screen coordinates, so that
// arrastar() can compare them directly with the points given to the command.
class Arrasto : public QWidget {
public:
    QPoint pressionou;
    QPoint soltou;

protected:
    void mousePressEvent(QMouseEvent* e) override { pressionou = e->globalPosition().toPoint(); }
    void mouseReleaseEvent(QMouseEvent* e) override { soltou = e->globalPosition().toPoint(); }
};

// Sums vertical wheel movement and counts presses of any button. The sum grows until a test sets
// it back to 0; the press count also serves marcarFimDaEntrada() as its end-of-input signal.
class Roda : public QWidget {
public:
    int delta = 0;
    int pressoes = 0;

protected:
    void wheelEvent(QWheelEvent* e) override { delta += e->angleDelta().y(); }
    void mousePressEvent(QMouseEvent*) override { ++pressoes; }
};

struct Janela;
bool marcarFimDaEntrada(Janela& j);

struct Janela {
    // Declared first because the members below take it as parent while they are being constructed.
    // It owns them, so the raw pointers need no delete.
    QWidget janela;
    QLineEdit* edit = new QLineEdit(&janela);
    QPushButton* botao = new QPushButton(QStringLiteral("Enviar"), &janela);
    QLabel* cor = new QLabel(&janela);
    // Has no parent until the constructor adds it to the layout, which hands it over to the
    // window.
    Roda* roda = new Roda;
    int cliques = 0;

    explicit Janela(const QString& titulo, const QPoint& onde)
    {
        janela.setWindowTitle(titulo);
        auto* l = new QVBoxLayout(&janela);
        l->addWidget(edit);
        l->addWidget(botao);
        // A child widget does not paint its own background by default; without this the palette
        // colour set below would not appear on screen for the pixel test to find.
        cor->setAutoFillBackground(true);
        QPalette p = cor->palette();
        // aguardarCorDoPixel() spells out this same colour, so the two must change together.
        p.setColor(QPalette::Window, QColor(10, 200, 30));
        cor->setPalette(p);
        cor->setFixedHeight(40);
        l->addWidget(cor);
        roda->setFixedHeight(40);
        l->addWidget(roda);
        QObject::connect(botao, &QPushButton::clicked, [this] { ++cliques; });
        janela.setGeometry(QRect(onde, QSize(320, 220)));
    }

    // Shows the window and returns true only once it is exposed and active, with the line edit
    // focused. Both matter: screen positions and pixels need a mapped window, and typed keys go to
    // whatever has the focus. A timeout in either wait gives false.
    bool ativar()
    {
        janela.show();
        if (!QTest::qWaitForWindowExposed(&janela))
            return false;
        janela.activateWindow();
        janela.raise();
        edit->setFocus();
        return QTest::qWaitForWindowActive(&janela);
    }
};

// Clicks the wheel widget the way the command under test clicks and waits
// until that press arrives: input is delivered in the order it was sent, so
// whatever an earlier command produced has been delivered by then.
bool marcarFimDaEntrada(Janela& j)
{
    // The count is compared with its value on entry, so presses from earlier in the test cannot
    // end the wait at once.
    const int antes = j.roda->pressoes;
    const QPoint p = j.roda->mapToGlobal(j.roda->rect().center());
    // A separate script object keeps the marker click from changing the state of the caller's own.
    CLScript s;
    s.execFunction(QStringLiteral("&MouseClicarAcao(%1;%2).").arg(p.x()).arg(p.y()));
    // False means the marker never arrived within 5 seconds, in which case nothing can be
    // concluded about earlier input.
    return QTest::qWaitFor([&] { return j.roda->pressoes > antes; }, 5000);
}

} // namespace

class TstEntrada : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void digitarPeloX11();
    void digitarNoAplicativo();
    void colarPeloX11();
    void colarNoAplicativo();
    void teclaEscNoAplicativo();
    void cliqueNoBotao();
    void botoesTrocados();
    void ativarPorTituloEPrograma();
    void ativarProgramaPulaJanelaComDono();
    void janelaAtivaAguardarEPosicionar();
    void aguardarCorDoPixel();
    void rolarRoda();
    void arrastar();
    void definirPontoDeClique();
    void copiarELerAreaDeTransferencia();
    void faixaDePassos();
    void semDisplayNaoQuebra();
    void janelaInexistenteNaoQuebra();

private:
    // Created once in initTestCase() and shared by the tests. Those that want X11 delivery install
    // it themselves.
    EntradaX11* m_x11 = nullptr;
};

void TstEntrada::initTestCase()
{
    // A skip here skips the whole class, so no test function runs with m_x11 still null.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("precisa de um display X (xvfb-run)");
    // Set before any command runs. A scale of 1.0 is what tst_pausa.cpp uses to make a pause last
    // in real time.
    relogio::definirEscala(0.0);
    m_x11 = new EntradaX11;
    QVERIFY(m_x11->disponivel());
}

void TstEntrada::cleanup()
{
    // Runs after each test, also after a failed one, so the next starts with no backend installed.
    // The in-app tests depend on that, and semDisplayNaoQuebra() installs a local object whose
    // pointer must not outlive the test.
    instalarEntrada(nullptr);
}

// The keys travel through the X server and come back as events, so the text is polled for instead
// of compared at once. The quotes around the argument are not typed.
void TstEntrada::digitarPeloX11()
{
    Janela j(QStringLiteral("Digitação X11"), QPoint(40, 60));
    QVERIFY(j.ativar());
    instalarEntrada(m_x11);
    CLScript s;
    s.execFunction(QStringLiteral("&TextoDigitar(\"Ab!z\")."));
    // Shift only for capitals; "!" is its plain key, the "1".
    QTRY_COMPARE(j.edit->text(), QStringLiteral("Ab1z"));
}

// With no backend installed the keys are delivered inside the application before execFunction()
// returns, which is why plain comparisons are enough here.
void TstEntrada::digitarNoAplicativo()
{
    Janela j(QStringLiteral("Digitação interna"), QPoint(40, 60));
    QVERIFY(j.ativar());
    CLScript s;
    s.execFunction(QStringLiteral("&TextoDigitar(\"Ab!z\")."));
    QCOMPARE(j.edit->text(), QStringLiteral("Ab1z"));
    // Typed after what is already there: "Ab1z" becomes "Ab1zQ", with the capital kept.
    s.execFunction(QStringLiteral("&Teclar(Q)."));
    QCOMPARE(j.edit->text(), QStringLiteral("Ab1zQ"));
}

void TstEntrada::colarPeloX11()
{
    Janela j(QStringLiteral("Colar X11"), QPoint(40, 60));
    QVERIFY(j.ativar());
    instalarEntrada(m_x11);
    CLScript s;
    // The unquoted argument holds a comma, accents, spaces and an ampersand, all of which must
    // arrive as text. "OK" can come back before the paste has reached the edit, hence the polling
    // below.
    QCOMPARE(s.execFunction(QStringLiteral("&TextoColar(Olá, ação & cia).")), QStringLiteral("OK"));
    QTRY_COMPARE(j.edit->text(), QStringLiteral("Olá, ação & cia"));
}

void TstEntrada::colarNoAplicativo()
{
    Janela j(QStringLiteral("Colar interno"), QPoint(40, 60));
    QVERIFY(j.ativar());
    CLScript s;
    // With this switch on, the brackets, bar, caret and tilde of the argument must come through
    // unchanged.
    s.gParametrosDesativar = true;
    QCOMPARE(s.execFunction(QStringLiteral("&TextoColar(João [x] | ^ ~).")), QStringLiteral("OK"));
    QCOMPARE(j.edit->text(), QStringLiteral("João [x] | ^ ~"));
    // The pasted text stays on the clipboard afterwards; the command does not put earlier contents
    // back.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("João [x] | ^ ~"));
}

void TstEntrada::teclaEscNoAplicativo()
{
    Janela j(QStringLiteral("Esc"), QPoint(40, 60));
    QVERIFY(j.ativar());
    int escs = 0;
    // Counts Esc presses through a pointer to the test's counter and returns false, so the edit
    // still receives each event. It is declared after the window and thus destroyed first, which
    // also detaches it from the edit.
    struct Filtro : QObject {
        int* n;
        explicit Filtro(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                ++*n;
            return false;
        }
    } filtro(&escs);
    j.edit->installEventFilter(&filtro);
    CLScript s;
    s.execFunction(QStringLiteral("&TeclarEsc()."));
    // Exactly one press from in-app delivery, already counted when the command returns.
    QCOMPARE(escs, 1);
    instalarEntrada(m_x11);
    s.execFunction(QStringLiteral("&TeclarEsc()"));
    // The counter is cumulative: 1 from the in-app press plus 1 through X11. The second call also
    // shows that the command works without its closing full stop.
    QTRY_COMPARE(escs, 2);
}

void TstEntrada::cliqueNoBotao()
{
    Janela j(QStringLiteral("Clique"), QPoint(40, 60));
    QVERIFY(j.ativar());
    instalarEntrada(m_x11);
    QPoint antes;
    // Parks the pointer away from the button, then reads the position back, so that the later
    // comparison uses what the server reports and not the requested point.
    QVERIFY(m_x11->moverPonteiro(QPoint(5, 5)));
    QVERIFY(m_x11->posicaoPonteiro(&antes));
    const QPoint alvo = j.botao->mapToGlobal(j.botao->rect().center());
    CLScript s;
    s.execFunction(QStringLiteral("&MouseClicarAcao(%1;%2).").arg(alvo.x()).arg(alvo.y()));
    QTRY_COMPARE(j.cliques, 1);
    QPoint depois;
    QVERIFY(m_x11->posicaoPonteiro(&depois));
    // A click at given coordinates returns the pointer to where it was before.
    QCOMPARE(depois, antes);
    // The secondary button does not click a push button: once a click sent
    // after it has reached another widget, its own would have arrived too.
    s.execFunction(QStringLiteral("&MouseClicarMenu(%1;%2).").arg(alvo.x()).arg(alvo.y()));
    QVERIFY(marcarFimDaEntrada(j));
    QCOMPARE(j.cliques, 1);
}

// Swaps the first and third entries of the server's pointer mapping, as for a left-handed user,
// and checks that the action click still arrives as a primary click and the menu click does not.
// The mapping belongs to the whole server, so once it is changed, results are only stored; the
// checks that can leave the function come after it is restored.
void TstEntrada::botoesTrocados()
{
    // Xlib is already loaded by libxdo; the test reaches it the same way.
    struct Display;
    using FnAbrir = Display* (*)(const char*);
    using FnFechar = int (*)(Display*);
    using FnLer = int (*)(Display*, unsigned char*, int);
    using FnTrocar = int (*)(Display*, const unsigned char*, int);
    using FnSync = int (*)(Display*, int);
    // RTLD_DEFAULT searches the libraries already loaded into the process. A symbol that is not
    // found gives null, which the check below catches before any call.
    auto abrir = reinterpret_cast<FnAbrir>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    auto fechar = reinterpret_cast<FnFechar>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    auto ler = reinterpret_cast<FnLer>(dlsym(RTLD_DEFAULT, "XGetPointerMapping"));
    auto trocar = reinterpret_cast<FnTrocar>(dlsym(RTLD_DEFAULT, "XSetPointerMapping"));
    auto sync = reinterpret_cast<FnSync>(dlsym(RTLD_DEFAULT, "XSync"));
    QVERIFY(abrir && fechar && ler && trocar && sync);
    Display* dpy = abrir(nullptr);
    QVERIFY(dpy);
    unsigned char original[32];
    const int n = ler(dpy, original, int(sizeof original));
    // Entries 0 and 2 are swapped, so the mapping needs at least three buttons.
    QVERIFY(n >= 3);
    unsigned char canhoto[32];
    std::copy(original, original + n, canhoto);
    // For a usual mapping 1, 2, 3 this gives 3, 2, 1; any further buttons keep their entries.
    std::swap(canhoto[0], canhoto[2]);
    // 0 is Xlib's MappingSuccess. The server refuses the change while an affected button is held
    // down, and then the old mapping is still in force, so leaving here needs no restore.
    QCOMPARE(trocar(dpy, canhoto, n), 0);
    sync(dpy, 0);

    Janela j(QStringLiteral("Canhoto"), QPoint(40, 60));
    const bool ativa = j.ativar();
    instalarEntrada(m_x11);
    const QPoint alvo = j.botao->mapToGlobal(j.botao->rect().center());
    CLScript s;
    s.execFunction(QStringLiteral("&MouseClicarAcao(%1;%2).").arg(alvo.x()).arg(alvo.y()));
    // Waits for at least one click, not exactly one, so that a surplus click is left for the
    // comparison at the end to report.
    const bool primarioChegou = QTest::qWaitFor([&] { return j.cliques >= 1; }, 5000);
    const int comPrimario = j.cliques;
    s.execFunction(QStringLiteral("&MouseClicarMenu(%1;%2).").arg(alvo.x()).arg(alvo.y()));
    const bool marcaChegou = marcarFimDaEntrada(j);
    // Taken as a difference, so that clicks from the menu command are told apart from those of the
    // action command.
    const int comSecundario = j.cliques - comPrimario;
    // Must come before the first check below: a failing QVERIFY returns at once and would leave
    // the buttons swapped for the tests that follow.
    trocar(dpy, original, n);
    sync(dpy, 0);
    fechar(dpy);
    QVERIFY(ativa);
    QVERIFY(primarioChegou);
    QVERIFY(marcaChegou);
    QCOMPARE(comPrimario, 1);
    QCOMPARE(comSecundario, 0);
}

void TstEntrada::ativarPorTituloEPrograma()
{
    Janela a(QStringLiteral("Janela Alfa"), QPoint(20, 40));
    Janela b(QStringLiteral("Janela Beta"), QPoint(380, 40));
    QVERIFY(a.ativar());
    QVERIFY(b.ativar());
    instalarEntrada(m_x11);
    CLScript s;
    // Titles are matched on a part of the text and without regard to case: "ALFA" finds "Janela
    // Alfa".
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivar(ALFA).")), QStringLiteral("OK"));
    QTRY_VERIFY(a.janela.isActiveWindow());
    // The macro runs the command again on each try, until the server reports the new active
    // window.
    QTRY_COMPARE(s.execFunction(QStringLiteral("&JanelaAtivaTexto().")), QStringLiteral("Janela Alfa"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivar(beta).")), QStringLiteral("OK"));
    QTRY_VERIFY(b.janela.isActiveWindow());
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivar(gama).")), QStringLiteral("FALHA"));
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Both windows belong to this test program, so only the result is checked, not which of them
    // came forward. The upper-cased name must still match.
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivarExe(%1).").arg(programa.toUpper())), QStringLiteral("OK"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivarExe(nao-existe.exe).")), QStringLiteral("FALHA"));
}

void TstEntrada::ativarProgramaPulaJanelaComDono()
{
    // A dialog owned by the program's window lies on top of it; the program
    // is brought forward through its own window, not the dialog.
    Janela a(QStringLiteral("Principal do programa"), QPoint(20, 40));
    QVERIFY(a.ativar());
    // The parent makes the dialog a window owned by a.janela. Being declared later, it is
    // destroyed before its parent, which therefore never deletes this stack object.
    QDialog dialogo(&a.janela);
    dialogo.setWindowTitle(QStringLiteral("Diálogo do programa"));
    dialogo.setGeometry(QRect(400, 40, 200, 120));
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    dialogo.activateWindow();
    // The dialog has to be active first; otherwise the main window might already be active and the
    // check after the command would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    instalarEntrada(m_x11);
    CLScript s;
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivarExe(%1).").arg(programa)), QStringLiteral("OK"));
    QTRY_VERIFY(a.janela.isActiveWindow());
    QTRY_COMPARE(s.execFunction(QStringLiteral("&JanelaAtivaTexto().")), QStringLiteral("Principal do programa"));
}

void TstEntrada::janelaAtivaAguardarEPosicionar()
{
    Janela a(QStringLiteral("Aguardando Quorvin"), QPoint(20, 40));
    QVERIFY(a.ativar());
    instalarEntrada(m_x11);
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaAguardar(QUORVIN;2).")), QStringLiteral("OK"));
    // No active window has this title, so the wait runs out and reports failure.
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaAguardar(outra;1).")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaPosicionar(100;120;400;300).")), QStringLiteral("OK"));
    // Size and position are measured differently: 400 by 300 is the area inside the window frame,
    // while (100, 120) is the corner of the frame itself.
    QTRY_COMPARE(a.janela.geometry().size(), QSize(400, 300));
    QTRY_COMPARE(a.janela.frameGeometry().topLeft(), QPoint(100, 120));
}

void TstEntrada::aguardarCorDoPixel()
{
    Janela a(QStringLiteral("Cor"), QPoint(20, 40));
    QVERIFY(a.ativar());
    // No wait for the paint: the first command itself waits for the colour.
    instalarEntrada(m_x11);
    const QPoint p = a.cor->mapToGlobal(a.cor->rect().center());
    CLScript s;
    const QString verde = QStringLiteral("rgb[10, 200, 30]");
    QCOMPARE(s.execFunction(QStringLiteral("&MouseAguardarCorPonto(igual;%1;2;%2;%3).").arg(verde).arg(p.x()).arg(p.y())),
             QStringLiteral("OK"));
    // The patch keeps its colour, so waiting for a different one must end in failure when the
    // limit is reached.
    QCOMPARE(s.execFunction(QStringLiteral("&MouseAguardarCorPonto(diferente;%1;1;%2;%3).").arg(verde).arg(p.x()).arg(p.y())),
             QStringLiteral("FALHA"));
    // The next two commands take no coordinates and read the colour under the pointer, so it is
    // first moved onto the patch.
    s.execFunction(QStringLiteral("&MouseNormal(%1;%2).").arg(p.x()).arg(p.y()));
    // Colour parts wrap at 256: 266 becomes 10, which matches the patch. The mode and the "RGB"
    // prefix are accepted in either case.
    QCOMPARE(s.execFunction(QStringLiteral("&MouseAguardarCor(Igual;RGB[266,200,30];2).")), QStringLiteral("OK"));
    QCOMPARE(s.execFunction(QStringLiteral("&MouseAguardarCor(diferente;rgb[0,0,0];2).")), QStringLiteral("OK"));
}

void TstEntrada::rolarRoda()
{
    Janela a(QStringLiteral("Roda"), QPoint(20, 40));
    QVERIFY(a.ativar());
    instalarEntrada(m_x11);
    const QPoint p = a.roda->mapToGlobal(a.roda->rect().center());
    CLScript s;
    s.execFunction(QStringLiteral("&MouseNormal(%1;%2).").arg(p.x()).arg(p.y()));
    s.execFunction(QStringLiteral("&MouseRolarCima(0)."));
    QTRY_VERIFY(a.roda->delta > 0);
    a.roda->delta = 0;
    s.execFunction(QStringLiteral("&MouseRolarBaixo(120)."));
    // The amount is added to a base of 120: 0 scrolled one notch up, and 120 makes 240, two
    // notches down. The sum must therefore pass -120, which a single notch would not do.
    QTRY_VERIFY(a.roda->delta < -120);
    // An amount that cancels the 120 leaves a wheel event of nothing.
    a.roda->delta = 0;
    s.execFunction(QStringLiteral("&MouseRolarCima(-120)."));
    s.execFunction(QStringLiteral("&MouseRolarBaixo(10)."));
    QTRY_VERIFY(a.roda->delta < 0);
    // The second command comes to 130, of which one whole notch shows, -120. Input arrives in
    // order, so any movement from the cancelled command would already be in this sum and spoil it.
    QCOMPARE(a.roda->delta, -120);
    QVERIFY(!s.gErroFatal);
}

void TstEntrada::arrastar()
{
    Arrasto a;
    a.setWindowTitle(QStringLiteral("Arrasto"));
    a.setGeometry(60, 80, 300, 200);
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    instalarEntrada(m_x11);
    const QPoint de = a.mapToGlobal(QPoint(20, 30));
    const QPoint para = a.mapToGlobal(QPoint(250, 150));
    CLScript s;
    s.execFunction(QStringLiteral("&MouseArrastar(%1;%2;%3;%4).").arg(de.x()).arg(de.y()).arg(para.x()).arg(para.y()));
    // The release comes last in a drag, so once it has arrived the press position is settled and
    // needs no polling.
    QTRY_COMPARE(a.soltou, para);
    QCOMPARE(a.pressionou, de);
    QPoint agora;
    QVERIFY(m_x11->posicaoPonteiro(&agora));
    // Unlike a click at coordinates, a drag leaves the pointer at its end point.
    QCOMPARE(agora, para);
}

void TstEntrada::definirPontoDeClique()
{
    // The user's press is read from the real pointer state: the button is
    // held through XTest before the command polls for it.
    instalarEntrada(m_x11);
    const QPoint ponto(700, 600);
    QVERIFY(m_x11->moverPonteiro(ponto));
    QVERIFY(m_x11->botao(BotaoMouse::Primario, true));
    FakeMensagens m;
    // The answer is set up beforehand because the question appears while execFunction() is still
    // running.
    m.responder(6);
    CLScript s;
    // The command must run from gScript, since it writes the detected point back into its own
    // line: "0;0" becomes "700;600".
    s.gScript = QStringList{QStringLiteral("&MouseCliquePerguntar(\"Campo de busca\";0;0).")};
    s.execFunction(s.gScript[0]);
    // Released before the checks, so that a failing one cannot leave the button held on the server
    // for later tests.
    m_x11->botao(BotaoMouse::Primario, false);
    QCOMPARE(s.gScript[0], QStringLiteral("&MouseCliquePerguntar(\"Campo de busca\";700;600)."));
    QVERIFY(s.gUsouCliquePerguntar);
    QCOMPARE(m.textos(4), QStringList{QStringLiteral("O clique foi detectado. Você clicou no ponto solicitado?")});
    // Rerun as written: the point is clicked at once, without questions.
    m.limpar();
    // Moves the pointer elsewhere, so that finding it on the point again can only come from the
    // second run.
    QVERIFY(m_x11->moverPonteiro(QPoint(5, 5)));
    s.execFunction(s.gScript[0]);
    QVERIFY(m.exibidas.isEmpty());
    QPoint agora;
    QVERIFY(m_x11->posicaoPonteiro(&agora));
    QCOMPARE(agora, ponto);
}

void TstEntrada::copiarELerAreaDeTransferencia()
{
    Janela j(QStringLiteral("Copiar"), QPoint(40, 60));
    QVERIFY(j.ativar());
    j.edit->setText(QStringLiteral("copiado & colado"));
    j.edit->selectAll();
    // Emptied first, so that text left by an earlier test cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    instalarEntrada(m_x11);
    CLScript s;
    s.execFunction(QStringLiteral("&MemoriaCopiar()."));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copiado & colado"));
    // A clipboard text with "&" is not evaluated again.
    QCOMPARE(s.execFunction(QStringLiteral("&TextoProcessar(&MemoriaLer()).")), QStringLiteral("copiado & colado"));
    s.execFunction(QStringLiteral("&MemoriaDefinir(outro [x])."));
    QCOMPARE(s.execFunction(QStringLiteral("&MemoriaLer().")), QStringLiteral("outro [x]"));
}

void TstEntrada::faixaDePassos()
{
    // A reference to a shared form that outlives this test, which is why it is closed at the end.
    TfrmStep& f = frmStep();
    f.showStep(QStringLiteral("Validando 3 de 10"));
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.pnComentario()->text(), QStringLiteral("Validando 3 de 10"));
    // The comment comes from the script: markup in it is shown, not rendered.
    f.showStep(QStringLiteral("<b>Passo</b> <img src=\"x.png\">"));
    // If the markup were rendered, the tags would vanish and the label would ask for less room
    // than the raw text takes.
    QVERIFY(f.pnComentario()->sizeHint().width()
            >= f.pnComentario()->fontMetrics().horizontalAdvance(f.pnComentario()->text()));
    f.showStep(QStringLiteral("Validando 3 de 10"));
    QCOMPARE(f.size(), QSize(651, 22));
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    QTRY_COMPARE(f.geometry().top(), 1);
    QCOMPARE(f.geometry().center().x(), tela.center().x());
    QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f.windowTitle(), QStringLiteral("Comentário do script"));
    // This flag sits in shared state. Cleared first, it can only turn true through the click on
    // the cancel area.
    estadoPrincipal().gCancelou = false;
    instalarEntrada(m_x11);
    const QPoint cancelar = f.pnCancelar()->mapToGlobal(f.pnCancelar()->rect().center());
    CLScript s;
    s.execFunction(QStringLiteral("&MouseClicarAcao(%1;%2).").arg(cancelar.x()).arg(cancelar.y()));
    QTRY_VERIFY(estadoPrincipal().gCancelou);
    f.close();
    QVERIFY(!f.isVisible());
}

void TstEntrada::semDisplayNaoQuebra()
{
    const QByteArray display = qgetenv("DISPLAY");
    // The display name is taken away only while the backend is constructed, which leaves that
    // object unavailable, and is put back before anything else runs.
    qunsetenv("DISPLAY");
    EntradaX11 sem;
    qputenv("DISPLAY", display);
    QVERIFY(!sem.disponivel());
    instalarEntrada(&sem);
    CLScript s;
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivar(x).")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivarExe(x).")), QStringLiteral("FALHA"));
    // With no title to give, this command answers with an empty string and not with "FALHA".
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaTexto().")), QString());
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaAguardar(x;1).")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&JanelaAtivaPosicionar(1;1;10;10).")), QStringLiteral("FALHA"));
    QCOMPARE(s.execFunction(QStringLiteral("&MouseAguardarCor(igual;rgb[1,1,1];1).")), QStringLiteral("FALHA"));
    // These two give no result to compare; the test only requires that they return.
    s.execFunction(QStringLiteral("&MouseClicarAcao(10;10)."));
    s.execFunction(QStringLiteral("&TextoDigitar(abc)."));
    // Pasting still succeeds without a desktop, and the text lands on the application's own
    // clipboard.
    QCOMPARE(s.execFunction(QStringLiteral("&TextoColar(abc).")), QStringLiteral("OK"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    s.execFunction(QStringLiteral("&MouseRolarCima(0)."));
    // Unlike the click above, scrolling without a display records a fatal error. Only the end of
    // the message is compared.
    QVERIFY(s.gErroFatalTexto.endsWith(QStringLiteral("MouseRolarCima - Verifique os parâmetros passados")));
}

void TstEntrada::janelaInexistenteNaoQuebra()
{
    // An id that is not expected to belong to any window. Xlib's default error handler ends the
    // process on a bad window, so reaching the last check is itself part of the test.
    const quint64 falsa = 0x7ffff01;
    QCOMPARE(m_x11->tituloJanela(falsa), QString());
    m_x11->ativarJanela(falsa);
    m_x11->posicionarJanela(falsa, QRect(1, 1, 10, 10));
    // Still talking to the server afterwards.
    QPoint p;
    // Needs an answer from the server, so it fails if the calls above broke the connection.
    QVERIFY(m_x11->posicaoPonteiro(&p));
}

QTEST_MAIN(TstEntrada)
#include "tst_entrada.moc"
