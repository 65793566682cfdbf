#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class CLNegGrid;
class Grade;

// Keeping the embedded browser on WhatsApp Web and operating it: the session
// operations of the contact manager window, as plain functions over the
// browser seam, so that the windows only forward to them.

// Shows the browser and opens WhatsApp Web (with calibration).
void abrirWhatsappWeb();

// Insists on WhatsApp Web before a workflow touches the page. Elsewhere the
// browser is sent there, the error "O navegador não estava no site do
// Whatsapp Web. Aguarde ele carregar e tente novamente" is shown (unless
// silent) and the action ends with AbortoSilencioso.
void exigirWhatsappAberto(bool silent);

// Fixes the browser window's size and place for click-driven workflows.
void travarJanelaWhatsapp();

// Whether the page text contains texto; with caseInsensitive both are
// lower-cased by the locale's rules first.
bool navegadorTemTexto(const QString& texto, bool caseInsensitive);

// Presses and releases Esc through the desktop input, then processes events.
void hitEsc();
// Before typing into the search box: the page says the box has the
// keyboard focus, or the error names the click point to mend and the
// action ends with AbortoSilencioso (a missed click may have opened a
// chat, whose message box would get the text).
void exigirCampoPesquisaComFoco();

// Clicks the stored point of that name (category "whatsapp"): the setting
// is read (a missing one ends the action), parsed with setPoint and clicked
// in the browser.
void clicarPontoWhatsapp(QStringView nome);

// Opens the chat of the table's current row: straight through the
// direct-chat address when the row has a number and did not come from the
// chat list, otherwise by searching for the number or the name. True when
// the chat was reached.
bool irParaContatoWhatsapp(const Grade& grid, const CLNegGrid& neg);

// The digits the direct-chat address gets for a number: the first "+", the
// first "-", every blank, the first "(" and the first ")" removed, and "55"
// in front when fewer than 12 characters remain.
QString numeroConversaDireta(const QString& numero);

// The main window's "arrange" action (brings the contact manager to the
// front and tiles the windows); the main window installs it. Until then
// arranging does nothing.
void instalarOrganizarJanelas(std::function<void()> acao);
void organizarJanelas();
