#pragma once

#include "whatsapp/extracao.h"

#include <QString>

#include <optional>

// Every phone number the recognizer finds in a page source (or, with
// somenteGrupos, only in an open group's participant section) as a row of
// its own, with the origin "extração bruta - " + nomeIdentificacao. Numbers
// already in the "whatsapp" column add nothing. Without the participant
// section it shows "Não foi possível identificar os dados..." and adds
// nothing; a cancel shows "Extração cancelada" and keeps the rows added so
// far. The progress window is closed on every way out.
ResultadoExtracao extrairNumerosBrutos(const QString& fonte, bool somenteGrupos, const QString& nomeIdentificacao,
                                       DestinoExtracao& destino);

// The identification name asked before a run: an empty one shows "Você
// não definiu um nome para a extração" and gives false.
bool exigirNomeExtracao(const QString& nome);

// The part of a page source the group-only run searches: from one
// character after " participantes" up to "Sair do grupo" (or else "Apagar
// grupo"; without either, all but the last character). None when the page
// has no " participantes".
std::optional<QString> secaoParticipantes(const QString& fonte);
