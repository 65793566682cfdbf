#pragma once

#include <QString>

class CLNegGrid;
class Grade;

// Contact completion: opens the chat of a data-table row, reads the
// contact's info panel and writes the name, the number and the kind back
// into the row. The contact manager window lends its table and its fields;
// its buttons run these as one undo step, which also marks the list edited.
struct ContextoCompletar {
    Grade& grid;
    CLNegGrid& neg;
    // The name and number written by the last completion: a panel that
    // shows them again is the previous contact's, still on screen.
    QString& gLastName;
    QString& gLastNum;
};

// Completes the table's current row. True when the row was completed, or is
// a group row that needs nothing. With forcar false a row that has both a
// name and a number is left alone (false). semResposta, when given, tells
// whether WhatsApp Web failed to answer (the contact search or its info
// panel never came).
bool whatsappCompletarContato2(ContextoCompletar& ctx, bool forcar, bool* semResposta = nullptr);

// Completes the rows from the current one to the last, until the step
// window's "(Cancelar)"; after 3 rows in a row without an answer asks
// whether to go on, and with rows unanswered ends with how many were
// completed and how many not. Requires WhatsApp Web first (AbortoSilencioso
// elsewhere).
void whatsappCompletarTodos(ContextoCompletar& ctx);
