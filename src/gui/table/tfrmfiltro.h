#pragma once

#include "table/clneggrid.h"
#include "table/filtro.h"

#include <QDialog>

#include <memory>

class GradeTabela;
class RegrasGrade;
class QComboBox;
class QPushButton;
class QRadioButton;

// "Definição de filtro": a small rule table (Campo, Operação, Valor) run
// against the data table. Created once and hidden after each use, so its
// rules, match mode and project file stay while the program runs.
class TfrmFiltro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltro(QWidget* parent = nullptr);
    ~TfrmFiltro() override;

    Grade* gGrid = nullptr;
    CLNegGrid gNegGrid;
    QString gLastFile;

    Grade gridRegras;
    GradeTabela* gridFiltro = nullptr;
    QComboBox* cmbCampo = nullptr;
    QComboBox* cmbOperacao = nullptr;
    QRadioButton* rbQualquer = nullptr;
    QRadioButton* rbTodas = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAbrir = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The Campo list from gGrid's titles.
    void povoaColunas();
    void gridStart();
    // The window's own reset: six rows, every cell emptied, titles too.
    void zerarGrid();
    // Runs the rules on gGrid; the messages of a run without a result are
    // shown here. The rows taken, or nothing.
    ResultadoFiltro executarFiltro();

    void btnNovoClick();
    void btnAbrirClick();
    void btnSalvarClick();
    void btnExcluirClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // Places the drop-down list of column 0 or 1 over the current cell.
    void celulaAtualMudou();

private:
    class TeclasRegras;
    std::unique_ptr<RegrasGrade> m_regras;
    std::unique_ptr<TeclasRegras> m_teclas;
    void escolher(QComboBox* lista, const QString& texto);
};

// The single filter window, created on first use.
TfrmFiltro* frmFiltro();
