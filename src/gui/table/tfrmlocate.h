#pragma once

#include "table/clneggrid.h"

#include <QDialog>

class GradeTabela;
class RegrasGrade;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Filtro de funções": a table with a category list beside it, where the
// user locates or filters rows and picks one. Created for each use.
class TfrmLocate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocate(QWidget* parent = nullptr);
    ~TfrmLocate() override;

    CLNegGrid gNegGrid;
    int gColunaFiltroRapido = 0;

    Grade gradeDados;  // the main grid's table
    Grade gradeFiltro; // the second grid's table
    GradeTabela* gridDados = nullptr;
    GradeTabela* gridFiltro = nullptr;
    QLineEdit* edtEncontrar = nullptr;
    QRadioButton* rbLocalizar = nullptr;
    QRadioButton* rbFiltrar = nullptr;
    QRadioButton* rbTodos = nullptr;
    QRadioButton* rbNoCampo = nullptr;
    QComboBox* cmbCampo = nullptr;
    QPushButton* btnEncontrar = nullptr;
    QListWidget* lstCategorias = nullptr;
    QWidget* pnFiltro = nullptr;
    QPushButton* btnDesfazer = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnRestaurar = nullptr;

    bool filtroVisivel() const;
    // The grid in view: the second one while the filter panel shows.
    Grade& gradeEmVista();
    GradeTabela* tabelaEmVista() const;

    void btnEncontrarClick();
    void categoriaClicada(const QString& categoria);
    void desfazerFiltro();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    class TeclasGrade;
    std::unique_ptr<RegrasGrade> m_regras;
    std::unique_ptr<TeclasGrade> m_teclas;
    void focarGrade();
};
