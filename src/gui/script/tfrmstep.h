#pragma once

#include "base/janelapasso.h"

#include <QWidget>

class QLabel;

// The script comment strip: a small borderless window kept above all
// others, telling what a long workflow is doing, with "(Cancelar)" at its
// right end raising the main window's stop request.
class TfrmStep : public QWidget, public JanelaPasso {
    Q_OBJECT

public:
    explicit TfrmStep(QWidget* parent = nullptr);

    // Top of the screen, centred horizontally, visible, showing mensagem.
    void showStep(const QString& mensagem) override;
    void fechar() override { hide(); }

    QLabel* pnComentario() const { return m_comentario; }
    QLabel* pnCancelar() const { return m_cancelar; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QLabel* m_comentario;
    QLabel* m_cancelar;
};

// The one strip of the process, created on first use and never freed; the
// first use also installs it as the step-window seam.
TfrmStep& frmStep();
