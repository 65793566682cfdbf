#pragma once

#include "base/estadoprincipal.h"

#include <QMainWindow>

#include <functional>

class QAbstractButton;
class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QVariantAnimation;
class TfrmWhatsBasic;

// The main window: a frame of child windows (the browser and the contact
// managers) with its top bar and slide-in side menu.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // gCancelou lives in the shared state so logic reaches it without this
    // window.
    EstadoPrincipal& estado() { return estadoPrincipal(); }

    QWidget* pnOpcoes = nullptr;
    QToolButton* btnMenu = nullptr;
    QPushButton* btnNavegador = nullptr;
    QPushButton* btnContatos = nullptr;
    QPushButton* btnDados = nullptr;
    QToolButton* btnOrganizar = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QWidget* pnAtualizacao = nullptr;
    QLabel* lbAtualizacao = nullptr;
    QLabel* lbAviso = nullptr;
    QMdiArea* mdiArea = nullptr;
    QFrame* splitv = nullptr;
    QPushButton* btnTarnelo = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnConfig = nullptr;
    QPushButton* btnSobre = nullptr;
    QPushButton* btnTutorial = nullptr;
    QMenu* popBackup = nullptr;
    QMenu* popTutoriais = nullptr;
    QAction* actFazerBackup = nullptr;
    QAction* actAbrirBase = nullptr;
    QAction* actAbrirPastaBackups = nullptr;
    QAction* actZerarDados = nullptr;
    QAction* actTutorial = nullptr;

    // Other modules lend their features to the buttons and menu entries by
    // object name ("btnNavegador", "btnConfig", "actFazerBackup", ...). A
    // control without an action stays disabled. An unknown name is a fault
    // (acaoSemDestino: fatal in debug builds and tests) and returns false.
    bool definirAcao(const QString& nome, std::function<void()> acao);
    // Run inside the close query before the window may close (the browser's
    // close protocol waits there).
    void definirConsultaFechamento(std::function<void()> consulta);
    // Run by the first show, before the data folders are created.
    void definirVerificacaoAtualizacoes(std::function<void()> verificacao);
    // The update notice: the link "Tem atualização!!" appears first among
    // the right-hand buttons and stays for the rest of the run.
    void mostrarAtualizacao();
    // A passing notice in the top bar (an update done in the background):
    // no dialog in the way of the work; a click or a minute hides it.
    void mostrarAviso(const QString& texto, const QString& dica);
    static constexpr int kAvisoMs = 60000;

    // Adds a child window to the frame (the browser window, contact managers).
    QMdiSubWindow* adicionarFilha(QWidget* janela);
    TfrmWhatsBasic* novaJanela();

    // The window was closed: the process is ending.
    bool fechada() const { return m_fechada; }
    // Ends the program whatever is answered (a build below the minimum):
    // each edited list is first offered a save ("Sim" saves, asked again
    // when the save did not happen; "Não" ends without saving).
    void encerrarOferecendoSalvar();

    void abrirMenuLateral(bool abrir);
    bool menuLateralAberto() const { return m_menuAberto; }
    void showPopMenu(QWidget* botao, QMenu* menu);
    void btnOrganizarClick();
    void btnTarneloClick();
    void SpeedButton3Click();
    // Files dropped from the desktop, in the order the system gave them.
    void abrirArquivosArrastados(const QStringList& caminhos);
    // Child windows side by side, each the full height of the frame.
    void organizarLadoALado();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void posicionarMenuLateral();
    bool m_mostrado = false;
    bool m_fechada = false;
    bool m_encerrando = false; // the lists were offered a save: close without asking
    bool m_menuAberto = false;
    int m_larguraMenu = 0;
    QVariantAnimation* m_animacao = nullptr;
    QTimer* m_tmAviso = nullptr;
    std::function<void()> m_consultaFechamento;
    std::function<void()> m_verificacaoAtualizacoes;
};

TForm1* Form1();
// Creates the main window once and makes it the process-wide Form1.
TForm1* criarForm1();
