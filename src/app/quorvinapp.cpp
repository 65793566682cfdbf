#include "app/quorvinapp.h"

#include "base/acao.h"

#include <exception>

QuorvinApp::QuorvinApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuorvinApp::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        // Actions run through executarAcao; this catches what still escapes
        // an event handler, with the same handling.
        tratarExcecaoCorrente(std::current_exception());
    }
    return false;
}
