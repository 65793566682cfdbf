#pragma once

#include <QWidget>

class QPushButton;
class QTimer;

// The start-up splash, shown again as the about box with "Fechar".
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    QPushButton* btnFechar = nullptr;
    QTimer* tmFechar = nullptr;

    void exibirSobre();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

TfrmSplash* frmSplash();
void criarFrmSplash();
