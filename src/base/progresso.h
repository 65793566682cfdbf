#pragma once

#include <QString>

#include <atomic>
#include <limits>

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

// The steps of work that other threads do in order (lines read, rows
// built): one step per `cada` units done, "Processados: N" on each. A cancel
// seen at the step of unit i keeps units 0..i: from then on mantidas() is
// i + 1, no step is taken and parar is raised for the workers. A cancel at
// a step from unit semCancelar - 1 on is not taken.
class PassosProgresso {
public:
    PassosProgresso(Progresso& progresso, qint64 cada, std::atomic<bool>& parar,
                    qint64 semCancelar = std::numeric_limits<qint64>::max())
        : m_progresso(progresso), m_cada(cada), m_parar(parar), m_semCancelar(semCancelar)
    {
    }
    // Steps for the units done so far (feitas, counted from the first
    // without a gap); false when it took no step.
    bool passar(qint64 feitas);
    // -1 until a step saw the cancel.
    qint64 mantidas() const { return m_mantidas; }
    bool cancelado() const { return m_mantidas >= 0; }

private:
    Progresso& m_progresso;
    const qint64 m_cada;
    std::atomic<bool>& m_parar;
    const qint64 m_semCancelar;
    qint64 m_passos = 0;
    qint64 m_mantidas = -1;
};
