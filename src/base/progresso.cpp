/*
 * Keeps the reporter that long operations step, in a pointer that is never null and falls back to
 * a silent object. That object ignores texts and steps but does keep the cancel flag.
 */
#include "base/progresso.h"

namespace {

class ProgressoSilencioso final : public Progresso {
public:
    void setProgress(const QString&, int, const QString&, const QString&, const QString&, int) override
    {
        // A new operation must not inherit the cancel request of the one before.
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
// A separate instance from the fallback above, so a cancel flag set on one does not show on the
// other.
Progresso& progressoSilencioso()
{
    static ProgressoSilencioso silencioso;
    return silencioso;
}
