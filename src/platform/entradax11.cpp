/*
 * Drives an X desktop over the connection that libxdo opens: XTest for keys and buttons,
 * window-manager properties for windows, with fallbacks for a server without such a manager. An
 * object either holds a registered connection or a null xdo, and the public methods test that
 * pointer before they use anything else. Xlib's functions are looked up at run time into one
 * shared table, which must be filled before a connection is registered. Input and window changes
 * end with a sync, so the server has processed them before the caller goes on. Windows can vanish
 * at any moment; errors on these connections are therefore dropped and a failed query reads as
 * "nothing there".
 */
#include "platform/entradax11.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

extern "C" {
#include <xdo.h>
}
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// XTest prototypes (the extension's header is not needed for two calls).
using FnFakeKey = int (*)(Display*, unsigned int, int, unsigned long);
using FnFakeButton = int (*)(Display*, unsigned int, int, unsigned long);

// Taking each type with decltype keeps it equal to Xlib's declaration without needing the symbol
// at link time.
struct Xlib {
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype(&XkbKeycodeToKeysym) keycodeToKeysym = nullptr;
    decltype(&XGetPointerMapping) getPointerMapping = nullptr;
    decltype(&XQueryPointer) queryPointer = nullptr;
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XGetInputFocus) getInputFocus = nullptr;
    decltype(&XRaiseWindow) raiseWindow = nullptr;
    decltype(&XSetInputFocus) setInputFocus = nullptr;
    decltype(&XMapRaised) mapRaised = nullptr;
    decltype(&XMoveResizeWindow) moveResizeWindow = nullptr;
    decltype(&XClearArea) clearArea = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    FnFakeKey fakeKey = nullptr;
    FnFakeButton fakeButton = nullptr;

    bool carregar()
    {
        // RTLD_DEFAULT searches the libraries already in the process; nothing is loaded here.
        auto r = [](auto& fn, const char* nome) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(RTLD_DEFAULT, nome));
            return fn != nullptr;
        };
        // Stops at the first missing name, leaving the rest null, so after false the table must
        // not be used.
        return r(setErrorHandler, "XSetErrorHandler") && r(sync, "XSync") && r(flush, "XFlush")
            && r(keysymToKeycode, "XKeysymToKeycode") && r(keycodeToKeysym, "XkbKeycodeToKeysym")
            && r(getPointerMapping, "XGetPointerMapping") && r(queryPointer, "XQueryPointer")
            && r(queryTree, "XQueryTree") && r(free, "XFree") && r(getWindowProperty, "XGetWindowProperty")
            && r(internAtom, "XInternAtom") && r(getWindowAttributes, "XGetWindowAttributes")
            && r(getInputFocus, "XGetInputFocus") && r(raiseWindow, "XRaiseWindow")
            && r(setInputFocus, "XSetInputFocus") && r(mapRaised, "XMapRaised")
            && r(moveResizeWindow, "XMoveResizeWindow") && r(clearArea, "XClearArea")
            && r(sendEvent, "XSendEvent") && r(fakeKey, "XTestFakeKeyEvent")
            && r(fakeButton, "XTestFakeButtonEvent");
    }
};

Xlib g_x;
// Our connections (one per backend alive); their errors are ours to drop.
constexpr int kMaxConexoes = 8;
Display* g_nossos[kMaxConexoes] = {};
XErrorHandler g_handlerAnterior = nullptr;
bool g_handlerInstalado = false;

// Called by Xlib from C: must never throw.
int tratarErroX(Display* dpy, XErrorEvent* ev) noexcept
{
    // Dropping the error matters because Xlib's default handler ends the process, and a window
    // closed between two requests is enough to raise one.
    for (Display* d : g_nossos)
        if (d && d == dpy)
            return 0;
    return g_handlerAnterior ? g_handlerAnterior(dpy, ev) : 0;
}

