#pragma once

#include <QString>

#include <functional>

class TdtmPrincipal;

// Number validation: whether each number of tbnumeros has a WhatsApp
// account, read from WhatsApp Web's answer to the number's direct-chat
// address. The "Validador" page calls these; they talk to the user only
// through the message, step-window and browser seams.

enum class ResultadoValidacao {
    Valido,       // the chat opened: stored "sim"
    Invalido,     // the refusal: stored "não"
    SemResposta,  // nothing within the time limit: left unchecked
    Desconectado, // WhatsApp Web not connected: left unchecked
    Cancelado,    // "(Cancelar)" before any answer: left unchecked
    NaoEnviado,   // no record, or a number without digits: nothing sent
};

// The digits the direct-chat address gets when validating: blanks, "(",
// ")", "-", "." and "+" go, and so does anything else that is not a digit;
// "55" is put in front unless the digits begin with it. Empty when the
// number holds no digit at all.
QString numeroValidacao(const QString& numero);

// The tip shown before validating (identifier "200908").
void dicaValidacao();

// Checks the record at row linha of the numbers dataset (as the grid shows
// it): opens the direct-chat address, waits for the page's answer (at most
// the setting "tempo limite validação", 30 s by default, and no longer once
// the stop request is raised) and stores "sim" or "não" with today's date.
// The step window tells the number and the outcome and is closed at the end.
ResultadoValidacao validarNumeroAtual(TdtmPrincipal& dtm, int linha);

// What the sweep asks of the window that shows the numbers.
struct GradeValidacao {
    // Makes row linha the grid's current record.
    std::function<void(int linha)> irPara;
    // Repaints the grid once every record was visited.
    std::function<void()> repintar;
};

// "Validar todos os números": every record whose valido is empty, from the
// first to the last in the grid's order, until the step window's
// "(Cancelar)". Records deleted, added or re-sorted meanwhile are handled:
// the sweep starts again from the top and skips what it already tried.
// After 3 numbers in a row without an answer it asks whether to go on.
// Ends by re-reading the table and telling the user how it went (with
// numbers left unanswered: how many were validated and how many not).
// Returns how many numbers were sent to WhatsApp Web.
int validarTodosNumeros(TdtmPrincipal& dtm, const GradeValidacao& grade);
