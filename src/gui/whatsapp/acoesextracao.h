#pragma once

#include <QStringList>

class QWidget;
class TfrmWhatsBasic;

// Lends the extraction workflows to the contact manager's buttons:
// "Extrair contatos recentes", "Extração forçada", "Extrair contatos do
// grupo", "Extração bruta de números", "Listar grupos do Whatsapp" and the
// hidden "Obter listas de transmissão".
void ligarAcoesExtracao(TfrmWhatsBasic& g);

// A pop-up menu of the entries at the mouse position; the index of the
// chosen one, or -1 when the menu was closed without a choice.
int escolherNoMenu(QWidget* dono, const QStringList& entradas);
