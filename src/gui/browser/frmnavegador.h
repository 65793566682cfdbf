#pragma once

#include "browser/navegador.h"

#include <functional>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QWebEnginePage;
class QWebEngineView;

// "Navegador Web": the embedded Chromium window in which the user keeps
// WhatsApp Web open, and the eyes and hands of the workflows (Navegador).
// A child window of the main frame; it refuses to close, and only the
// shutdown protocol (fecharNavegador, podeFechar) ends the browser.
class TfrmNavegador : public QWidget, public Navegador {
    Q_OBJECT

public:
    // The address the browser opens with.
    static QString enderecoPadrao();
    // Height of the address bar: the marker's y is offset by it.
    static constexpr int kAlturaBarraEndereco = 30;

    explicit TfrmNavegador(QWidget* parent = nullptr);
    ~TfrmNavegador() override;

    // The main frame sizes a new child window from its hint.
    QSize sizeHint() const override;

    // Navegador
    void navegar(const QString& url, bool calibrar) override;
    QString getFonte(int alcance, int pausaExtra) override;
    QString getTexto() override;
    bool carregando() const override { return m_carregando; }
    QString endereco() const override;
    QString urlAtual() const override;
    void cliqueNavegador(int x, int y) override;
    void teclaPagina(int tecla) override;
    QString descreverFoco() override;
    void moverMarcador(const QPoint& ponto) override;
    QPoint posicaoMarcador() const override;
    bool marcadorVisivel() const override;
    void setMarcadorVisivel(bool visivel) override;
    void exibir() override;
    bool visible() const override;
    bool iniciado() const override;
    void tentarIniciar() override;
    void restaurarLayout() override;
    void posicionarNavegador(bool centralizar, int largura) override;
    void travarJanela(int largura, int altura, int topo, int margemDireita) override;
    void momentoStart() override;
    int momentoSegundos() const override;

    // The rendering widget (the view's focus proxy), found only while the
    // window is visible and uncovered at its centre; nullptr otherwise.
    QWidget* getNavegadorHandle() const;
    // The rendering window, looked up (the window shown first) when not
    // known yet; AbortoSilencioso when there is none.
    QWidget* janelaRenderizacao();
    // The page, once the browser exists (tests accept their certificate on it).
    QWebEnginePage* pagina() const;
    // The frame the window lives in: its MDI sub-window, or itself when free.
    QWidget* janela() const;
    // The main window the positions are measured against; by default the
    // first QMainWindow among the top-level widgets.
    void setJanelaPrincipal(QWidget* principal);

    // Shutdown protocol, driven by the main window's close query.
    bool gIniciou() const { return m_iniciou; }
    bool fClosing() const { return m_fechando; }
    bool fCanClose() const { return m_podeFechar; }
    // Marks the window closing and closes the browser; fCanClose follows
    // once the engine has let the page go.
    void fecharNavegador();

    // The "Rolar para baixo" switch.
    void setRolarParaBaixo(bool ligado);
    bool rolarParaBaixo() const;
    // The text of the point field.
    QString textoPonto() const;
    // The status bar's caption.
    QString textoStatus() const;

signals:
    // The browser exists and the address bar is enabled.
    void navegadorCriado();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool criarNavegador();
    void aoCriarNavegador();
    void aoMudarEndereco(const QUrl& url);
    void aoTick1();
    void aoTickScroll();
    void irParaEndereco();
    void exibirCodigoFonte();
    void obterTextoPagina();
    void alternarMarcador();
    void tornarIndependente();
    void trazerPrincipal();
    void esticar(int alcance);
    void aguardarDomEstavel(int alcance);
    QWidget* principal() const;
    QPoint pontoDaPagina(const QPoint& pontoNavegador) const;

    QTabWidget* m_paginas = nullptr;
    QWidget* m_paginaNavegador = nullptr;
    QWidget* m_addressPnl = nullptr;
    QPushButton* m_btnVoltar = nullptr;
    QLineEdit* m_edtUrl = nullptr;
    QPushButton* m_btnGerenciador = nullptr;
    QPushButton* m_btnReload = nullptr;
    QPushButton* m_goBtn = nullptr;
    QPushButton* m_btnOpcoes = nullptr;
    QMenu* m_popOpcoes = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_cefWindowParent = nullptr;
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    QWidget* m_pnMouse = nullptr;
    QPlainTextEdit* m_mmoFonte = nullptr;
    QLabel* m_lbStatus = nullptr;
    QPushButton* m_speedButton2 = nullptr;
    QCheckBox* m_ckbRolarBaixo = nullptr;
    QLineEdit* m_edtMouse = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_tmScroll = nullptr;

    QPointer<QWidget> m_gHandleNavegador;
    QPointer<QWidget> m_principal;
    bool m_iniciou = false;
    bool m_criado = false;
    bool m_podeFechar = false;
    bool m_fechando = false;
    bool m_carregando = false;
    qint64 m_gMomento = 0;
    QString m_gCurrentUrl;
    QPoint m_arrasteInicio;
    // True while getFonte holds the view stretched: the scroll timer leaves
    // the page alone so the source is read from a still, stretched list.
    bool m_esticada = false;
    bool m_arrastando = false;
};

// The single instance, once the start-up created it.
TfrmNavegador* frmNavegador();

// The main window's close query: asks the browser window to close, starts
// the shutdown protocol when the browser was ever created, and waits,
// processing events, until the engine has let go. Returns at once when no
// browser window exists or none was ever created.
void aguardarFechamentoNavegador();
