/*
 * Builds and recognises WhatsApp Web addresses and supplies the page texts that the workflows
 * search for. The text getters all go through one look-up in table "pagina" of the markers in use.
 * Nothing is cached, so new markers count from the next call.
 */
#include "whatsapp/paginawhatsapp.h"

#include "whatsapp/marcadores.h"

#include <QUrl>

namespace PaginaWhatsapp {

// A '&' in the number becomes "%26" and stays inside the phone parameter. The encoded form is
// plain ASCII, so fromLatin1 loses nothing.
QString enderecoConversaDireta(const QString& digitos)
{
    // The number comes from the list: encoded, it cannot add parameters.
    return kEnderecoInicial.toString() + QStringLiteral("/send?phone=") +
           QString::fromLatin1(QUrl::toPercentEncoding(digitos));
}

// fromUserInput also understands an address without a scheme, so "web.whatsapp.com" alone is
// accepted. An empty address has no host and gives false.
bool estaNoWhatsapp(const QString& endereco)
{
    // The host itself, not a look-alike address that merely contains it.
    return QUrl::fromUserInput(endereco).host().compare(kHost, Qt::CaseInsensitive) == 0;
}

namespace {

QString texto(QStringView nome) { return marcadores::atuais().valor(QStringLiteral("pagina"), nome); }

} // namespace

QString telefoneCompartilhado() { return texto(u"telefone_compartilhado"); }
QString paraUsarIngles() { return texto(u"para_usar_ingles"); }
QString paraUsar() { return texto(u"para_usar"); }
QString conversas() { return texto(u"conversas"); }
QString campoPesquisa() { return texto(u"campo_pesquisa"); }
QString urlInvalido() { return texto(u"url_invalido"); }
QString tentandoConectar() { return texto(u"tentando_conectar"); }
QString abraOWhatsapp() { return texto(u"abra_o_whatsapp"); }
QString participantes() { return texto(u"participantes"); }
QString sairDoGrupo() { return texto(u"sair_do_grupo"); }
QString apagarGrupo() { return texto(u"apagar_grupo"); }
QString dadosDoGrupo() { return texto(u"dados_do_grupo"); }
QString dadosDoContato() { return texto(u"dados_do_contato"); }
QString recado() { return texto(u"recado"); }

} // namespace PaginaWhatsapp
