#include "whatsapp/extracoes.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "browser/navegador.h"
#include "browser/pausa.h"
#include "platform/relogio.h"
#include "script/clscript.h"
#include "table/clneggrid.h"
#include "table/listacontatos.h"
#include "table/grade.h"
#include "whatsapp/extracaobruta.h"
#include "whatsapp/extracaogrupo.h"
#include "whatsapp/extracaorecentes.h"
#include "whatsapp/paginawhatsapp.h"
#include "whatsapp/sessaowhatsapp.h"

#include <QDate>

#include <optional>

namespace {

// 200000 px hold 2777 chat rows of 72 px: a longer list would lose its
// last rows, so the chat list is stretched a little further (the browser
// host clamps it to what the engine can take).
constexpr int kAlcanceConversas = 230000;
constexpr int kAlcanceGrupo = 200000;
constexpr int kAlcanceBruta = 150000;
// At the 72 px per chat row reckoned above, this comes to 138 rows.
constexpr int kAlcanceListagem = 10000;

DestinoExtracao destino(ListaContatos& alvo)
{
    return DestinoExtracao{alvo.gridDados, alvo.gNegGrid, frmProgress(), QDate::currentDate()};
}

const ResultadoExtracao& registrarResultado(ListaContatos& alvo, const ResultadoExtracao& r)
{
    if (r.adicionados > 0)
        alvo.gEditou = true;
    return r;
}

ResultadoExtracao extrairGrupo(ContaWhatsapp conta, ListaContatos& alvo)
{
    FecharProgressoSeErro seErro(frmProgress());
    const QString fonte = navegador()->getFonte(kAlcanceGrupo, 0);
    pausarSegundos(3);
    DestinoExtracao d = destino(alvo);
    return registrarResultado(alvo, extrairParticipantesGrupo(fonte, conta, d));
}

} // namespace

ResultadoExtracao extraiDadosRecentes(bool silent, ListaContatos& alvo)
{
    Progresso& progresso = frmProgress();
    // Silent runs leave the caller's progress window to the caller.
    std::optional<FecharProgressoSeErro> seErro;
    if (!silent)
        seErro.emplace(progresso);
    if (!silent)
        progresso.setProgress(QStringLiteral("Obtendo contatos das conversas recentes..."), 1,
                              QStringLiteral("Aguarde, isso pode demorar um pouco..."));
    const QString fonte = navegador()->getFonte(kAlcanceConversas, 0);
    pausarSegundos(3);
    if (!silent)
        progresso.stepProgress(QStringLiteral("Ufa, consegui pegar o código-fonte!"),
                               QStringLiteral("Agora vamos começar e identificar os contatos"));
    DestinoExtracao d = destino(alvo);
    return registrarResultado(alvo, extrairConversasRecentes(fonte, d, silent));
}

ResultadoExtracao extracaoForcada(ListaContatos& alvo)
{
    ResultadoExtracao total;
    bool algumaSemMarcador = false;
    CLScript script;
    Progresso& progresso = frmProgress();
    progresso.setProgress(QStringLiteral("Extração forçada"), 100);
    struct Fechar {
        Progresso& p;
        ~Fechar() { p.fechar(); }
    } fechar{progresso};
    travarJanelaWhatsapp();
    // Before the first click and paste, not only after them: on another
    // site they would land in whatever that page has at the points.
    exigirWhatsappAberto(false);
    for (int i = 0; i < 100; ++i) {
        progresso.stepProgress(QStringLiteral("Total processado: ") + QString::number(i));
        if (progresso.cancelou()) {
            total.cancelado = true;
            break;
        }
        if (i > 0) {
            clicarPontoWhatsapp(PaginaWhatsapp::kBotaoPesquisaLimpar);
            pausarSegundos(0.5);
        }
        const QString termo = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        clicarPontoWhatsapp(PaginaWhatsapp::kCampoPesquisa);
        exigirCampoPesquisaComFoco();
        script.execFunction(QStringLiteral("&TextoColar(%1).").arg(termo));
        pausarSegundos(1);
        navegador()->exibir();
        exigirWhatsappAberto(false);
        const ResultadoExtracao r = extraiDadosRecentes(true, alvo);
        total.encontrados += r.encontrados;
        total.adicionados += r.adicionados;
        total.cancelado = total.cancelado || r.cancelado;
        algumaSemMarcador = algumaSemMarcador || r.marcadoresNaoConferem;
        alvo.notificar();
    }
    // A term that matches no chat leaves a page without rows; only a run in
    // which no page had one says the markers failed.
    total.marcadoresNaoConferem = algumaSemMarcador && total.encontrados == 0;
    // The inner runs are silent and the progress closes: the counts are
    // told here (a mismatch of the markers gets the window's own warning).
    if (!total.cancelado && !total.marcadoresNaoConferem) {
        progresso.fechar();
        msgInfo(QStringLiteral("Extração forçada concluída. ") + resumoExtracao(total));
    }
    return total;
}

