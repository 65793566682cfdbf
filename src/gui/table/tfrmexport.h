#pragma once

#include "table/clneggrid.h"
#include "table/grade.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class Progresso;
struct ArquivoExportacao;

class GradeTabela;
class ListaContatos;
class QAbstractItemView;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;

// "Exportação": a window of its own (no owner, its own taskbar button) that
// takes a copy of a table, lets the user look at it, sort it, drop columns
// and copy a column, and writes it out as text, HTML, a spreadsheet or a
// tab-separated listing. Every export opens a new one, freed when closed;
// the source table is never changed.
class TfrmExport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget* parent = nullptr);
    ~TfrmExport() override;

    // A new window, shown once the caller has filled it.
    static TfrmExport* criar();
    // "Exportar" of a data table: a new window with the table, or with the
    // selection block when it covers more than one cell; shown.
    static TfrmExport* exportarTabela(const Grade& tabela);
    // The same for a contact list's table.
    static TfrmExport* exportarLista(const ListaContatos& lista);
    // "Exportar" of a data-aware grid: a new window with its rows; shown.
    static TfrmExport* exportarDataset(QAbstractItemView* grade);

    Grade gridDados;
    GradeTabela* gradeView = nullptr;
    CLNegGrid gNegGrid;
    // Column under the last mouse release in the grid (the title menu's).
    int gCol = 0;
    // Direction of the last sort, flipped before every sort.
    bool gOrdem = false;
    // The file saveToText last wrote in this window.
    QString gArquivo;

    QLabel* lbTitulo = nullptr;
    QPushButton* btnUtilitarios = nullptr;
    QPushButton* btnAbrir = nullptr;
    QPushButton* btnExcluirForm = nullptr;
    QPushButton* btnEditForm = nullptr;
    QPushButton* btnCampos = nullptr;
    QPushButton* btnNewForm = nullptr;
    QPushButton* btnExluirColuna = nullptr;
    QPushButton* btnCancelar = nullptr;
    QLabel* pnPos = nullptr;
    QLabel* pnQtd = nullptr;
    QStackedWidget* pgcPaginas = nullptr;
    QCheckBox* chkTodasColunas = nullptr;
    QListWidget* lstColunas = nullptr;
    QPushButton* btnExcluirSelecionadas = nullptr;
    QPushButton* btnCancelarExclusao = nullptr;
    QMenu* popColunas = nullptr;
    QAction* actCopiarColuna = nullptr;
    QAction* actAjustarLarguras = nullptr;
    QAction* actUtilitarios = nullptr;
    QAction* actOrdenarColuna = nullptr;
    QTimer* tmStatus = nullptr;

    // Filling (each replaces the content).
    void carregarGrid(const Grade& aGrid, bool selecionados);
    // A data-aware grid: its model's rows through its visible columns, in
    // the order it shows them.
    void exibirDataset(QAbstractItemView* aGrid);
    void loadDados(const QString& dados, const QString& separador, const QString& colunas);
    // The titles and the given data rows of a table (a filter's result).
    void carregarLinhas(const Grade& origem, const std::vector<int>& linhas);

    // The ways out. False when nothing was written (cancel, "no", failure).
    bool saveToText(const QString& arquivo, bool silent);
    bool saveToHtml(const QString& arquivo, bool silent);
    bool exportarExcel();
    QString getGridText();

    void abrirTexto();
    void excluirColuna();
    void excluirColunasSelecionadas();
    void limparGrid();
    void copiarColuna(int coluna);
    int temColuna(const QString& nomeColuna) const;
    int inserirColuna(const QString& nomeColuna);
    void inserirValor(const QString& nomeColuna, const QString& valor, int linha);
    void SortStringGrid(Grade& grid, int ThatCol, bool desc);
    void AutoSizeGrid(Grade& grid);
    // Title click and "Ordenar esta coluna": flips gOrdem, then sorts.
    void ordenarColuna(int coluna);
    void showStatus();

    // The mass-edit window's module lends "Utilitários" here: it opens on
    // the window's grid with the given column preselected. Without it the
    // button and the menu entry stay disabled.
    using Utilitarios = std::function<void(TfrmExport& janela, int coluna)>;
    static void registrarUtilitarios(Utilitarios abrir);
    // For tests: the worksheet size this window's spreadsheet export uses
    // (0 restores the real one).
    void definirLinhasPorPlanilha(int linhas);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class Manipulador;
    class Ocupada;
    void montarPaginaDados();
    void montarPaginaColunas();
    void ligar(QPushButton* botao, std::function<void()> acao);
    void ligar(QAction* acao, std::function<void()> executar);
    void executar(const std::function<void()>& acao);
    QString pastaArquivos() const;
    bool confirmarSobreposicao(const QString& arquivo) const;
    void abrirGravado(const QString& arquivo, const QString& tipo);
    // Builds the text or HTML export, asks for a file when arquivo is empty
    // and writes it: the file written, or empty when cancelled or failed
    // (the user was told).
    using MontarExportacao = std::function<bool(const Grade&, Progresso&, ArquivoExportacao*)>;
    QString gravarExportacao(const QString& arquivo, bool silent, const QString& extensao,
                             const MontarExportacao& montar, bool fecharAntesDeEscolher);
    void atualizarBotoes();

    std::unique_ptr<Manipulador> m_manipulador;
    int m_ocupada = 0;
    int m_linhasPorPlanilha = 0; // 0: the real worksheet size
};
