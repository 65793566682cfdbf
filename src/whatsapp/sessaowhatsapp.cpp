/*
 * Brings the browser to WhatsApp Web, operates the page by clicks, keys and pasted text, and opens
 * the chat of a contact list row. irParaContatoWhatsapp joins the steps: it requires the page,
 * then uses either the direct-chat address or the search box. A requirement that is not met throws
 * AbortoSilencioso, so the code after it runs only on a page that is ready.
 */
#include "whatsapp/sessaowhatsapp.h"

#include "base/abortosilencioso.h"
#include "base/mensagens.h"
#include "browser/navegador.h"
#include "browser/pausa.h"
#include "browser/pontos.h"
#include "platform/entrada.h"
#include "platform/relogio.h"
#include "script/clscript.h"
#include "storage/configuracao.h"
#include "table/clneggrid.h"
#include "base/texto.h"
#include "whatsapp/paginawhatsapp.h"


namespace {
// Empty until an action is installed; organizarJanelas then does nothing.
std::function<void()> g_organizar;
}

void instalarOrganizarJanelas(std::function<void()> acao) { g_organizar = std::move(acao); }

void organizarJanelas()
{
    if (g_organizar)
        g_organizar();
}

void abrirWhatsappWeb()
{
    navegador()->exibir();
    navegador()->navegar(PaginaWhatsapp::kHost.toString(), true);
    relogio::processarEventos();
}

// Away from the site it opens the page but still throws, because the page has yet to load and the
// caller's work must be started again. silent only leaves out the message, not the abort.
void exigirWhatsappAberto(bool silent)
{
    organizarJanelas();
    if (!PaginaWhatsapp::estaNoWhatsapp(navegador()->endereco())) {
        if (!navegador()->visible()) {
            navegador()->exibir();
            relogio::aguardarMs(2000);
        }
        navegador()->navegar(PaginaWhatsapp::kEnderecoInicial.toString(), true);
        if (!silent)
            msgErro(QStringLiteral("O navegador não estava no site do Whatsapp Web. Aguarde ele carregar e tente novamente"));
        organizarJanelas();
        throw AbortoSilencioso();
    }
    relogio::processarEventos();
    navegador()->restaurarLayout();
}

void travarJanelaWhatsapp() { navegador()->travarJanela(850, 700, 5, 60); }

// An empty text is found in any page, so the result means something only for a marker that has a
// value.
bool navegadorTemTexto(const QString& texto, bool caseInsensitive)
{
    const QString pagina = navegador()->getTexto();
    if (caseInsensitive)
        return minusculas(pagina).contains(minusculas(texto));
    return pagina.contains(texto);
}

QString numeroConversaDireta(const QString& numero)
{
    QString n = numero;
    for (const QChar c : {QLatin1Char('+'), QLatin1Char('-')}) {
        const qsizetype i = n.indexOf(c);
        if (i >= 0)
            n.remove(i, 1);
    }
    n.remove(QLatin1Char(' '));
    for (const QChar c : {QLatin1Char('('), QLatin1Char(')')}) {
        const qsizetype i = n.indexOf(c);
        if (i >= 0)
            n.remove(i, 1);
    }
    // Under 12 characters the number is taken to lack Brazil's country code: "(11) 90000-0000" is
    // down to the 11 digits 11900000000 and becomes 5511900000000. "+55 11 90000-0000" already has
    // 13 and stays as it is.
    if (n.size() < 12)
        n.prepend(QStringLiteral("55"));
    return n;
}

void hitEsc()
{
    // To the page, not to whatever has the focus: after a button click that
    // is Quorvin's own window, and the page's panel would stay open.
    navegador()->teclaPagina(Qt::Key_Escape);
    relogio::processarEventos();
}

// Waits 0.3 s and then asks up to 20 times, 100 ms apart, so a failure takes a little over 2
// seconds to show. It must come between the click and any typing.
void exigirCampoPesquisaComFoco()
{
    // The click that was just sent reaches the page a moment later, and a
    // click on the clear button moves the focus through that button first:
    // the page is asked again for a while before the answer counts.
    pausarSegundos(0.3);
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        if (navegador()->descreverFoco().contains(PaginaWhatsapp::campoPesquisa(), Qt::CaseInsensitive))
            return;
        relogio::aguardarMs(100);
    }
    msgErro(QStringLiteral("O clique no campo de pesquisa do WhatsApp Web não deixou esse campo pronto para digitar, "
                           "então nada foi digitado (o texto poderia ir parar numa conversa aberta). Ajuste o ponto "
                           "de clique \"campo de pesquisa\" em Configurações e tente de novo."));
    throw AbortoSilencioso();
}

void clicarPontoWhatsapp(QStringView nome)
{
    QPoint ponto;
    setPoint(ponto, getConfig(PaginaWhatsapp::kCategoria.toString(), nome.toString()));
    navegador()->cliqueNavegador(ponto.x(), ponto.y());
}

// True when the chat seems to be open, false when the page refused the number or the search showed
// no results in time. A row whose origem is "conversas" goes through the search even if it has a
// number.
bool irParaContatoWhatsapp(const Grade& grid, const CLNegGrid& neg)
{
    CLScript script;
    exigirWhatsappAberto(true);
    const int linha = grid.row();
    const QString nome = neg.colunaByNameGetValue(grid, QStringLiteral("nome"), linha);
    const QString numero = neg.colunaByNameGetValue(grid, QStringLiteral("whatsapp"), linha);
    const QString origem = neg.colunaByNameGetValue(grid, QStringLiteral("origem"), linha);

    if (!numero.isEmpty() && origem != QLatin1String("conversas")) {
        navegador()->navegar(PaginaWhatsapp::enderecoConversaDireta(numeroConversaDireta(numero)), true);
        pausarSegundos(0.5);
        const QString texto = navegador()->getTexto();
        // Success is judged by what is absent: a blank page or any of the three refusal texts
        // gives false, and any other text counts as an open chat.
        return !(aparar(texto).isEmpty() || texto.contains(PaginaWhatsapp::telefoneCompartilhado())
                 || texto.contains(PaginaWhatsapp::paraUsarIngles()) || texto.contains(PaginaWhatsapp::paraUsar()));
    }

    clicarPontoWhatsapp(PaginaWhatsapp::kCampoPesquisa);
    pausarSegundos(0.3);
    clicarPontoWhatsapp(PaginaWhatsapp::kCampoPesquisa);
    exigirCampoPesquisaComFoco();
    // The term is another person's text: pasted literally, never run.
    const QString termo = numero.isEmpty() ? nome : numero;
    script.gParametrosDesativar = true;
    script.execFunction(QStringLiteral("&TextoColar(%1).").arg(termo));
    script.gParametrosDesativar = false;
    pausarSegundos(1);
    navegador()->momentoStart();
    // The page is checked before the clock, so it is looked at least once. With a second between
    // looks, the search is given up when more than 5 seconds have passed.
    for (;;) {
        if (navegadorTemTexto(PaginaWhatsapp::conversas(), true)) {
            clicarPontoWhatsapp(PaginaWhatsapp::kPrimeiroResultado);
            // Gives the click on the result time to take effect before Escape reaches the page.
            pausarSegundos(1);
            hitEsc();
            return true;
        }
        pausarSegundos(1);
        if (navegador()->momentoSegundos() > 5)
            return false;
    }
}
