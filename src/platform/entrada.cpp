/*
 * Sends synthetic keys either to the focused widget as Qt events or to the X11 backend, and hands
 * pointer and window calls to that backend. The free typing functions fetch the current object
 * once per call and build on its tecla, so a press and its release reach the same object. The
 * default object remembers which keys are down between calls and picks a target only when none is,
 * so a press left without its release would pin later keys to the old target.
 */
#include "platform/entrada.h"

#include "platform/entradax11.h"
#include "platform/relogio.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <memory>

namespace {

// The US layout, used to name keys when there is no X keymap to ask and to
// give in-app key events their text.
struct TeclaTexto {
    int codigo;
    char16_t normal;
    char16_t comShift;
};

constexpr TeclaTexto kTextos[] = {
    {'1', u'1', u'!'}, {'2', u'2', u'@'}, {'3', u'3', u'#'}, {'4', u'4', u'$'}, {'5', u'5', u'%'},
    {'6', u'6', u'^'}, {'7', u'7', u'&'}, {'8', u'8', u'*'}, {'9', u'9', u'('}, {'0', u'0', u')'},
    {0xBA, u';', u':'}, {0xBB, u'=', u'+'}, {0xBC, u',', u'<'}, {0xBD, u'-', u'_'}, {0xBE, u'.', u'>'},
    {0xBF, u'/', u'?'}, {0xC0, u'`', u'~'}, {0xDB, u'[', u'{'}, {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'},
    {0xDE, u'\'', u'"'}, {vk::Espaco, u' ', u' '},
};

// Both characters of a key give one code: '1' and '!' return '1', and the need for Shift is not
// reported. A character outside the table, such as 'ç', gives 0.
int teclaUs(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return 'A' + (u - u'a');
    if (u >= u'A' && u <= u'Z')
        return int(u);
    if (u == u'\r' || u == u'\n')
        return vk::Enter;
    if (u == u'\t')
        return vk::Tab;
    for (const TeclaTexto& t : kTextos)
        if (t.normal == u || t.comShift == u)
            return t.codigo;
    return 0;
}

// Left and right variants fold into one Qt modifier. *m is written only when the answer is true.
bool ehModificador(int codigo, Qt::KeyboardModifier* m)
{
    switch (codigo) {
    case vk::Shift: case 0xA0: case 0xA1: *m = Qt::ShiftModifier; return true;
    case vk::Control: case 0xA2: case 0xA3: *m = Qt::ControlModifier; return true;
    case vk::Alt: case 0xA4: case 0xA5: *m = Qt::AltModifier; return true;
    default: return false;
    }
}

int teclaQt(int codigo, Qt::KeyboardModifiers mods)
{
    // Qt numbers these keys by the same ASCII codes, so they pass unchanged.
    if ((codigo >= 'A' && codigo <= 'Z') || (codigo >= '0' && codigo <= '9'))
        return codigo;
    // Both numberings run without gaps over 24 keys: 0x73 is 3 past F1 and gives Qt::Key_F4.
    if (codigo >= vk::F1 && codigo <= vk::F1 + 23)
        return Qt::Key_F1 + (codigo - vk::F1);
    switch (codigo) {
    case vk::Back: return Qt::Key_Backspace;
    // Qt names Shift+Tab as a key of its own, and widgets look for that name to move the focus
    // backwards.
    case vk::Tab: return (mods & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
    case vk::Enter: return Qt::Key_Return;
    case vk::Shift: case 0xA0: case 0xA1: return Qt::Key_Shift;
    case vk::Control: case 0xA2: case 0xA3: return Qt::Key_Control;
    case vk::Alt: case 0xA4: case 0xA5: return Qt::Key_Alt;
    case vk::Esc: return Qt::Key_Escape;
    case vk::Espaco: return Qt::Key_Space;
    case vk::PageUp: return Qt::Key_PageUp;
    case vk::PageDown: return Qt::Key_PageDown;
    case vk::End: return Qt::Key_End;
    case vk::Home: return Qt::Key_Home;
    case vk::Esquerda: return Qt::Key_Left;
    case vk::Cima: return Qt::Key_Up;
    case vk::Direita: return Qt::Key_Right;
    case vk::Baixo: return Qt::Key_Down;
    case vk::Insert: return Qt::Key_Insert;
    case vk::Delete: return Qt::Key_Delete;
    default: break;
    }
    for (const TeclaTexto& t : kTextos)
        if (t.codigo == codigo)
            return QChar(t.normal).unicode();
    // Keysyms up to 0xFF equal their Latin-1 characters: 0x100E7 leaves 0xE7, 'ç', whose upper
    // case 0xC7 is also Qt's key number.
    if (codigo >= vk::Estendido && codigo - vk::Estendido <= 0xFF)
        return QChar(char16_t(codigo - vk::Estendido)).toUpper().unicode();
    return Qt::Key_unknown;
}

QString textoQt(int codigo, Qt::KeyboardModifiers mods)
{
    // A combination carries no text, so Ctrl+V reaches the widget as a shortcut and doesn't insert
    // a "v".
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    const bool shift = mods & Qt::ShiftModifier;
    if (codigo >= 'A' && codigo <= 'Z')
        return QString(QChar(char16_t(shift ? codigo : codigo + 32)));
    switch (codigo) {
    case vk::Enter: return QStringLiteral("\r");
    case vk::Tab: return QStringLiteral("\t");
    case vk::Back: return QStringLiteral("\b");
    case vk::Esc: return QStringLiteral("\x1b");
    default: break;
    }
    for (const TeclaTexto& t : kTextos)
        if (t.codigo == codigo)
            return QString(QChar(shift ? t.comShift : t.normal));
    // The lower bound keeps control characters from becoming text; larger keysyms are not
    // character codes and give none.
    if (codigo >= vk::Estendido && codigo - vk::Estendido <= 0xFF && codigo - vk::Estendido >= 0x20) {
        const QChar c(char16_t(codigo - vk::Estendido));
        return QString(shift ? c.toUpper() : c);
    }
    return {};
}

// Keys go to Quorvin's focused widget as Qt events (exact, and it works
// offscreen and on Wayland); otherwise to the X11 desktop. One press
// sequence, from the first key down until every key is up again, keeps one
// target. A sequence opened by Alt goes to the desktop when there is one:
// Alt+Tab, Alt+F4 and Alt+Space belong to the window manager.
class EntradaPadrao final : public EntradaDesktop {
public:
    // The cast is needed because the first question may open the X connection and store it.
    bool disponivel() const override { return const_cast<EntradaPadrao*>(this)->desktop() != nullptr; }

    bool posicaoPonteiro(QPoint* p) override { return desktop() && desktop()->posicaoPonteiro(p); }
    bool moverPonteiro(const QPoint& p) override { return desktop() && desktop()->moverPonteiro(p); }
    bool botao(BotaoMouse b, bool pressionar) override { return desktop() && desktop()->botao(b, pressionar); }
    bool botaoPrimarioPressionado() override
    {
        if (desktop())
            return desktop()->botaoPrimarioPressionado();
        // Qt knows only the buttons from mouse events this program received.
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    }
    bool rolar(int unidades) override { return desktop() && desktop()->rolar(unidades); }

    bool tecla(int codigo, bool pressionar) override
    {
        // Only a press that finds no key down chooses the target. After Ctrl, the V follows it
        // even if the focus has moved in between; a release with nothing down finds no target and
        // answers false.
        if (m_pressionadas.isEmpty() && pressionar) {
            QObject* foco = QGuiApplication::focusObject();
            if (codigo == vk::Alt && desktop())
                m_alvo = Alvo::Desktop;
            else if (foco)
                m_alvo = Alvo::Aplicativo;
            else
                m_alvo = desktop() ? Alvo::Desktop : Alvo::Nenhum;
        }
        // A set counts a repeated press once, so a single release clears it.
        if (pressionar)
            m_pressionadas.insert(codigo);
        else
            m_pressionadas.remove(codigo);
        bool ok = false;
        switch (m_alvo) {
        case Alvo::Aplicativo: ok = entregarAoAplicativo(codigo, pressionar); break;
        case Alvo::Desktop: ok = desktop() && desktop()->tecla(codigo, pressionar); break;
        case Alvo::Nenhum: break;
        }
        // Reset after delivery, so the last release still goes where its press went.
        if (m_pressionadas.isEmpty()) {
            m_alvo = Alvo::Nenhum;
            m_modificadores = {};
        }
        return ok;
    }

    int teclaDoCaractere(QChar c) override
    {
        if (desktop())
            return desktop()->teclaDoCaractere(c);
        return teclaUs(c);
    }

    quint64 janelaAtiva() override { return desktop() ? desktop()->janelaAtiva() : 0; }
    QString tituloJanela(quint64 j) override { return desktop() ? desktop()->tituloJanela(j) : QString(); }
    QList<quint64> janelasTopo() override { return desktop() ? desktop()->janelasTopo() : QList<quint64>(); }
    QList<quint64> janelasDoPrograma(const QString& nome) override
    {
        return desktop() ? desktop()->janelasDoPrograma(nome) : QList<quint64>();
    }
    bool ativarJanela(quint64 j) override { return desktop() && desktop()->ativarJanela(j); }
    bool posicionarJanela(quint64 j, const QRect& g) override { return desktop() && desktop()->posicionarJanela(j, g); }

private:
    enum class Alvo { Nenhum, Aplicativo, Desktop };

    EntradaDesktop* desktop()
    {
        // Decided once the application object exists: before it, the
        // platform is not known yet.
        if (!m_tentouX11 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            // Set before the attempt, so a failed connection is not tried again on every call.
            m_tentouX11 = true;
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                m_x11 = std::make_unique<EntradaX11>();
        }
        return m_x11 && m_x11->disponivel() ? m_x11.get() : nullptr;
    }

    bool entregarAoAplicativo(int codigo, bool pressionar)
    {
        Qt::KeyboardModifier m = Qt::NoModifier;
        const bool modificador = ehModificador(codigo, &m);
        // A modifier is added before its own press is sent and removed after its own release, so
        // both events carry it.
        if (modificador && pressionar)
            m_modificadores |= m;
        // Looked up for each event: the target stays the application, but the receiving widget can
        // change within a sequence.
        QObject* foco = QGuiApplication::focusObject();
        bool ok = false;
        if (foco) {
            const QString texto = textoQt(codigo, m_modificadores);
            // Printable text names the key, as Qt does for real typing: Shift with '1' gives "!"
            // and Qt::Key_Exclam. Space, control characters and combinations without text go by
            // the code instead.
            const int chave = (!texto.isEmpty() && texto[0].unicode() > 0x20 && !modificador)
                ? texto[0].toUpper().unicode()
                : teclaQt(codigo, m_modificadores);
            QKeyEvent ev(pressionar ? QEvent::KeyPress : QEvent::KeyRelease, chave, m_modificadores, texto);
            QCoreApplication::sendEvent(foco, &ev);
            // Tells that an event was sent, not that the widget accepted it.
            ok = true;
        }
        if (modificador && !pressionar)
            m_modificadores &= ~Qt::KeyboardModifiers(m);
        return ok;
    }

    bool m_tentouX11 = false;
    std::unique_ptr<EntradaX11> m_x11;
    QSet<int> m_pressionadas;
    Alvo m_alvo = Alvo::Nenhum;
    Qt::KeyboardModifiers m_modificadores;
};

// Not owned: the object must stay alive until another one or nullptr is installed.
EntradaDesktop* g_instalada = nullptr;

} // namespace

EntradaDesktop& entrada()
{
    if (g_instalada)
        return *g_instalada;
    // Built on the first call that finds nothing installed.
    static EntradaPadrao padrao;
    return padrao;
}

void instalarEntrada(EntradaDesktop* e)
{
    g_instalada = e;
}

bool digitarCaractere(QChar c)
{
    EntradaDesktop& e = entrada();
    const int codigo = e.teclaDoCaractere(c);
    // Leaves before any key goes down, so nothing stays held.
    if (!codigo)
        return false;
    const bool maiuscula = c.unicode() >= u'A' && c.unicode() <= u'Z';
    if (maiuscula)
        e.tecla(vk::Shift, true);
    bool ok = e.tecla(codigo, true);
    // The release stands first in the expression so that it is sent even after a failed press;
    // otherwise the key would stay in the held set. The result speaks of the main key, not of
    // Shift.
    ok = e.tecla(codigo, false) && ok;
    if (maiuscula)
        e.tecla(vk::Shift, false);
    return ok;
}

bool teclarTecla(int codigo)
{
    EntradaDesktop& e = entrada();
    bool ok = e.tecla(codigo, true);
    return e.tecla(codigo, false) && ok;
}

bool teclarCombinacao(std::initializer_list<int> modificadores, int codigo)
{
    EntradaDesktop& e = entrada();
    // The first modifier opens the sequence and so picks the target: with a focused widget, {Alt}
    // goes to the desktop if there is one, but {Control, Alt} goes to the widget.
    for (int m : modificadores)
        e.tecla(m, true);
    bool ok = e.tecla(codigo, true);
    ok = e.tecla(codigo, false) && ok;
    for (int m : modificadores)
        e.tecla(m, false);
    return ok;
}

bool colarCtrlV()
{
    EntradaDesktop& e = entrada();
    int v = e.teclaDoCaractere(u'v');
    // 0 means the layout has no key for "v"; the plain code is then tried.
    if (!v)
        v = 'V';
    e.tecla(vk::Control, true);
    // Runs while Ctrl is already down, so a focus change made by these events can't switch V
    // between application and desktop.
    relogio::processarEventos();
    bool ok = e.tecla(v, true);
    ok = e.tecla(v, false) && ok;
    e.tecla(vk::Control, false);
    return ok;
}

QRect geometriaTela()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect();
}

bool corPixel(const QPoint& p, QRgb* cor)
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return false;
    // Window 0 stands for the whole screen. Where the platform refuses the grab the image is null,
    // and *cor stays untouched.
    const QImage img = s->grabWindow(0, p.x(), p.y(), 1, 1).toImage();
    if (img.isNull() || img.width() < 1 || img.height() < 1)
        return false;
    if (cor)
        *cor = img.pixel(0, 0);
    return true;
}
