#include "gui/whatsapp/acoesextracao.h"

#include "base/mensagens.h"
#include "browser/navegador.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "table/listacontatos.h"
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

void listar(ListaContatos& l, bool listaTransmissao)
{
    organizarJanelas();
    travarJanelaWhatsapp();
    if (const auto r = listarGruposWhatsapp(listaTransmissao, l)) {
        l.gNegGrid.colunaSetName(l.gridDados, 0,
                                 listaTransmissao ? QStringLiteral("listas de transmissão") : QStringLiteral("grupos"));
        l.gNegGrid.AutoSizeGrid(l.gridDados);
        l.notificar();
        avisarSeMarcadoresNaoConferem(*r, listaTransmissao ? QStringLiteral("Nenhuma lista de transmissão foi encontrada")
                                                           : QStringLiteral("Nenhum grupo foi encontrado"));
        return;
    }
    l.notificar();
}

} // namespace

void ligarAcoesExtracao(TfrmWhatsBasic& g)
{
    // The workflows work on the list; the window only lends its buttons and
    // is the menus' parent.
    ListaContatos* const l = &g.lista();
    QWidget* const dono = &g;
    g.definirAcao(QStringLiteral("btnExtrairRecentes"), [l] {
        navegador()->exibir();
        exigirWhatsappAberto(false);
        const ResultadoExtracao r = extraiDadosRecentes(false, *l);
        l->notificar();
        avisarSeMarcadoresNaoConferem(r, kNenhumContato);
    });
    g.definirAcao(QStringLiteral("btnExtracaoForcada"), [l] {
        const ResultadoExtracao r = extracaoForcada(*l);
        l->notificar();
        avisarSeMarcadoresNaoConferem(r, kNenhumContato);
    });
    g.definirAcao(QStringLiteral("btnExtrairGrupo"), [l, dono] {
        const int escolha =
            escolherNoMenu(dono, {QStringLiteral("Whatsapp Business"), QStringLiteral("Whatsapp normal")});
        if (escolha < 0)
            return;
        exigirWhatsappAberto(false);
        const ResultadoExtracao r = escolha == 0 ? extraiDadosGrupoContaBusiness(*l) : extraiDadosGrupo2(*l);
        l->notificar();
        avisarSeMarcadoresNaoConferem(r, kNenhumContato);
    });
    g.definirAcao(QStringLiteral("btnExtracaoBruta"), [l, dono] {
        exibirDica(QStringLiteral("2109011445"),
                   QStringLiteral("Esta função não pega os nomes dos contatos. Pega apenas os números disponíveis. Só "
                                  "deve ser usada se o extrator de contatos recentes ou extrator de grupos não estiver "
                                  "funcionando adequadamente. Neste caso, aproveite e nos avise para verificarmos a "
                                  "viabilidade de correções"),
                   250);
        const int escolha = escolherNoMenu(dono, {QStringLiteral("Pegar todos os números do código-fonte"),
                                                QStringLiteral("Pegar somente os contatos de um grupo listado")});
        if (escolha < 0)
            return;
        exigirWhatsappAberto(false);
        extracaoBrutaTelefones(escolha == 1, *l);
        l->notificar();
    });
    g.definirAcao(QStringLiteral("btnListarGrupos"), [l] { listar(*l, false); });
    g.definirAcao(QStringLiteral("btnListasTransmissao"), [l] { listar(*l, true); });
}