// False when all eight slots are taken. The caller must then close the connection, since its
// errors would go to the previous handler.
bool registrarConexao(Display* dpy)
{
    for (Display*& d : g_nossos) {
        if (!d) {
            d = dpy;
            if (!g_handlerInstalado) {
                // Installed once and left in place: it forwards every other
                // connection's errors to the handler it replaced.
                g_handlerAnterior = g_x.setErrorHandler(tratarErroX);
                // A second installation would store tratarErroX as its own predecessor and make it
                // call itself without end.
                g_handlerInstalado = true;
            }
            return true;
        }
    }
    return false;
}

// Must run before the connection is closed: a later Display of another owner could get the same
// address and have its errors dropped.
void esquecerConexao(Display* dpy)
{
    for (Display*& d : g_nossos)
        if (d == dpy)
            d = nullptr;
}

// The table of these rows is read in both directions. Where a keysym stands twice the first row
// wins on the way back: XK_Shift_L returns vk::Shift, not 0xA0.
struct TeclaKeysym {
    int codigo;
    KeySym keysym;
};

// Windows key numbers that are not plain letters or digits.
constexpr TeclaKeysym kTeclas[] = {
    {vk::Back, XK_BackSpace}, {vk::Tab, XK_Tab}, {vk::Enter, XK_Return}, {vk::Shift, XK_Shift_L},
    {vk::Control, XK_Control_L}, {vk::Alt, XK_Alt_L}, {vk::Esc, XK_Escape}, {vk::Espaco, XK_space},
    {vk::PageUp, XK_Prior}, {vk::PageDown, XK_Next}, {vk::End, XK_End}, {vk::Home, XK_Home},
    {vk::Esquerda, XK_Left}, {vk::Cima, XK_Up}, {vk::Direita, XK_Right}, {vk::Baixo, XK_Down},
    {vk::Insert, XK_Insert}, {vk::Delete, XK_Delete}, {0x13, XK_Pause}, {0x14, XK_Caps_Lock},
    {0x2C, XK_Print}, {0x5B, XK_Super_L}, {0x5D, XK_Menu},
    {0x60, XK_KP_0}, {0x61, XK_KP_1}, {0x62, XK_KP_2}, {0x63, XK_KP_3}, {0x64, XK_KP_4},
    {0x65, XK_KP_5}, {0x66, XK_KP_6}, {0x67, XK_KP_7}, {0x68, XK_KP_8}, {0x69, XK_KP_9},
    {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add}, {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide}, {0x90, XK_Num_Lock}, {0x91, XK_Scroll_Lock},
    {0xA0, XK_Shift_L}, {0xA1, XK_Shift_R}, {0xA2, XK_Control_L}, {0xA3, XK_Control_R},
    {0xA4, XK_Alt_L}, {0xA5, XK_Alt_R},
    {0xBA, XK_semicolon}, {0xBB, XK_equal}, {0xBC, XK_comma}, {0xBD, XK_minus}, {0xBE, XK_period},
    {0xBF, XK_slash}, {0xC0, XK_grave}, {0xDB, XK_bracketleft}, {0xDC, XK_backslash},
    {0xDD, XK_bracketright}, {0xDE, XK_apostrophe}, {0xE2, XK_less},
};

// Inverse of codigoDoKeysym. NoSymbol means the code names no key known here.
KeySym keysymDoCodigo(int codigo)
{
    // An extended code carries its keysym in the difference: 0x100E7 gives 0xE7, XK_ccedilla.
    if (codigo >= vk::Estendido)
        return KeySym(codigo - vk::Estendido);
    // Lower case is the plain key; Shift is pressed as a key of its own. 'C' is 2 past 'A' and
    // gives XK_c.
    if (codigo >= 'A' && codigo <= 'Z')
        return KeySym(XK_a + (codigo - 'A'));
    if (codigo >= '0' && codigo <= '9')
        return KeySym(XK_0 + (codigo - '0'));
    // X numbers F1 to F24 without gaps too: 0x7B is 11 past F1 and gives XK_F12.
    if (codigo >= vk::F1 && codigo <= vk::F1 + 23)
        return KeySym(XK_F1 + (codigo - vk::F1));
    for (const TeclaKeysym& t : kTeclas)
        if (t.codigo == codigo)
            return t.keysym;
    return NoSymbol;
}

