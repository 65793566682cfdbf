#pragma once

#include <QString>

// What the process-wide handler does with an exception's message.
struct ReacaoExcecao {
    bool exibir = false;
    QString texto; // shown in the error dialog when exibir is set
};
ReacaoExcecao reagirExcecao(const QString& mensagem);

// The handler's reaction, for code that catches on its own (timers run
// from a nested loop, tests).
void tratarExcecao(const QString& mensagem);
