/*
 * Lends every contact manager two completion actions, one for the selected contact and one for a
 * sweep. Both build a context from that manager's own table and last values, then refresh its
 * status.
 */
#include "app/modulocompletar.h"

#include "base/mensagens.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "whatsapp/completarcontato.h"
#include "whatsapp/sessaowhatsapp.h"

namespace {

ContextoCompletar contexto(TfrmWhatsBasic& g)
{
    return {g.gridDados, g.gNegGrid, g.gLastName, g.gLastNum};
}

} // namespace

void registrarModuloCompletar()
{
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& g) {
        g.definirAcao(QStringLiteral("btnCompletarSelecionado"), [&g] {
            exigirWhatsappAberto(false);
            // Both values are emptied before the context is built; the sweep leaves them as they
            // stand.
            g.gLastName.clear();
            g.gLastNum.clear();
            ContextoCompletar ctx = contexto(g);
            whatsappCompletarContato2(ctx, true);
            g.showStatus();
        });
        g.definirAcao(QStringLiteral("btnCompletarTodos"), [&g] {
            // Any answer but 6 leaves before windows or contacts are touched.
            if (msgPergunta(QStringLiteral("A varredura irá iniciar a partir da posição do registro selecionado. "
                                           "Deseja continuar?")) != 6)
                return;
            organizarJanelas();
            ContextoCompletar ctx = contexto(g);
            whatsappCompletarTodos(ctx);
            g.showStatus();
        });
    });
}
