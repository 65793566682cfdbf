/*
 * Gives each contact manager's btnExportar an action that exports that manager's own table,
 * through a set-up callback.
 */
#include "app/moduloexportacao.h"

#include "gui/table/tfrmexport.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"

void registrarModuloExportacao()
{
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& gerenciador) {
        gerenciador.definirAcao(QStringLiteral("btnExportar"),
                                [&gerenciador] { TfrmExport::exportarTabela(gerenciador.gridDados); });
    });
}
