#pragma once

#include <QString>
#include <QStringView>

// What the workflows rely on in WhatsApp Web, in one place: its addresses,
// the page texts they recognise and the settings keys (category "whatsapp")
// that locate its controls on the screen. The markup markers of the
// extractions and the page texts come from the markers in use.
namespace PaginaWhatsapp {

// Addresses.
inline constexpr QStringView kEnderecoInicial = u"https://web.whatsapp.com";
// The start address as the bare host name, the way "Abrir Whatsapp Web" asks for it.
inline constexpr QStringView kHost = u"web.whatsapp.com";
// The direct-chat address for the given digits.
QString enderecoConversaDireta(const QString& digitos);
// True when the address's host (any capitals) is WhatsApp Web's.
bool estaNoWhatsapp(const QString& endereco);

// Page texts, case-sensitive unless noted. They are markers (table
// "pagina" of the markers file, marcadores.h), so a change of wording is
// followed by an update of that file; each is read from the set in use.
// Page text after a direct-chat address: number refused.
QString telefoneCompartilhado();
// Page text after a direct-chat address: not connected (also the page
// source of an unconnected validation).
QString paraUsarIngles();
QString paraUsar();
// Names the search box, ignoring case, among the texts that describe the
// focused element (its placeholder, label or title).
QString campoPesquisa();
// Page text after a search, ignoring case: the result list is shown.
QString conversas();
// Page source: the number has no WhatsApp.
QString urlInvalido();
// Page source: not connected.
QString tentandoConectar();
QString abraOWhatsapp();
// Page source: start and end of a group's participant section.
QString participantes();
QString sairDoGrupo();
QString apagarGrupo();
// Lines of the page text: the info panel's kinds and the about header.
QString dadosDoGrupo();
QString dadosDoContato();
QString recado();

// Settings keys: the category, the click points, and the one text.
inline constexpr QStringView kCategoria = u"whatsapp";
inline constexpr QStringView kCampoPesquisa = u"campo de pesquisa";
inline constexpr QStringView kPrimeiroResultado = u"primeiro resultado";
inline constexpr QStringView kBotaoPesquisaLimpar = u"botão pesquisa limpar";
inline constexpr QStringView kFiltrosPesquisa = u"filtros de pesquisa";
inline constexpr QStringView kMenuGrupos = u"menu grupos";
inline constexpr QStringView kMenuListas = u"menu listas";
inline constexpr QStringView kBarraDoContato = u"barra do contato";
inline constexpr QStringView kBotaoVoltarPesquisa = u"botão voltar pesquisa";
// Text present in the page source when a chat's message box is shown.
inline constexpr QStringView kTextoCampoMensagem = u"texto campo mensagem";
// Seconds the validation waits for the page's answer to one number.
inline constexpr QStringView kTempoLimiteValidacao = u"tempo limite validação";

} // namespace PaginaWhatsapp
