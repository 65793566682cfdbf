#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class TdtmPrincipal;

// The "Validador" page of the contact manager, list side: the numbers of
// tbnumeros in a data-aware grid with import, save, delete, status reset,
// select-all, title-click sorting, the record filter and a status line
// refreshed every second. The grid's column layout lives in
// "gridnumeros.txt" beside the program: loaded on the first showing,
// written when the window that holds the page closes. It shows the
// numbers of the database module it is given.
class PaginaNumeros : public QWidget {
    Q_OBJECT
public:
    explicit PaginaNumeros(TdtmPrincipal& dtm, QWidget* parent = nullptr);

    // Refreshes the status line and the buttons (tmMonitores' tick).
    void atualizarStatus();
    void carregarLayoutGrid();
    void salvarLayoutGrid();
    // Applies the filter box's text to the record filter ("Exibir", Enter).
    void filtrarNumeros();
    void desfiltrarNumeros();

    // Controls, by their own names.
    QPushButton* btnValidarAtual = nullptr;
    QPushButton* btnValidarTodos = nullptr;
    QPushButton* btnAbrirWhatsapp = nullptr;
    QPushButton* btnInserirNumeros = nullptr;
    QPushButton* btnSalvarNumeros = nullptr;
    QPushButton* btnExportarNumeros = nullptr;
    QPushButton* btnExcluirNumeros = nullptr;
    QPushButton* btnZerarStatus = nullptr;
    // Undo and redo of the numbers' edits, new rows and deletions (Ctrl+Z,
    // Ctrl+Y or Ctrl+Shift+Z on the grid).
    QPushButton* btnDesfazerNumeros = nullptr;
    QPushButton* btnRefazerNumeros = nullptr;
    QLineEdit* edtFiltroNumeros = nullptr;
    QPushButton* btnExibirFiltro = nullptr;
    QPushButton* btnSelecionarTudo = nullptr;
    QPushButton* pnFiltroNumeros = nullptr;
    QTableView* dbgNumeros = nullptr;
    QLabel* pnNumerosPos = nullptr;
    QLabel* pnNumerosQtd = nullptr;
    QLabel* pnNumerosSel = nullptr;
    QTimer* tmMonitores = nullptr;
    // Record number shown last in the status line.
    int dbgPos = -1;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void btnValidarAtualClick();
    void btnValidarTodosClick();
    void repintarGrid();
    void irParaLinha(int linha);
    void btnInserirNumerosClick();
    void btnSalvarNumerosClick();
    void btnExportarNumerosClick();
    void tituloClicado(int coluna);
    void ajustarColunasGrid();
    void irParaPrimeiro();
    void desfazerNumeros(bool refazer);
    void atualizarDesfazer();

    TdtmPrincipal& m_dtm;
    bool m_layoutCarregado = false;
    QList<QObject*> m_janelasObservadas;
    int m_editoresAbertos = 0;
    friend class DelegadoNumeros;
};
