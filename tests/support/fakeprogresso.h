#pragma once

#include "base/progresso.h"

#include <QList>

#include <functional>
#include <QStringList>

// Records every call to the progress reporter and can raise the cancel flag
// at a chosen step, as the user's "Sim" to the cancel question would.
class FakeProgresso final : public Progresso {
public:
    FakeProgresso();            // installs itself
    ~FakeProgresso() override;  // restores the silent stand-in

    struct Inicio {
        QString operacao;
        int valorMax;
        QString legendas[3];
    };
    QList<Inicio> inicios;
    int passos = 0;             // steps since the last setProgress
    int passosTotais = 0;
    QString legendas[3];        // as shown now
    QString operacao;
    QString concluido;          // last setConcluido title
    bool aberto = false;        // shown and not closed since
    int fechamentos = 0;
    // Raise the cancel flag when this many steps of the current operation
    // have been taken (0 = never).
    int cancelarNoPasso = 0;
    // Run inside the calls, as the events a real progress window lets
    // through would: when an operation starts, and after each step with the
    // number of steps the current operation has taken.
    std::function<void()> aoIniciar;
    std::function<void(int passo)> aoPassar;
    // Run when an operation closes its progress.
    std::function<void()> aoFechar;

    void setProgress(const QString& operacao, int valorMax, const QString& legenda1, const QString& legenda2,
                     const QString& legenda3, int bloqueadoCode) override;
    void stepProgress(const QString& legenda1, const QString& legenda2, const QString& legenda3,
                      int bloqueadoCode) override;
    void setConcluido(const QString& legendaPrincipal) override;
    void zerarLegendas() override;
    void fechar() override;
    void setOperacao(const QString& texto) override { operacao = texto; }
    int posicao = -1;           // last setPosicao
    void setPosicao(int p) override { posicao = p; }
    void setLegenda(int numero, const QString& texto) override;
    bool cancelou() const override { return m_cancelou; }
    void setCancelou(bool valor) override { m_cancelou = valor; }

private:
    bool m_cancelou = false;
};