ResultadoExtracao extraiDadosGrupo2(ListaContatos& alvo) { return extrairGrupo(ContaWhatsapp::Normal, alvo); }

ResultadoExtracao extraiDadosGrupoContaBusiness(ListaContatos& alvo)
{
    return extrairGrupo(ContaWhatsapp::Business, alvo);
}

std::optional<ResultadoExtracao> listarGruposWhatsapp(bool listaTransmissao, ListaContatos& alvo)
{
    if (!alvo.gNegGrid.gridVazio(alvo.gridDados)
        && msgPergunta(QStringLiteral("Esta função irá descartar os dados carregados na tabela atual. Deseja mesmo "
                                      "continuar?"))
               != 6)
        return std::nullopt;
    exigirWhatsappAberto(false);
    hitEsc();
    hitEsc();
    pausarSegundos(1);
    exibirDica(QStringLiteral("210125"),
               QStringLiteral("Essa função foi projetada para contas do Whatsapp Business, pois nas contas normais não "
                              "há a opção de filtro de grupos. Por conta disso, se essa função for usada em uma conta "
                              "normal do Whatsapp, revise os dados pois alguns deles serão de contatos e não de grupos"),
               250);
    clicarPontoWhatsapp(PaginaWhatsapp::kCampoPesquisa);
    pausarSegundos(1);
    clicarPontoWhatsapp(PaginaWhatsapp::kFiltrosPesquisa);
    pausarSegundos(1);
    clicarPontoWhatsapp(listaTransmissao ? PaginaWhatsapp::kMenuListas : PaginaWhatsapp::kMenuGrupos);
    pausarSegundos(1);
    const QString fonte = navegador()->getFonte(kAlcanceListagem, 0);
    const bool tinhaDados = !alvo.gNegGrid.gridVazio(alvo.gridDados);
    const ResultadoExtracao r = preencherListagemGrupos(fonte, alvo.gridDados, alvo.gNegGrid);
    if (tinhaDados || !alvo.gNegGrid.gridVazio(alvo.gridDados))
        alvo.gEditou = true;
    return r;
}

void extracaoBrutaTelefones(bool somenteGrupos, ListaContatos& alvo)
{
    const QString nome = obterValor(
        QStringLiteral("Informe um nome de identificação para essa extração, exemplo: \"nome do grupo\""), QString());
    if (!exigirNomeExtracao(nome))
        return;
    Progresso& progresso = frmProgress();
    progresso.setProgress(QStringLiteral("Obtendo o código-fonte dos dados"), 1,
                          QStringLiteral("Aguarde, isso pode demorar um pouco..."));
    progresso.stepProgress(QStringLiteral("Aguarde..."));
    FecharProgressoSeErro seErro(progresso);
    const QString fonte = navegador()->getFonte(kAlcanceBruta, 0);
    DestinoExtracao d = destino(alvo);
    registrarResultado(alvo, extrairNumerosBrutos(fonte, somenteGrupos, nome, d));
}
