/*
 * Takes a signed markers text from the update server into use. The signature is checked first and
 * the text parsed to learn its version; only a newer one goes on to instalarAssinado, which
 * repeats the checks and writes the file.
 */
#include "whatsapp/marcadoresonline.h"

#include "platform/assinatura.h"
#include "platform/clatualizacao.h"
#include "platform/servidor.h"
#include "whatsapp/marcadores.h"

qint64 instalarMarcadoresOnline(const QByteArray& texto, const QByteArray& assinatura)
{
    // Nothing of an unsigned answer is read, not even its version.
    if (!assinaturaValida(texto, assinatura, servidor::chavePublica()))
        return 0;
    Marcadores novos;
    QString erro;
    // Strictly newer: an answer carrying the version already in use writes nothing and leaves the
    // backup alone.
    if (!marcadores::analisar(texto, &novos, &erro) || novos.versao <= marcadores::atuais().versao)
        return 0;
    return marcadores::instalarAssinado(texto, assinatura, &erro) ? novos.versao : 0;
}

void atualizarMarcadoresOnline(std::function<void(qint64)> atualizados)
{
    atualizacao().obterMarcadores([atualizados](const QByteArray& texto, const QByteArray& assinatura) {
        const qint64 versao = instalarMarcadoresOnline(texto, assinatura);
        if (versao > 0 && atualizados)
            atualizados(versao);
    });
}
