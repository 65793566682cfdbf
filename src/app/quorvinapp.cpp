#include "app/quorvinapp.h"

#include "base/abortosilencioso.h"

#include <exception>

QuorvinApp::QuorvinApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuorvinApp::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const AbortoSilencioso&) {
    } catch (const std::exception& e) {
        tratarExcecao(QString::fromUtf8(e.what()));
    } catch (...) {
        tratarExcecao(QStringLiteral("Ocorreu um erro inesperado."));
    }
    return false;
}
