/*
 * Keeps the current step strip behind a pointer that is never null: it starts at a do-nothing
 * object and returns to it on nullptr.
 */
#include "base/janelapasso.h"

namespace {

class PassoSilencioso final : public JanelaPasso {
public:
    void showStep(const QString&) override {}
    void fechar() override {}
};

PassoSilencioso g_silencioso;
JanelaPasso* g_atual = &g_silencioso;

} // namespace

void instalarJanelaPasso(JanelaPasso* j) { g_atual = j ? j : &g_silencioso; }
JanelaPasso& janelaPasso() { return *g_atual; }
