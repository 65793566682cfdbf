#pragma once

#include <QString>

// The shared progress reporter every long operation steps. The application
// installs the real window; tests install a fake that records the calls and
// can raise the cancel flag at a chosen step.
class Progresso {
public:
    virtual ~Progresso() = default;

    // Starts an operation: resets the texts, clears the cancel flag, shows.
    virtual void setProgress(const QString& operacao, int valorMax, const QString& legenda1 = QString(),
                             const QString& legenda2 = QString(), const QString& legenda3 = QString(),
                             int bloqueadoCode = 0) = 0;
    // One step; an empty legend leaves its line unchanged. Processes events.
    virtual void stepProgress(const QString& legenda1 = QString(), const QString& legenda2 = QString(),
                              const QString& legenda3 = QString(), int bloqueadoCode = 0) = 0;
    virtual void setConcluido(const QString& legendaPrincipal) = 0;
    virtual void zerarLegendas() = 0;
    // Hides the dialog (the operation's own "close").
    virtual void fechar() = 0;

    // Direct writes to the public controls between steps.
    virtual void setOperacao(const QString& texto) = 0;
    // Puts the bar at posicao (kept within its range), for operations whose
    // steps are not their units of work.
    virtual void setPosicao(int /*posicao*/) {}
    virtual void setLegenda(int numero, const QString& texto) = 0;

    virtual bool cancelou() const = 0;
    virtual void setCancelou(bool valor) = 0;
};

// Installs the implementation behind frmProgress(); nullptr restores the
// silent stand-in (no window, never cancelled).
void instalarProgresso(Progresso* p);
Progresso& frmProgress();
// A reporter that shows nothing and is never cancelled, for work that runs
// without the dialog.
Progresso& progressoSilencioso();
