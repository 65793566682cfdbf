#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Entrada de valor": one value; result 1 = Ok, 2 = cancel. A one-line
// question gets a one-line field in which Enter confirms; only a value that
// already holds line breaks is edited in the multi-line box.
class TfrmGetValue : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetValue(QWidget* parent = nullptr);

    QLabel* lbtitle = nullptr;
    QLineEdit* edtValor = nullptr;
    QPlainTextEdit* mmoValor = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;

    // Shows the value in the field that suits it.
    void definirValor(const QString& inicial);
    // The value; the box's lines joined by CR LF, none after the last.
    QString valor() const;

    void setVisible(bool visible) override;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};
