#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

// "Notas de desenvolvimento": the maker's highlights and update log, read
// from the server when the window is first shown (the pages fill in as
// the answers arrive; without a server they stay empty). Closing destroys
// it, so it is not shown again in this run.
class TfrmNotasOnline : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNotasOnline(QWidget* parent = nullptr);

    QToolButton* btnAjuda = nullptr;
    QTabWidget* pgcNotas = nullptr;
    QPlainTextEdit* mmoDestaque = nullptr;
    QPlainTextEdit* mmoLog = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnSuporte = nullptr;
    QTimer* tmFrente = nullptr;

    static QString textoAjuda();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_mostrada = false;
};

// Null once the window was closed.
TfrmNotasOnline* frmNotasOnline();
// Created visible, at start-up.
void criarFrmNotasOnline();
