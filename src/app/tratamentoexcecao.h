#pragma once

#include <QApplication>
#include <QString>

// What the process-wide handler does with an exception's message.
struct ReacaoExcecao {
    bool exibir = false;
    QString texto; // shown in the error dialog when exibir is set
};
ReacaoExcecao reagirExcecao(const QString& mensagem);

// The application object: every event is dispatched inside try/catch, so an
// exception escaping a handler ends only that handler and the loop goes on.
// The silent abort is discarded without a word.
class QuorvinApp : public QApplication {
    Q_OBJECT
public:
    QuorvinApp(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

// The handler's reaction, for code that catches on its own (timers run
// from a nested loop, tests).
void tratarExcecao(const QString& mensagem);
