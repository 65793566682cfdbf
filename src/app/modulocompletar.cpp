#include "app/modulocompletar.h"

#include "base/mensagens.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "table/listacontatos.h"
#include "whatsapp/completarcontato.h"
#include "whatsapp/sessaowhatsapp.h"

namespace {

ContextoCompletar contexto(ListaContatos& l)
{
    return {l.gridDados, l.gNegGrid, l.gLastName, l.gLastNum};
}

} // namespace

void registrarModuloCompletar()
{
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& g) {
        // The completion works on the list the window shows.
        ListaContatos* const l = &g.lista();
        g.definirAcao(QStringLiteral("btnCompletarSelecionado"), [l] {
            exigirWhatsappAberto(false);
            l->gLastName.clear();
            l->gLastNum.clear();
            ContextoCompletar ctx = contexto(*l);
            whatsappCompletarContato2(ctx, true);
            l->notificar();
        });
        g.definirAcao(QStringLiteral("btnCompletarTodos"), [l] {
            if (msgPergunta(QStringLiteral("A varredura irá iniciar a partir da posição do registro selecionado. "
                                           "Deseja continuar?")) != 6)
                return;
            organizarJanelas();
            ContextoCompletar ctx = contexto(*l);
            whatsappCompletarTodos(ctx);
            l->notificar();
        });
    });
}
