#include "whatsapp/sessaowhatsapp.h"

#include "app/abortosilencioso.h"
#include "app/mensagens.h"
#include "browser/navegador.h"
#include "table/texto.h"
#include "whatsapp/paginawhatsapp.h"

#include <QCoreApplication>
#include <QThread>

namespace {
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
    QCoreApplication::processEvents();
}

void exigirWhatsappAberto(bool silent)
{
    organizarJanelas();
    if (!PaginaWhatsapp::estaNoWhatsapp(navegador()->endereco())) {
        if (!navegador()->visible()) {
            navegador()->exibir();
            QCoreApplication::processEvents();
            QThread::msleep(2000);
        }
        navegador()->navegar(PaginaWhatsapp::kEnderecoInicial.toString(), true);
        if (!silent)
            msgErro(QStringLiteral("O navegador não estava no site do Whatsapp Web. Aguarde ele carregar e tente novamente"));
        organizarJanelas();
        throw AbortoSilencioso();
    }
    QCoreApplication::processEvents();
    navegador()->restaurarLayout();
}

void travarJanelaWhatsapp() { navegador()->travarJanela(850, 700, 5, 60); }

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
    if (n.size() < 12)
        n.prepend(QStringLiteral("55"));
    return n;
}
