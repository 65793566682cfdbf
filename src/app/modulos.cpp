#include "app/modulos.h"

#include "base/mensagens.h"
#include "app/tform1.h"
#include "app/moduloatualizacao.h"
#include "app/modulocompletar.h"
#include "app/moduloexportacao.h"
#include "app/modulonavegador.h"
#include "browser/navegador.h"
#include "platform/pastas.h"
#include "recognize/dtmextrator.h"
#include "gui/storage/menubackup.h"
#include "storage/tdtmprincipal.h"
#include "gui/storage/tfrmconfig.h"
#include "gui/whatsapp/acoesextracao.h"
#include "gui/whatsapp/ferramentasgerenciador.h"
#include "gui/whatsapp/paginanumeros.h"
#include "whatsapp/sessaowhatsapp.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "whatsapp/marcadores.h"

#include <QApplication>
#include <QVBoxLayout>

#include <cstdlib>
#include <exception>

namespace Modulos {

void prepararMotorNavegador(int&, char**) { prepararModuloNavegador(); }
void registrar()
{
    copiarPadroesInstalados();
    registrarModuloNavegador();
    TfrmWhatsBasic::registrarMontagem(montarFerramentasGerenciador);
    registrarUtilitariosExportacao();
    TfrmWhatsBasic::registrarMontagem(ligarAcoesExtracao);
    registrarModuloCompletar();
    registrarModuloExportacao();
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& g) {
        if (dtmPrincipalExiste())
            g.layoutValidador()->addWidget(new PaginaNumeros(dtmPrincipal()));
    });
}
void criarModuloDados()
{
    try {
        new TdtmPrincipal(qApp);
    } catch (const std::exception& e) {
        // Without its database Quorvin has neither settings nor numbers.
        msgErro(QStringLiteral("Não foi possível abrir a base de dados: ") + QString::fromUtf8(e.what()));
        std::exit(1);
    }
    // Before the update check, which compares its markers with these.
    marcadores::carregar();
    iniciarModuloAtualizacao();
}
void prepararJanelaPrincipal(TForm1& principal) { ligarAtualizacaoAJanelaPrincipal(principal); }
void criarJanelasDeTabela() { criarJanelaNotas(); }
void criarNavegador(TForm1& principal) { criarModuloNavegador(principal); }
void criarJanelasRestantes(TForm1& principal)
{
    new TfrmConfig(&principal);
    criarJanelaAtualizacao(principal);
    dtmExtrator();
    principal.definirAcao(QStringLiteral("actFazerBackup"), [] { Fazerbackupagora1Click(); });
    principal.definirAcao(QStringLiteral("actAbrirBase"), [&principal] { Abrirbasededados1Click(&principal); });
    principal.definirAcao(QStringLiteral("actAbrirPastaBackups"), [] { Abrirpastadosbackups1Click(); });
    principal.definirAcao(QStringLiteral("actZerarDados"), [] { Zerardadosdobanco1Click(); });
    // Only the settings: the browser stays where the user has it (it is
    // fixed at its working size when a point is shown on it).
    principal.definirAcao(QStringLiteral("btnConfig"), [] {
        frmConfig()->show();
        frmConfig()->raise();
    });
}
void operacoesIniciais() { frmConfig()->setIniFile(QStringLiteral("Configurações"), QStringLiteral("config")); }
void encerrar() {}

} // namespace Modulos
