#pragma once

#include <QString>
#include <QStringView>

// What the workflows rely on in WhatsApp Web, in one place: its addresses,
// the page texts they recognise and the settings keys (category "whatsapp")
// that locate its controls on the screen. The markup markers of the
// extractions live with the extractions.
namespace PaginaWhatsapp {

// Addresses.
inline constexpr QStringView kEnderecoInicial = u"https://web.whatsapp.com";
// The start address as the bare host name, the way "Abrir Whatsapp Web" asks for it.
inline constexpr QStringView kHost = u"web.whatsapp.com";
// The direct-chat address for the given digits.
QString enderecoConversaDireta(const QString& digitos);
// True when the address's host (any capitals) is WhatsApp Web's.
bool estaNoWhatsapp(const QString& endereco);

// Page texts, case-sensitive unless noted.
// Page text after a direct-chat address: number refused.
inline constexpr QStringView kTelefoneCompartilhado = u"telefone compartilhado";
// Page text after a direct-chat address: not connected.
inline constexpr QStringView kParaUsarIngles = u"To use WhatsApp";
inline constexpr QStringView kParaUsar = u"Para usar o WhatsApp";
// Page text after a search, ignoring case: the result list is shown.
inline constexpr QStringView kConversas = u"CONVERSAS";
// Page source: the number has no WhatsApp.
inline constexpr QStringView kUrlInvalido = u"url é inválido.";
// Page source: not connected.
inline constexpr QStringView kTentandoConectar = u"Tentando conectar";
inline constexpr QStringView kAbraOWhatsapp = u"Abra o WhatsApp no seu celular";
// Page source: start and end of a group's participant section.
inline constexpr QStringView kParticipantes = u" participantes";
inline constexpr QStringView kSairDoGrupo = u"Sair do grupo";
inline constexpr QStringView kApagarGrupo = u"Apagar grupo";
// Lines of the page text: the info panel's kinds and the about header.
inline constexpr QStringView kDadosDoGrupo = u"Dados do grupo";
inline constexpr QStringView kDadosDoContato = u"Dados do contato";
inline constexpr QStringView kRecado = u"Recado";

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
