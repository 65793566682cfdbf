/*
 * Ends the program with a readable message when no screen can be reached. The environment is
 * checked at once on installation; after that a Qt message handler watches for the platform
 * plugin's own failure, and passes other messages on to the handler it replaced.
 */
#include "app/semtela.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_anterior = nullptr;
const char* g_programa = "quorvin";

// _Exit() skips static destructors and exit handlers, which suits a half-built application object;
// stderr is therefore flushed by hand.
[[noreturn]] void sairSemTela()
{
    std::fprintf(stderr, textoSemTela(), g_programa);
    std::fflush(stderr);
    std::_Exit(1);
}

// An unset variable counts as a screen. Values such as "offscreen" give false, so runs without a
// display skip the environment check.
bool plataformaDeTela()
{
    const QByteArray p = qgetenv("QT_QPA_PLATFORM");
    return p.isEmpty() || p.startsWith("xcb") || p.startsWith("wayland");
}

void tratar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    // The platform plugin's own complaints come first, then the fatal one.
    if (texto.contains(QLatin1String("could not connect to display"))
        || (tipo == QtFatalMsg && texto.contains(QLatin1String("platform plugin"))))
        sairSemTela();
    if (g_anterior)
        g_anterior(tipo, contexto, texto);
    else
        std::fprintf(stderr, "%s\n", qPrintable(texto));
    if (tipo == QtFatalMsg)
        std::abort();
}

} // namespace

const char* textoSemTela()
{
    return "O Quorvin precisa de uma sessão gráfica e não conseguiu abrir nenhuma tela "
           "(DISPLAY ou WAYLAND_DISPLAY).\n"
           "Abra-o de dentro da área de trabalho. Numa máquina sem tela, use uma tela virtual:\n"
           "    xvfb-run -a %s\n";
}

void instalarAvisoSemTela(const char* programa)
{
    // Only the pointer is kept, so the string must outlive the watch.
    if (programa && *programa)
        g_programa = programa;
    if (plataformaDeTela() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        sairSemTela();
    g_anterior = qInstallMessageHandler(tratar);
}

void removerAvisoSemTela() { qInstallMessageHandler(g_anterior); }