int codigoDoKeysym(KeySym ks)
{
    // Both cases of a letter name the same key, so XK_c and XK_C return 'C'.
    if (ks >= XK_a && ks <= XK_z)
        return int('A' + (ks - XK_a));
    if (ks >= XK_A && ks <= XK_Z)
        return int('A' + (ks - XK_A));
    if (ks >= XK_0 && ks <= XK_9)
        return int('0' + (ks - XK_0));
    for (const TeclaKeysym& t : kTeclas)
        if (t.keysym == ks)
            return t.codigo;
    // A keysym without a number of its own is wrapped so that keysymDoCodigo gets it back
    // unchanged; 0 is kept for "no key".
    return ks == NoSymbol ? 0 : vk::Estendido + int(ks);
}

KeySym keysymDoCaractere(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n')
        return XK_Return;
    if (u == u'\t')
        return XK_Tab;
    // In these two ranges a keysym equals the Latin-1 code: 'ç' is 0xE7 in both.
    if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF))
        return KeySym(u);
    // X's rule for other Unicode characters: U+1E9E becomes 0x01001E9E.
    return KeySym(0x01000000 + u);
}

} // namespace

struct EntradaX11::Privado {
    xdo_t* xdo = nullptr;
    // Borrowed from xdo, which closes it in xdo_free; null until the connection is registered.
    Display* dpy = nullptr;
    Window raiz = 0;

    // False lets the server create a missing atom, so a name nobody has used still gets a valid
    // one that simply matches nothing.
    Atom atomo(const char* nome) { return g_x.internAtom(dpy, nome, False); }

    // The property's bytes, or empty when missing.
    QByteArray propriedade(Window w, Atom prop, Atom tipo, int* formato = nullptr, unsigned long* n = nullptr)
    {
        Atom tipoReal = 0;
        int fmt = 0;
        unsigned long itens = 0, resto = 0;
        unsigned char* dados = nullptr;
        // The length counts 32-bit units, so up to 4 MiB are read; anything beyond that is only
        // counted in resto.
        if (g_x.getWindowProperty(dpy, w, prop, 0, 1 << 20, False, tipo, &tipoReal, &fmt, &itens, &resto, &dados)
                != Success
            || !dados) {
            // *formato and *n stay as the caller set them. The callers start them at 0, so a
            // missing property fails their test for format 32.
            return {};
        }
        // Xlib delivers 32-bit items as C longs. Where a long has 8 bytes, two window ids take 16,
        // and counting 4 each would cut the list in half.
        const int largura = fmt == 32 ? int(sizeof(long)) : fmt / 8;
        QByteArray r(reinterpret_cast<const char*>(dados), int(itens) * largura);
        g_x.free(dados);
        if (formato)
            *formato = fmt;
        if (n)
            *n = itens;
        return r;
    }

    QList<Window> listaJanelas(Window w, const char* nomeProp)
    {
        unsigned long n = 0;
        int fmt = 0;
        const QByteArray b = propriedade(w, atomo(nomeProp), XA_WINDOW, &fmt, &n);
        QList<Window> r;
        if (fmt != 32)
            return r;
        const long* v = reinterpret_cast<const long*>(b.constData());
        for (unsigned long i = 0; i < n; ++i)
            r.append(Window(v[i]));
        return r;
    }

    // Asks the root window again on each call, so a window manager started or replaced meanwhile
    // is noticed.
    bool ewmhSuporta(const char* nome)
    {
        unsigned long n = 0;
        int fmt = 0;
        const QByteArray b = propriedade(raiz, atomo("_NET_SUPPORTED"), XA_ATOM, &fmt, &n);
        if (fmt != 32)
            return false;
        const Atom alvo = atomo(nome);
        const long* v = reinterpret_cast<const long*>(b.constData());
        for (unsigned long i = 0; i < n; ++i)
            if (Atom(v[i]) == alvo)
                return true;
        return false;
    }

