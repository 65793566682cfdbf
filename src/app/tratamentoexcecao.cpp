/*
 * Sorts an exception's message into silence, a fixed replacement text or the message itself, and
 * shows the result as an error dialog. QuorvinApp::notify feeds it with whatever escapes an event
 * handler.
 */
#include "app/tratamentoexcecao.h"

#include "app/abortosilencioso.h"
#include "app/mensagens.h"

#include <exception>

ReacaoExcecao reagirExcecao(const QString& mensagem)
{
    // The search runs on a lower-cased copy, so the literals below must be lower case; the text
    // returned at the end keeps its original case.
    const QString m = mensagem.toLower();
    if (m.contains(QLatin1String("access violation")))
        return {};
    if (m.contains(QLatin1String("unique constraint")))
        return {true, QStringLiteral("Esse registro não pode ser salvo pois contém dados repetidos que não são permitidos")};
    return {true, mensagem};
}

void tratarExcecao(const QString& mensagem)
{
    const ReacaoExcecao r = reagirExcecao(mensagem);
    if (!r.exibir)
        return;
    // The error dialog itself must never throw out of the handler.
    try {
        msgErro(r.texto);
    } catch (...) {
    }
}

QuorvinApp::QuorvinApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuorvinApp::notify(QObject* receptor, QEvent* evento)
{
    // AbortoSilencioso is itself a std::exception, so its handler has to come first or its text
    // would reach the dialog.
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
