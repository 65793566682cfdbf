#pragma once

#include "whatsapp/extracao.h"

#include <optional>

class ListaContatos;

// The extraction workflows of the contact manager: they read WhatsApp Web
// through the browser seam, operate it at the stored click points and hand
// the page source to the extractions over plain text (extracaorecentes,
// extracaogrupo, extracaobruta). They work on a contact list: a run that
// changed it marks it edited (gEditou), and the forced extraction tells its
// watchers after each term; the contact manager shows what the outcome
// calls for (marcadoresNaoConferem).

// "Extrair contatos recentes" after the page was required: the stretched
// page source to rows. Silent: no progress window of its own (the forced
// extraction's stays), its cancel flag still obeyed.
ResultadoExtracao extraiDadosRecentes(bool silent, ListaContatos& alvo);

// "Extração forçada": the search terms "00" to "99" typed into the search
// box one after another, the chat list read after each. The markers do
// not match when no page of the run held a chat row and some held content.
ResultadoExtracao extracaoForcada(ListaContatos& alvo);

// "Extrair contatos do grupo", for each kind of account.
ResultadoExtracao extraiDadosGrupo2(ListaContatos& alvo);
ResultadoExtracao extraiDadosGrupoContaBusiness(ListaContatos& alvo);

// The chat list filtered to groups (or broadcast lists) into the emptied
// table, one name a row. None when the user kept the table's data (the
// table is then untouched).
std::optional<ResultadoExtracao> listarGruposWhatsapp(bool listaTransmissao, ListaContatos& alvo);

// "Extração bruta de números": asks for an identification name, then the
// recognizer over the page source or over the open group's participants.
void extracaoBrutaTelefones(bool somenteGrupos, ListaContatos& alvo);
