#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

// "Notas de desenvolvimento": the maker's highlights and update log, read
// from the server at start-up; the window shows itself when the first note
// with text arrives, and stays hidden without one. Closing destroys it, so
// it is not shown again in this run.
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
    // Asks the server for both notes; the window shows itself when the
    // first one with text arrives.
    void buscarNotas();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_mostrada = false;
    bool m_buscou = false;
};

// Null once the window was closed.
TfrmNotasOnline* frmNotasOnline();
// Created at start-up, hidden until a note arrives.
void criarFrmNotasOnline();
