#pragma once

#include "whatsapp/extracao.h"
#include "whatsapp/tabelamarcadores.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class CLNegGrid;
class Grade;

// The participants of the group whose data panel is open in a WhatsApp Web
// page source, one row each, with the group's name. Without the group's
// name in the page it shows "Por favor exiba os dados do grupo..." and adds
// nothing; when the page holds no participant row either, it shows nothing
// and returns marcadoresNaoConferem. The progress ("Obtendo contatos dos grupos") is stepped per
// participant and its cancel flag ends the walk, keeping the rows added so
// far. In every case "cadastro", "nome", "whatsapp" end at the front.
ResultadoExtracao extrairParticipantesGrupo(QStringView fonte, ContaWhatsapp conta, DestinoExtracao& destino);

// The names of the groups (or broadcast lists) of a chat list filtered to
// them, trimmed and cleaned of markup, the empty ones left out, in page order.
QStringList nomesGruposListados(QStringView fonte);

// The listing into the table: emptied (zerarGrid), then the names pasted one
// a row by the table's paste rules. Found: the names; added: the rows.
ResultadoExtracao preencherListagemGrupos(QStringView fonte, Grade& grid, CLNegGrid& neg);
