/*
 * Runs action callables behind one try/catch, so a thrown exception becomes a false return plus a
 * reaction. The overload with a context resolves its targets through Ocupacao, refuses if one is
 * busy, and otherwise holds them around the plain overload. A separate strict flag decides whether
 * an unknown control name is fatal.
 */
#include "base/acao.h"

#include "base/abortosilencioso.h"
#include "base/ocupado.h"
#include "base/tratamentoexcecao.h"

#include <QtGlobal>

namespace {
#ifdef QT_NO_DEBUG
bool g_estritas = false;
#else
bool g_estritas = true;
#endif
}
void tratarExcecaoCorrente(std::exception_ptr excecao)
{
    try {
        // AbortoSilencioso derives from std::exception, so its handler must stay first or the
        // silent abort would be reported.
        std::rethrow_exception(excecao);
    } catch (const AbortoSilencioso&) {
        // The user was already told; the action just ends.
    } catch (const std::exception& e) {
        tratarExcecao(QString::fromUtf8(e.what()));
    } catch (...) {
        tratarExcecao(QStringLiteral("Ocorreu um erro inesperado."));
    }
}

bool executarAcao(const std::function<void()>& acao)
{
    try {
        acao();
        return true;
    } catch (...) {
        tratarExcecaoCorrente(std::current_exception());
        return false;
    }
}

bool executarAcao(const QObject* contexto, const std::function<void()>& acao)
{
    if (!contexto)
        return executarAcao(acao);
    std::vector<const QObject*> alvos = Ocupacao::instancia().alvosDe(contexto);
    for (const QObject* a : alvos)
        if (Ocupacao::instancia().ocupado(a))
            return false;
    // Taken after the check, so a refusal leaves the counts untouched; still held while the inner
    // call handles an exception.
    GuardaOcupado guarda(std::move(alvos));
    return executarAcao(acao);
}

void detalhe::registrarEmissor(const QObject* emissor, const QObject* contexto)
{
    Ocupacao::instancia().registrarEmissor(emissor, contexto);
}

void definirAcoesEstritas(bool estritas) { g_estritas = estritas; }
bool acoesEstritas() { return g_estritas; }

void acaoSemDestino(const QString& onde, const QString& nome)
{
    if (g_estritas)
        qFatal("%s: nenhum controle chamado \"%s\" recebe a ação", qPrintable(onde), qPrintable(nome));
    qWarning("%s: nenhum controle chamado \"%s\" recebe a ação", qPrintable(onde), qPrintable(nome));
}
