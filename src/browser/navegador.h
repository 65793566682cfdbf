#pragma once

#include <QPoint>
#include <QString>

// What the workflows ask of the embedded browser: the eyes (source, text,
// address) and the hands (navigation, clicks) of the tool. The browser
// window implements it; workflow tests install a fake fed with page sources.
// Everything runs on the user-interface thread; the waits process events,
// so other handlers may run inside any of these calls.
class Navegador {
public:
    virtual ~Navegador() = default;

    // Loads url. When it differs from the current address the stored
    // rendering window is forgotten; with calibrar the call then pauses
    // 2 seconds and looks the rendering window up again, and when none is
    // found shows "Falhou. Por favor clique antes no botão "Abrir Whatsapp
    // Web"" and throws AbortoSilencioso. The same address is reloaded,
    // keeping the rendering window and without calibration.
    virtual void navegar(const QString& url, bool calibrar) = 0;
    // True from a navegar until the page it asked for finished loading:
    // meanwhile the source may still be the previous document's.
    virtual bool carregando() const { return false; }
    // The page source. alcance > 0 stretches the view to that many pixels
    // of height while reading (so virtualised lists render every row);
    // pausaExtra adds a pause in seconds. Empty after 20 s without answer.
    // The view is given back its normal layout in every case.
    virtual QString getFonte(int alcance, int pausaExtra) = 0;
    // The page's visible text; empty after about 5 s without an answer.
    virtual QString getTexto() = 0;

    // The text of the address field (what the user sees and typed).
    virtual QString endereco() const = 0;
    // The main frame's current address.
    virtual QString urlAtual() const = 0;

    // Left click at (x, y), in client pixels of the rendering window (origin
    // just below the address bar). Delivered to the page without moving the
    // real pointer; the marker moves to the point. Returns before the page
    // reacts: callers pause afterwards. Throws AbortoSilencioso, without a
    // message, when no rendering window can be found.
    virtual void cliqueNavegador(int x, int y) = 0;
    // A key (a Qt::Key) pressed and released on the page, whatever widget
    // has the keyboard focus: a key meant for WhatsApp Web never lands in
    // one of Quorvin's own windows. Throws AbortoSilencioso, without a
    // message, when no rendering window can be found.
    virtual void teclaPagina(int tecla) = 0;
    // What names the page element that has the keyboard focus: the
    // placeholder, label and title of it and of its nearest ancestors, one
    // per line. Empty when no editable element has it or the page did not
    // answer.
    virtual QString descreverFoco() = 0;

    // The point marker and the point field: moverMarcador places the marker's
    // top-left corner on the point, shows marker and field, and writes "x,y".
    virtual void moverMarcador(const QPoint& ponto) = 0;
    virtual QPoint posicaoMarcador() const = 0;
    virtual bool marcadorVisivel() const = 0;
    virtual void setMarcadorVisivel(bool visivel) = 0;

    // Restores the window to normal size, shows it, focuses it, processes events.
    virtual void exibir() = 0;
    virtual bool visible() const = 0;
    // True once the browser exists (its creation may be retried).
    virtual bool iniciado() const = 0;
    // Starts the creation-retry timer when the browser does not exist yet.
    virtual void tentarIniciar() = 0;

    // Gives the browser host back its fill-the-area layout after a stretch.
    virtual void restaurarLayout() = 0;
    // Normal size, width largura, height 900, top 1; centred on the main
    // window when asked.
    virtual void posicionarNavegador(bool centralizar, int largura) = 0;
    // Fixes the window for click-driven workflows: normal state, the given
    // size, not resizable, top edge topo, right edge margemDireita pixels
    // short of the main window's width.
    virtual void travarJanela(int largura, int altura, int topo, int margemDireita) = 0;

    // Stopwatch: momentoStart stores now, momentoSegundos returns the whole
    // seconds since then.
    virtual void momentoStart() = 0;
    virtual int momentoSegundos() const = 0;
};

// The installed browser; never null. Before a browser is installed (and in
// tools without one) a silent stand-in answers: empty pages, no address,
// and every click or calibrated navigation ends in AbortoSilencioso.
Navegador* navegador();
// The caller keeps ownership; nullptr restores the silent stand-in.
void instalarNavegador(Navegador* n);
