#pragma once

#include "base/progresso.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The shared, non-modal progress window every long operation steps.
class TfrmProgress : public QWidget, public Progresso {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    bool gCancelou = false;
    // Owner of the dialog; 0 means nobody. Calls with another non-zero code do nothing.
    int gBloqueadoCode = 0;

    QLabel* lbOperacao = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* lbLegenda1 = nullptr;
    QLabel* lbLegenda2 = nullptr;
    QLabel* lbLegenda3 = nullptr;
    QPushButton* btnCancelar = nullptr;

    void setProgress(const QString& aOperacao, int aValorMax, const QString& aLegenda1,
                     const QString& aLegenda2, const QString& aLegenda3, int aBloqueadoCode) override;
    void stepProgress(const QString& aLegenda1, const QString& aLegenda2, const QString& aLegenda3,
                      int aBloqueadoCode) override;
    void setConcluido(const QString& legendaPrincipal) override;
    void zerarLegendas() override;
    void fechar() override;
    void setOperacao(const QString& texto) override;
    void setPosicao(int posicao) override;
    void setLegenda(int numero, const QString& texto) override;
    bool cancelou() const override { return gCancelou; }
    void setCancelou(bool valor) override { gCancelou = valor; }

    int maximo() const { return m_maximo; }
    int posicao() const { return m_posicao; }

    // Runs after every start, step and jump of the bar with its position,
    // whether or not that step lets events through: a test acts at an exact
    // step of a run instead of waiting for the next event pass.
    std::function<void(int posicao)> aoPassarTeste;

    void btnCancelarClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool aceita(int codigo) const { return codigo == 0 || codigo == gBloqueadoCode; }
    void mostrarPosicao();
    // Events, and with them the repaint of the window, run at most every
    // kIntervaloEventosMs during a run of steps.
    static constexpr int kIntervaloEventosMs = 30;
    QElapsedTimer m_ultimosEventos;
    int m_maximo = 0;
    int m_posicao = 0;
};

TfrmProgress* frmProgressJanela();
// Creates the shared window and installs it behind frmProgress().
void criarFrmProgress();
