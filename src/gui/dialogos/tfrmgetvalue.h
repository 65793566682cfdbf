#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Entrada de valor": one (possibly multi-line) value; result 1 = Ok, 2 = cancel.
class TfrmGetValue : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetValue(QWidget* parent = nullptr);

    QLabel* lbtitle = nullptr;
    QPlainTextEdit* mmoValor = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The edit box's lines joined by CR LF, none after the last.
    QString valor() const;

    void setVisible(bool visible) override;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};
