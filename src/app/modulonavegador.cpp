#include "app/modulonavegador.h"

#include "base/mensagens.h"
#include "app/tform1.h"
#include "gui/browser/frmnavegador.h"
#include "gui/browser/motor.h"
#include "browser/pausa.h"
#include "whatsapp/sessaowhatsapp.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"

#include <QPushButton>

#include <cstdlib>

void prepararModuloNavegador() { prepararMotor(); }

void registrarModuloNavegador()
{
    QString erro;
    if (!iniciarMotor(&erro)) {
        msgErro(erro);
        std::exit(1);
    }
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& g) {
        // The one press of "Abrir Whatsapp Web" behind "Mostrar conversas
        // recentes": the window itself does not wire it.
        g.definirAcao(QStringLiteral("btnMostrarConversas"), [] {
            if (TForm1* principal = Form1())
                principal->btnNavegador->click();
        });
        g.definirAcao(QStringLiteral("btnIrParaContato"), [l = &g.lista()] {
            exigirWhatsappAberto(false);
            irParaContatoWhatsapp(l->gridDados, l->gNegGrid);
        });
    });
}

void criarModuloNavegador(TForm1& principal)
{
    auto* frm = new TfrmNavegador;
    frm->setJanelaPrincipal(&principal);
    principal.adicionarFilha(frm);
    instalarOrganizarJanelas([&principal] { principal.btnOrganizarClick(); });
    // definirAcao() also enables the button, and that enabled state is what the managers' link to
    // the main window reports.
    principal.definirAcao(QStringLiteral("btnNavegador"), [&principal, frm] {
        frm->exibir();
        abrirWhatsappWeb();
        pausarSegundos(3);
        principal.btnOrganizarClick();
    });
    principal.definirConsultaFechamento(aguardarFechamentoNavegador);
}