    // Children come in stacking order, the lowest first. On failure *pai is not written, so a
    // caller has to start it at 0.
    QList<Window> filhos(Window w, Window* pai = nullptr)
    {
        Window raizR = 0, paiR = 0;
        Window* lista = nullptr;
        unsigned int n = 0;
        QList<Window> r;
        if (!g_x.queryTree(dpy, w, &raizR, &paiR, &lista, &n))
            return r;
        for (unsigned int i = 0; i < n; ++i)
            r.append(lista[i]);
        if (lista)
            g_x.free(lista);
        if (pai)
            *pai = paiR;
        return r;
    }

    // An owner of 0 counts as none. The size test comes first because an absent property leaves no
    // long to read.
    bool temDono(Window w)
    {
        const QByteArray b = propriedade(w, XA_WM_TRANSIENT_FOR, XA_WINDOW);
        return b.size() >= int(sizeof(long)) && *reinterpret_cast<const long*>(b.constData()) != 0;
    }

    // Window managers put WM_STATE on the client windows they manage, which tells a client from
    // its frame.
    bool temEstadoWm(Window w) { return !propriedade(w, atomo("WM_STATE"), AnyPropertyType).isEmpty(); }

    long estadoWm(Window w)
    {
        int fmt = 0;
        unsigned long n = 0;
        const QByteArray b = propriedade(w, atomo("WM_STATE"), AnyPropertyType, &fmt, &n);
        // -1 stays apart from the real states, where 0 already means withdrawn.
        if (fmt != 32 || n < 1)
            return -1;
        return reinterpret_cast<const long*>(b.constData())[0];
    }

    // Viewable also requires every ancestor to be mapped, so a mapped client inside a hidden frame
    // answers false.
    bool visivel(Window w)
    {
        XWindowAttributes a;
        if (!g_x.getWindowAttributes(dpy, w, &a))
            return false;
        return a.map_state == IsViewable;
    }

    bool temTitulo(Window w)
    {
        return !propriedade(w, atomo("_NET_WM_NAME"), AnyPropertyType).isEmpty()
            || !propriedade(w, XA_WM_NAME, AnyPropertyType).isEmpty();
    }

    // Under a window manager a top-level is a frame holding the client.
    Window cliente(Window w, int profundidade = 0)
    {
        if (temEstadoWm(w))
            return w;
        // The window itself is depth 0 and the search goes three levels below it. Each step costs
        // trips to the server, and a window without WM_STATE could hold a large tree.
        if (profundidade >= 3)
            return 0;
        for (Window f : filhos(w)) {
            if (Window c = cliente(f, profundidade + 1))
                return c;
        }
        return 0;
    }

    // Climbs from a window to the ancestor directly below the root, or gives 0 for the root
    // itself. A failed query leaves pai at 0 and ends the climb where it stands.
    Window topoDe(Window w)
    {
        for (int guarda = 0; w && w != raiz && guarda < 64; ++guarda) {
            Window pai = 0;
            filhos(w, &pai);
            if (!pai || pai == raiz)
                break;
            w = pai;
        }
        return w == raiz ? 0 : w;
    }

    QList<Window> topos()
    {
        if (ewmhSuporta("_NET_CLIENT_LIST_STACKING")) {
            QList<Window> l = listaJanelas(raiz, "_NET_CLIENT_LIST_STACKING");
            // The property lists the lowest window first; callers expect the front one first.
            std::reverse(l.begin(), l.end());
            return l;
        }
        QList<Window> r;
        QList<Window> l = filhos(raiz);
        std::reverse(l.begin(), l.end());
        for (Window w : l) {
            if (!visivel(w))
                continue;
            Window c = cliente(w);
            // Without a window manager nothing has WM_STATE, so a titled window stands for itself.
            // Untitled ones, often menus and tooltips, are left out.
            if (!c && temTitulo(w))
                c = w;
            if (c)
                r.append(c);
        }
        return r;
    }

