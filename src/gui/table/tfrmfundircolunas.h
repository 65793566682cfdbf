#pragma once

#include "table/grade.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

// "Fundir colunas": copies or joins one column into another, row by row.
// Non-modal; frees itself when closed.
class TfrmFundirColunas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFundirColunas(QWidget* parent = nullptr);

    Grade* gGrid = nullptr;
    // Both lists from gGrid's titles.
    void povoaColunas();

    QComboBox* cmbOrigem = nullptr;
    QCheckBox* chkApagarOrigem = nullptr;
    QComboBox* cmbDestino = nullptr;
    QRadioButton* rbNaoCopiar = nullptr;
    QRadioButton* rbSobrescrever = nullptr;
    QRadioButton* rbJuntar = nullptr;
    QPushButton* btnExecutar = nullptr;
    QPushButton* btnFechar = nullptr;

    void btnExecutarClick();

signals:
    void alterou();
};
