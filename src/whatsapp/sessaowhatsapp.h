#pragma once

#include <QString>

#include <functional>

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

// The digits the direct-chat address gets for a number: the first "+", the
// first "-", every blank, the first "(" and the first ")" removed, and "55"
// in front when fewer than 12 characters remain.
QString numeroConversaDireta(const QString& numero);

// The main window's "arrange" action (brings the contact manager to the
// front and tiles the windows); the main window installs it. Until then
// arranging does nothing.
void instalarOrganizarJanelas(std::function<void()> acao);
void organizarJanelas();
