#pragma once

#include "table/grade.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// "Editar Registro": one row of a data table as a form, one field per
// column. Not modal, on top, and freed when closed.
class TfrmEdit : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* parent = nullptr);

    Grade* gGrid = nullptr;
    int gLinha = 0;
    QList<QPair<QString, QPlainTextEdit*>> gMemos;
    bool gNovo = false;

    QPushButton* btnSalvar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void exibirRegistro();
    void createField(const QString& titulo, const QString& valorPadrao, int indiceColuna);
    void MemoChange(QPlainTextEdit* memo);
    void salvarRegistro();

    // A cell's "[enter]" markers (any case) as line breaks, and back.
    static QString paraCampo(const QString& celula);
    static QString paraCelula(const QString& campo);

signals:
    void salvou();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void salvarEFechar();
    QScrollArea* m_rolagem = nullptr;
    QWidget* m_campos = nullptr;
    QVBoxLayout* m_layoutCampos = nullptr;
    bool m_posicionado = false;
};
