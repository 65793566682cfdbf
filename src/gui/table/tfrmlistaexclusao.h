#pragma once

#include "table/clneggrid.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// "Lista de exclusão": removes the rows whose number is in one or more
// exclusion files. Modal, one use.
class TfrmListaExclusao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListaExclusao(QWidget* parent = nullptr);

    CLNegGrid gNegGrid;
    Grade* gGrid = nullptr;
    void povoaColunas();
    // Asks for the files and runs the exclusion on the column.
    void exclusaoAvancada(int coluna);

    QComboBox* cmbColuna = nullptr;
    QPushButton* btnSelecionar = nullptr;
    QPushButton* btnFechar = nullptr;
    bool alterou() const { return m_alterou; }

private:
    bool m_alterou = false;
};