    // Entry i holds the logical number of physical button i + 1. With the outer buttons swapped
    // the map is 3, 2, 1, and logical 1 is found at i = 2, physical button 3. A number not in the
    // map is returned as it is.
    unsigned int botaoFisico(unsigned int logico)
    {
        unsigned char mapa[32];
        const int n = g_x.getPointerMapping(dpy, mapa, int(sizeof mapa));
        for (int i = 0; i < n; ++i)
            if (mapa[i] == logico)
                return unsigned(i + 1);
        return logico;
    }

    bool clicarBotao(unsigned int fisico, bool pressionar)
    {
        // The last argument is a delay in milliseconds; CurrentTime is 0, so the event happens at
        // once.
        const bool ok = g_x.fakeButton(dpy, fisico, pressionar ? True : False, CurrentTime) != 0;
        g_x.sync(dpy, False);
        return ok;
    }
};

EntradaX11::EntradaX11()
    : d(std::make_unique<Privado>())
{
    // The table has to be filled first, as registrarConexao and the later calls go through it.
    if (!qEnvironmentVariableIsSet("DISPLAY") || !g_x.carregar())
        return;
    d->xdo = xdo_new(nullptr);
    if (!d->xdo)
        return;
    if (!registrarConexao(d->xdo->xdpy)) {
        xdo_free(d->xdo);
        // A null xdo is what marks the object as unavailable, and it keeps the destructor from
        // freeing it again.
        d->xdo = nullptr;
        return;
    }
    d->dpy = d->xdo->xdpy;
    d->raiz = DefaultRootWindow(d->dpy);
}

EntradaX11::~EntradaX11()
{
    if (d->xdo) {
        // The sync brings in errors of requests still under way while the connection is registered
        // and they can be dropped. Only then is it forgotten and closed.
        g_x.sync(d->dpy, False);
        esquecerConexao(d->dpy);
        xdo_free(d->xdo);
    }
}

bool EntradaX11::disponivel() const
{
    return d->xdo != nullptr;
}

bool EntradaX11::posicaoPonteiro(QPoint* p)
{
    if (!d->xdo)
        return false;
    int x = 0, y = 0, tela = 0;
    if (xdo_get_mouse_location(d->xdo, &x, &y, &tela) != 0)
        return false;
    // With a null p the call only tells whether the position can be read.
    if (p)
        *p = QPoint(x, y);
    return true;
}

bool EntradaX11::moverPonteiro(const QPoint& p)
{
    if (!d->xdo)
        return false;
    const bool ok = xdo_move_mouse(d->xdo, p.x(), p.y(), 0) == 0;
    g_x.sync(d->dpy, False);
    return ok;
}

bool EntradaX11::botao(BotaoMouse b, bool pressionar)
{
    if (!d->xdo)
        return false;
    // XTest buttons are physical: find the one the pointer mapping turns
    // into the wanted logical button, so swapped buttons are honoured.
    return d->clicarBotao(d->botaoFisico(b == BotaoMouse::Primario ? 1 : 3), pressionar);
}

bool EntradaX11::botaoPrimarioPressionado()
{
    if (!d->xdo)
        return false;
    Window r = 0, f = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mascara = 0;
    if (!g_x.queryPointer(d->dpy, d->raiz, &r, &f, &rx, &ry, &wx, &wy, &mascara))
        return false;
    // The mask already speaks of logical buttons, so unlike in botao no mapping is needed.
    return (mascara & Button1Mask) != 0;
}

