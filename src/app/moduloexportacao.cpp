#include "app/moduloexportacao.h"

#include "gui/table/tfrmexport.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"

void registrarModuloExportacao()
{
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& gerenciador) {
        gerenciador.definirAcao(QStringLiteral("btnExportar"),
                                [l = &gerenciador.lista()] { TfrmExport::exportarLista(*l); });
    });
}
