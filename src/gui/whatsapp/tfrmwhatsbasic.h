#pragma once

#include "table/listacontatos.h"

#include <QWidget>

#include <functional>
#include <memory>

class GradeTabela;
class RegrasGrade;
class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QMenu;

// "Gerenciador": the contact manager, a child window of the main window.
// Page 0 holds the WhatsApp workflows and the data table, page 1 the
// number validator. Each instance owns its table and its CLNegGrid.
class TfrmWhatsBasic : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWhatsBasic(QWidget* parent = nullptr);
    ~TfrmWhatsBasic() override;

    // The list this window shows: its table (gridDados), table operations
    // (gNegGrid, with the view's mouse and sort state), undo history
    // (gDesfazer), file (gGridFile), edited flag (gEditou) and the last
    // completion's gLastName and gLastNum.
    ListaContatos& lista() { return m_lista; }
    const ListaContatos& lista() const { return m_lista; }
    int dbgPos = 0;

    GradeTabela* gradeView = nullptr;

    QStackedWidget* pgcMain = nullptr;
    QStackedWidget* pgcEnvio = nullptr;
    QWidget* pnTopo = nullptr;
    QWidget* pnhint = nullptr;
    QLabel* lbhint = nullptr;

    // Left tool strip.
    QWidget* pnEtapas = nullptr;
    QWidget* pnEtapasRecolhido = nullptr;
    QPushButton* btnMostrarConversas = nullptr;
    QPushButton* btnExtrairRecentes = nullptr;
    QPushButton* btnExtracaoForcada = nullptr;
    QPushButton* btnExtrairGrupo = nullptr;
    QPushButton* btnExtracaoBruta = nullptr;
    QPushButton* btnListarGrupos = nullptr;
    QPushButton* btnListasTransmissao = nullptr;
    QPushButton* btnCompletarSelecionado = nullptr;
    QPushButton* btnCompletarTodos = nullptr;
    QPushButton* btnIrParaContato = nullptr;

    // Toolbar.
    QToolButton* btnFuncoes = nullptr;
    QToolButton* btnNova = nullptr;
    QToolButton* btnAbrir = nullptr;
    QToolButton* btnNovaLinha = nullptr;
    QToolButton* btnEditar = nullptr;
    QToolButton* btnSalvarGrid = nullptr;
    QToolButton* btnExportar = nullptr;
    QToolButton* btnExcluir = nullptr;
    QToolButton* btnFiltrar = nullptr;
    QToolButton* btnDesfazer = nullptr;
    QToolButton* btnRefazer = nullptr;
    QScrollArea* pnFerramentas = nullptr;

    // Status line.
    QLabel* lbItens = nullptr;
    QLabel* lbPosicao = nullptr;
    QLabel* lbEditouGrid = nullptr;
    QLabel* lbArquivo = nullptr;
    // What the last change left to know: cells it emptied, or that it
    // cannot be undone.
    QLabel* lbAlteracao = nullptr;
    QTimer* tmStatus = nullptr;
    QMenu* popGrid = nullptr;

    // Where other modules add their widgets: the tools side panel (function
    // finder, column utilities, number tools) and the validator page.
    QVBoxLayout* layoutFerramentas() const { return m_layoutFerramentas; }
    QVBoxLayout* layoutValidador() const { return m_layoutValidador; }

    // Workflows lend their features to the buttons by object name
    // ("btnExtrairRecentes", "btnExportar", ...). Without an action a
    // button stays disabled. An unknown name is a fault
    // (acaoSemDestino: fatal in debug builds and tests) and returns false.
    // Each press runs through the list's alterar, so what it does to the
    // table is one undo step, reported in the status line.
    bool definirAcao(const QString& nome, std::function<void()> acao);
    void btnDesfazerClick();
    // Redoes the newest undone step (Ctrl+Y, Ctrl+Shift+Z).
    void btnRefazerClick();
    // An edited list is only dropped after "Sim" to the question of "Nova".
    bool podeDescartarLista();
    // Run for every new contact manager, right after it is built; modules
    // register here once at start-up to fill the pages and lend actions.
    static void registrarMontagem(std::function<void(TfrmWhatsBasic&)> montagem);
    // The main window's side of the contact manager, lent while it exists:
    // whether "Abrir Whatsapp Web" can be pressed, and the top bar's
    // "Extrair Contatos" shown as the current module.
    struct Principal {
        std::function<bool()> navegadorHabilitado;
        std::function<void()> marcarContatos;
    };
    static Principal& principal();

    void showStatus();
    void mostrarDica(const QString& dica);
    // Makes this window the target of the application's hints.
    void ativarDicas();
    static TfrmWhatsBasic* gerenciadorDicas();

    void btnNovaClick();
    void btnAbrirClick();
    void btnSalvarGridClick();
    void btnNovaLinhaClick();
    void btnEditarClick();
    void btnExcluirClick();
    // Abrir's loading, for a list of chosen files (one path per entry).
    void abrirArquivos(const QStringList& arquivos);
    // A file dropped on the main window replaces the table, after the
    // question of "Nova" when the list is edited; false when it was not
    // loaded.
    bool carregarArquivoArrastado(const QString& caminho);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarPagina0();
    void montarTabela(QVBoxLayout* destino);
    void alternarFerramentas();
    bool verificarArquivoLegivel(const QString& caminho);
    void relatarAlteracao();
    static QString nomeDaEntrada(QEvent* e);
    ListaContatos m_lista{this};
    QVBoxLayout* m_layoutFerramentas = nullptr;
    QVBoxLayout* m_layoutValidador = nullptr;
    QWidget* m_destaqueFuncoes = nullptr;
    bool m_vigiandoEstado = false;
    bool m_exibida = false;
    class ManipuladorGerenciador;
    std::unique_ptr<RegrasGrade> m_regras;
    std::unique_ptr<ManipuladorGerenciador> m_manipulador;
};

// The newest contact manager; what every module button addresses.
TfrmWhatsBasic* frmWhatsBasic();