bool EntradaX11::rolar(int unidades)
{
    if (!d->xdo)
        return false;
    // A wheel event of no units turns nothing.
    if (unidades == 0)
        return true;
    // X reports the wheel as clicks of button 4 (up) and 5 (down).
    const unsigned int logico = unidades > 0 ? 4 : 5;
    // Rounds to the nearest notch, with at least one: 30 gives 0 and is raised to 1, 179 gives 1,
    // 180 gives 2.
    const int entalhes = qMax(1, (qAbs(unidades) + 60) / 120);
    const unsigned int fisico = d->botaoFisico(logico);
    bool ok = true;
    // ok stands last, so a failed notch doesn't keep the following ones from being sent.
    for (int i = 0; i < entalhes; ++i)
        ok = d->clicarBotao(fisico, true) && d->clicarBotao(fisico, false) && ok;
    return ok;
}

bool EntradaX11::tecla(int codigo, bool pressionar)
{
    if (!d->xdo)
        return false;
    const KeySym ks = keysymDoCodigo(codigo);
    if (ks == NoSymbol)
        return false;
    // Finds the key that carries the keysym at whatever shift level; the modifiers needed to reach
    // it are not pressed here. 0 means the layout has no such key.
    const KeyCode kc = g_x.keysymToKeycode(d->dpy, ks);
    if (kc == 0)
        return false;
    const bool ok = g_x.fakeKey(d->dpy, kc, pressionar ? True : False, CurrentTime) != 0;
    g_x.sync(d->dpy, False);
    return ok;
}

int EntradaX11::teclaDoCaractere(QChar c)
{
    if (!d->xdo)
        return 0;
    const KeyCode kc = g_x.keysymToKeycode(d->dpy, keysymDoCaractere(c));
    if (kc == 0)
        return 0;
    // Names the key by its unshifted symbol, not by the character asked for: on a US layout '!'
    // lies on the key of XK_1 and gives '1'.
    return codigoDoKeysym(g_x.keycodeToKeysym(d->dpy, kc, 0, 0));
}

quint64 EntradaX11::janelaAtiva()
{
    if (!d->xdo)
        return 0;
    if (d->ewmhSuporta("_NET_ACTIVE_WINDOW")) {
        const QList<Window> l = d->listaJanelas(d->raiz, "_NET_ACTIVE_WINDOW");
        // A manager reports 0 when no window is active; the input focus is then asked instead.
        if (!l.isEmpty() && l.first())
            return l.first();
    }
    Window foco = 0;
    int volta = 0;
    g_x.getInputFocus(d->dpy, &foco, &volta);
    // Neither value is a window: None is no focus at all, PointerRoot lets it follow the pointer.
    if (foco == None || foco == PointerRoot)
        return 0;
    const Window topo = d->topoDe(foco);
    if (!topo)
        return 0;
    // The focus often lies on an inner window. Going up to the top and down to the client gives
    // the kind of id that janelasTopo returns.
    const Window c = d->cliente(topo);
    return c ? c : topo;
}

