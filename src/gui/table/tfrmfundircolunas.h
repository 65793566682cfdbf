#pragma once

#include "table/grade.h"

#include <QWidget>

#include <functional>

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
    // Runs each operation (named after its button): the contact manager
    // makes it one undo step of its table. By default it just runs.
    std::function<void(const QString& nome, const std::function<void()>& acao)> gExecutar =
        [](const QString&, const std::function<void()>& acao) { acao(); };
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
