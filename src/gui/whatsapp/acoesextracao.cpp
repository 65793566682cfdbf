#include "gui/whatsapp/acoesextracao.h"

#include "base/mensagens.h"
#include "browser/navegador.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "whatsapp/extracoes.h"
#include "whatsapp/sessaowhatsapp.h"

#include <QCursor>
#include <QMenu>

int escolherNoMenu(QWidget* dono, const QStringList& entradas)
{
    QMenu menu(dono);
    for (const QString& e : entradas)
        menu.addAction(e);
    const QAction* escolhida = menu.exec(QCursor::pos());
    return escolhida ? int(menu.actions().indexOf(escolhida)) : -1;
}

namespace {

AlvoExtracao alvo(TfrmWhatsBasic& g)
{
    return AlvoExtracao{g.gridDados, g.gNegGrid, g.gEditou, [&g] { g.showStatus(); }};
}

// A page with content but not one row the markers recognise: instead of
// ending with nothing, point the user at what still works and what repairs it.
void avisarSeMarcadoresNaoConferem(const ResultadoExtracao& r, const QString& nadaEncontrado)
{
    if (!r.marcadoresNaoConferem)
        return;
    msgAviso(nadaEncontrado + QStringLiteral(": o layout do WhatsApp Web pode ter mudado. Tente a extração bruta "
                                             "(\"Extração bruta de números\") e atualize os marcadores em "
                                             "Configurações."));
}

const QString kNenhumContato = QStringLiteral("Nenhum contato foi encontrado");

void listar(TfrmWhatsBasic& g, bool listaTransmissao)
{
    organizarJanelas();
    travarJanelaWhatsapp();
    AlvoExtracao a = alvo(g);
    if (const auto r = listarGruposWhatsapp(listaTransmissao, a)) {
        g.gNegGrid.colunaSetName(g.gridDados, 0,
                                 listaTransmissao ? QStringLiteral("listas de transmissão") : QStringLiteral("grupos"));
        g.gNegGrid.AutoSizeGrid(g.gridDados);
        g.showStatus();
        avisarSeMarcadoresNaoConferem(*r, listaTransmissao ? QStringLiteral("Nenhuma lista de transmissão foi encontrada")
                                                           : QStringLiteral("Nenhum grupo foi encontrado"));
        return;
    }
    g.showStatus();
}

} // namespace

void ligarAcoesExtracao(TfrmWhatsBasic& g)
{
    g.definirAcao(QStringLiteral("btnExtrairRecentes"), [&g] {
        navegador()->exibir();
        exigirWhatsappAberto(false);
        AlvoExtracao a = alvo(g);
        const ResultadoExtracao r = extraiDadosRecentes(false, a);
        g.showStatus();
        avisarSeMarcadoresNaoConferem(r, kNenhumContato);
    });
    g.definirAcao(QStringLiteral("btnExtracaoForcada"), [&g] {
        AlvoExtracao a = alvo(g);
        const ResultadoExtracao r = extracaoForcada(a);
        g.showStatus();
        avisarSeMarcadoresNaoConferem(r, kNenhumContato);
    });
    g.definirAcao(QStringLiteral("btnExtrairGrupo"), [&g] {
        const int escolha =
            escolherNoMenu(&g, {QStringLiteral("Whatsapp Business"), QStringLiteral("Whatsapp normal")});
        if (escolha < 0)
            return;
        exigirWhatsappAberto(false);
        AlvoExtracao a = alvo(g);
        const ResultadoExtracao r = escolha == 0 ? extraiDadosGrupoContaBusiness(a) : extraiDadosGrupo2(a);
        g.showStatus();
        avisarSeMarcadoresNaoConferem(r, kNenhumContato);
    });
    g.definirAcao(QStringLiteral("btnExtracaoBruta"), [&g] {
        exibirDica(QStringLiteral("2109011445"),
                   QStringLiteral("Esta função não pega os nomes dos contatos. Pega apenas os números disponíveis. Só "
                                  "deve ser usada se o extrator de contatos recentes ou extrator de grupos não estiver "
                                  "funcionando adequadamente. Neste caso, aproveite e nos avise para verificarmos a "
                                  "viabilidade de correções"),
                   250);
        const int escolha = escolherNoMenu(&g, {QStringLiteral("Pegar todos os números do código-fonte"),
                                                QStringLiteral("Pegar somente os contatos de um grupo listado")});
        if (escolha < 0)
            return;
        exigirWhatsappAberto(false);
        AlvoExtracao a = alvo(g);
        extracaoBrutaTelefones(escolha == 1, a);
        g.showStatus();
    });
    g.definirAcao(QStringLiteral("btnListarGrupos"), [&g] { listar(g, false); });
    g.definirAcao(QStringLiteral("btnListasTransmissao"), [&g] { listar(g, true); });
}
