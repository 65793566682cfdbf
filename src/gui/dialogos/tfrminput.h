#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The shared large text box for pasting lists and showing long listings.
class TfrmInput : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInput(QWidget* parent = nullptr);

    QLabel* lbTitle = nullptr;
    QLabel* lbDesc = nullptr;
    QPlainTextEdit* mmoInput = nullptr;
    QPushButton* btnFechar = nullptr;
    // 1 after "Ok" in this showing; 0 otherwise.
    int gResult = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

TfrmInput* frmInput();
void criarFrmInput();
