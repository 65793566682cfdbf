#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

// The one message dialog: six kinds (1 information, 2 error, 3 warning,
// 4 question, 5 tip, 6 help), created, shown modally and freed per message.
class TfrmMsg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMsg(QWidget* parent = nullptr);

    QString gTipID;
    int gAltura = 0;

    QLabel* imgTipo = nullptr;
    QScrollArea* scbMsg = nullptr;
    QLabel* lbMsg = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;
    QCheckBox* ckbHide = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* tmFechar = nullptr;

    void exibirMensagem(const QString& texto, int tipoMSG, int tempoSeg);
    // False when the user silenced this tip; the dialog is then not shown.
    bool showTip(const QString& id, const QString& texto, int tipoMSG);
    void updateTip(const QString& id, bool naoexibir);

    static QString legendaTipo(int tipoMSG);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public slots:
    void reject() override;
};
