/*
 * Decides from an exception's text whether the user sees a dialog and with what words. The text is
 * lower-cased and searched for known fragments, the first match wins, and unmatched text is shown
 * unchanged.
 */
#include "base/tratamentoexcecao.h"

#include "base/mensagens.h"

ReacaoExcecao reagirExcecao(const QString& mensagem)
{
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