QString EntradaX11::tituloJanela(quint64 janela)
{
    if (!d->xdo || !janela)
        return {};
    const QByteArray utf8 = d->propriedade(Window(janela), d->atomo("_NET_WM_NAME"), d->atomo("UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    // Read without propriedade because the property's real type is needed below to choose the
    // decoding.
    Atom tipo = 0;
    int fmt = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dados = nullptr;
    if (g_x.getWindowProperty(d->dpy, Window(janela), XA_WM_NAME, 0, 1 << 20, False, AnyPropertyType, &tipo, &fmt,
                              &n, &resto, &dados)
            != Success
        || !dados) {
        return {};
    }
    const QByteArray b(reinterpret_cast<const char*>(dados), int(n));
    g_x.free(dados);
    // The classic STRING type is Latin-1; other types than UTF-8 are read the same way.
    return tipo == d->atomo("UTF8_STRING") ? QString::fromUtf8(b) : QString::fromLatin1(b);
}

QList<quint64> EntradaX11::janelasTopo()
{
    QList<quint64> r;
    if (!d->xdo)
        return r;
    for (Window w : d->topos())
        r.append(w);
    return r;
}

QList<quint64> EntradaX11::janelasDoPrograma(const QString& nome)
{
    QList<quint64> r;
    if (!d->xdo || nome.isEmpty())
        return r;
    // Names are compared in lower case and without the Windows ending: "Editor.EXE" looks for
    // "editor".
    QString procurado = nome.toLower();
    if (procurado.endsWith(QLatin1String(".exe")))
        procurado.chop(4);
    for (Window w : d->topos()) {
        // A dialog owned by another window does not stand for its program.
        if (d->temDono(w))
            continue;
        const int pid = xdo_get_pid_window(d->xdo, w);
        // The id comes from a property the program sets itself, so a window without one can't be
        // matched.
        if (pid <= 0)
            continue;
        const QString base = QStringLiteral("/proc/%1/").arg(pid);
        // The link can't be read for another user's process and then gives an empty name; comm
        // remains as the second source.
        const QString exe = QFileInfo(QFile::symLinkTarget(base + QStringLiteral("exe"))).fileName().toLower();
        // Linux cuts this name to 15 characters, so a longer one matches only through exe. For a
        // script it can hold the script's name while exe names the interpreter.
        QFile comm(base + QStringLiteral("comm"));
        QString curto;
        if (comm.open(QIODevice::ReadOnly))
            curto = QString::fromUtf8(comm.readAll()).trimmed().toLower();
        // The tests for empty matter when nome is just ".exe": the wanted name is then empty and
        // would equal any unreadable one.
        if ((!exe.isEmpty() && exe == procurado) || (!curto.isEmpty() && curto == procurado))
            r.append(w);
    }
    return r;
}

bool EntradaX11::ativarJanela(quint64 janela)
{
    if (!d->xdo || !janela)
        return false;
    const Window w = Window(janela);
    // An unmapped window counts as minimized even without a WM_STATE that says so.
    const bool minimizada = d->estadoWm(w) == IconicState || !d->visivel(w);
    if (d->ewmhSuporta("_NET_ACTIVE_WINDOW")) {
        // Mapping comes before the activation message, so the window is asked back on screen
        // first.
        if (minimizada)
            g_x.mapRaised(d->dpy, w);
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.display = d->dpy;
        ev.xclient.window = w;
        ev.xclient.message_type = d->atomo("_NET_ACTIVE_WINDOW");
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2; // from a pager: the window manager obeys
        ev.xclient.data.l[1] = CurrentTime;
        // The message goes to the root window with these two masks, which is where a window
        // manager listens for such requests.
        g_x.sendEvent(d->dpy, d->raiz, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        // No window manager: raise and focus it ourselves.
        if (minimizada)
            g_x.mapRaised(d->dpy, w);
        else
            g_x.raiseWindow(d->dpy, w);
        g_x.sync(d->dpy, False);
        // X refuses the focus to a window that isn't viewable. The sync above lets the mapping
        // take effect before this is asked.
        if (d->visivel(w))
            g_x.setInputFocus(d->dpy, w, RevertToParent, CurrentTime);
    }
    g_x.sync(d->dpy, False);
    // Says that the requests were sent, not that the window manager followed them.
    return true;
}

bool EntradaX11::posicionarJanela(quint64 janela, const QRect& g)
{
    // X treats a width or height of 0 as an error, and a negative one would turn into a huge
    // unsigned number.
    if (!d->xdo || !janela || g.width() <= 0 || g.height() <= 0)
        return false;
    g_x.moveResizeWindow(d->dpy, Window(janela), g.x(), g.y(), unsigned(g.width()), unsigned(g.height()));
    // A width and height of 0 reach to the window's edges, and True raises expose events, so the
    // program repaints the whole window.
    g_x.clearArea(d->dpy, Window(janela), 0, 0, 0, 0, True);
    g_x.sync(d->dpy, False);
    return true;
}
