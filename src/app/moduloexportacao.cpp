#include "app/moduloexportacao.h"

#include "base/abortosilencioso.h"
#include "base/tratamentoexcecao.h"
#include "gui/table/tfrmexport.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"

#include <exception>

void registrarModuloExportacao()
{
    TfrmWhatsBasic::registrarMontagem([](TfrmWhatsBasic& gerenciador) {
        gerenciador.definirAcao(QStringLiteral("btnExportar"), [&gerenciador] {
            try {
                TfrmExport::exportarTabela(gerenciador.gridDados);
            } catch (const AbortoSilencioso&) {
            } catch (const std::exception& e) {
                tratarExcecao(QString::fromUtf8(e.what()));
            }
        });
    });
}
