#pragma once

#include "whatsapp/extracao.h"

#include <QString>

// The chat list of a WhatsApp Web page source to contact rows: one row per
// chat block with its title as name or number, the last message's preview
// and date. Unless silent, it starts the progress anew ("Processando os
// dados...") and steps it per chat; silent or not it stops at the cancel
// flag, keeping the rows added so far. Afterwards the column widths are
// fitted and "cadastro", "nome", "whatsapp" moved to the front.
ResultadoExtracao extrairConversasRecentes(const QString& fonte, DestinoExtracao& destino, bool silent);

// A last-message date as the chat list shows it, rewritten as YYYY-MM-DD
// when it reads as a date by the user locale's short date rules; anything
// else (a time, a weekday, "Ontem") unchanged.
QString reescreverDataConversa(const QString& data);

// A preview as stored: each line feed as " [enter] ", at most 400 characters.
QString previaConversa(const QString& previa);
