/*
 * Picks the server's address from the environment or the build, and the public key from the test
 * hook or the build.
 */
#include "platform/servidor.h"

#include "configservidor.h"

namespace {
QByteArray g_chaveTeste;
}

namespace servidor {

QUrl base()
{
    const QString doAmbiente = qEnvironmentVariable("QUORVIN_SERVIDOR");
    const QUrl url(doAmbiente.isEmpty() ? QStringLiteral(QUORVIN_SERVIDOR_PADRAO) : doAmbiente);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QUrl();
    return url;
}

QUrl endereco(const QString& caminho)
{
    QUrl url = base();
    if (url.isEmpty())
        return url;
    url.setPath(caminho);
    return url;
}

QString enderecoSuporte() { return QStringLiteral(QUORVIN_SUPORTE_PADRAO); }

QByteArray chavePublica() { return g_chaveTeste.isEmpty() ? QByteArray(kQuorvinChaveAtualizacao) : g_chaveTeste; }

void definirChavePublica(const QByteArray& pem) { g_chaveTeste = pem; }

} // namespace servidor
