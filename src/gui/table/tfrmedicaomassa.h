#pragma once

#include "table/clneggrid.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Edição em massa": operations on one base column over the whole table or
// the selected rows. Non-modal, stays on top; frees itself when closed.
class TfrmEdicaoMassa : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEdicaoMassa(QWidget* parent = nullptr);

    Grade* gGrid = nullptr;
    // Runs each operation (named after its button): the contact manager
    // makes it one undo step of its table. By default it just runs.
    std::function<void(const QString& nome, const std::function<void()>& acao)> gExecutar =
        [](const QString&, const std::function<void()>& acao) { acao(); };
    CLNegGrid gNegGrid;

    // The column list from gGrid's titles, the current column selected.
    void povoaColunas();

    QComboBox* cmbColuna = nullptr;
    QRadioButton* rbTudo = nullptr;
    QRadioButton* rbSelecionados = nullptr;
    QPushButton* btnEliminarRepetidos = nullptr;
    QLineEdit* edtComeco = nullptr;
    QCheckBox* chkComeco = nullptr;
    QPushButton* btnComeco = nullptr;
    QLineEdit* edtFim = nullptr;
    QCheckBox* chkFim = nullptr;
    QPushButton* btnFim = nullptr;
    QLineEdit* edtSubstituir = nullptr;
    QLineEdit* edtPor = nullptr;
    QPushButton* btnSubstituir = nullptr;
    QLineEdit* edtDefinir = nullptr;
    QPushButton* btnDefinir = nullptr;
    QPushButton* btnMinusculas = nullptr;
    QPushButton* btnMaiusculas = nullptr;
    QPushButton* btnNomeProprio = nullptr;
    QPushButton* btnPrimeiroNome = nullptr;
    QPushButton* btnExcluirVazias = nullptr;
    QPushButton* btnFechar = nullptr;

signals:
    // An operation changed (or may have changed) the table.
    void alterou();

public:
    // "Eliminar repetidos" on the chosen column.
    void eliminarRepetidos();

private:
    template <typename Operacao>
    void executar(Operacao operacao, const QString& nome = QString());
};
