#include "app/modulos.h"

#include "app/tform1.h"
#include "browser/modulonavegador.h"
#include "browser/navegador.h"
#include "storage/menubackup.h"
#include "storage/tdtmprincipal.h"
#include "storage/tfrmconfig.h"
#include "whatsapp/paginanumeros.h"
#include "whatsapp/tfrmwhatsbasic.h"

#include <QApplication>
#include <QVBoxLayout>

namespace Modulos {

void prepararMotorNavegador(int&, char**) { prepararModuloNavegador(); }
void registrar()
{
    registrarModuloNavegador();
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& g) { g.layoutValidador()->addWidget(new PaginaNumeros); });
}
void criarModuloDados() { new TdtmPrincipal(qApp); }
void criarJanelasDeTabela() {}
void criarNavegador(TForm1& principal) { criarModuloNavegador(principal); }
void criarJanelasRestantes(TForm1& principal)
{
    new TfrmConfig(&principal);
    principal.definirAcao(QStringLiteral("actFazerBackup"), [] { Fazerbackupagora1Click(); });
    principal.definirAcao(QStringLiteral("actAbrirBase"), [&principal] { Abrirbasededados1Click(&principal); });
    principal.definirAcao(QStringLiteral("actAbrirPastaBackups"), [] { Abrirpastadosbackups1Click(); });
    principal.definirAcao(QStringLiteral("actZerarDados"), [] { Zerardadosdobanco1Click(); });
    principal.definirAcao(QStringLiteral("btnConfig"), [] {
        frmConfig()->show();
        frmConfig()->raise();
        // The browser at its working size, so the points shown match the page.
        navegador()->travarJanela(850, 700, 5, 60);
    });
}
void operacoesIniciais() { frmConfig()->setIniFile(QStringLiteral("Configurações"), QStringLiteral("config")); }
void encerrar() {}

} // namespace Modulos
