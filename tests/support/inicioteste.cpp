// Linked into every test program: what a test run needs before main(), so a
// test passes the same when run by hand as under CTest.
#include "base/acao.h"

#include <QtGlobal>

namespace {

void prepararTeste()
{
    // A mistyped action name fails the test instead of leaving a dead button.
    definirAcoesEstritas(true);
    // No test asks the real update server: without a server of its own, a
    // test's update requests go to a closed local port.
    if (qEnvironmentVariableIsEmpty("QUORVIN_SERVIDOR"))
        qputenv("QUORVIN_SERVIDOR", "https://127.0.0.1:9");
#ifdef QUORVIN_TESTE_SEM_JANELAS
    // Core tests never need a screen; windowed ones run under xvfb-run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(prepararTeste)
