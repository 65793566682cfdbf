/*
 * Sends the program's progress calls through one replaceable pointer that falls back to a silent
 * reporter, so frmProgress() has an object to return even before a window is installed.
 * PassosProgresso turns a growing count of finished units into steps on the reporter it was given.
 */
#include "base/progresso.h"

#include "base/texto.h"

namespace {

class ProgressoSilencioso final : public Progresso {
public:
    void setProgress(const QString&, int, const QString&, const QString&, const QString&, int) override
    {
        m_cancelou = false;
    }
    void stepProgress(const QString&, const QString&, const QString&, int) override {}
    void setConcluido(const QString&) override {}
    void zerarLegendas() override { m_cancelou = false; }
    void fechar() override {}
    void setOperacao(const QString&) override {}
    void setLegenda(int, const QString&) override {}
    bool cancelou() const override { return m_cancelou; }
    void setCancelou(bool valor) override { m_cancelou = valor; }

private:
    bool m_cancelou = false;
};

ProgressoSilencioso g_silencioso;
Progresso* g_atual = &g_silencioso;

} // namespace

void instalarProgresso(Progresso* p) { g_atual = p ? p : &g_silencioso; }
Progresso& frmProgress() { return *g_atual; }
Progresso& progressoSilencioso()
{
    static ProgressoSilencioso silencioso;
    return silencioso;
}

bool PassosProgresso::passar(qint64 feitas)
{
    const qint64 antes = m_passos;
    // Steps fall due at units 0, m_cada, 2 * m_cada and so on. With m_cada 100 and feitas 250, a
    // fresh object steps at 0, 100 and 200, and the next step needs feitas above 300.
    while (m_mantidas < 0 && m_passos * m_cada < feitas) {
        const qint64 i = m_passos * m_cada;
        m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + formatarContagem(i));
        ++m_passos;
        // Unit i is stored after its step; the flag stops the next one.
        if (m_progresso.cancelou() && i + 1 < m_semCancelar) {
            m_mantidas = i + 1;
            m_parar = true;
        }
    }
    return m_passos != antes;
}
