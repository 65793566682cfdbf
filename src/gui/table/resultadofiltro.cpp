#include "gui/table/resultadofiltro.h"

#include "gui/table/tfrmexport.h"

QWidget* exibirResultadoFiltro(const Grade& dados, const std::vector<int>& linhas)
{
    // The export window: a table of its own that can be looked at, saved
    // and exported; the data table is not changed.
    TfrmExport* janela = TfrmExport::criar();
    janela->carregarLinhas(dados, linhas);
    janela->show();
    return janela;
}
