/*
 * Checks Ed25519 signatures over bytes in memory or over a file on disk. Both public functions end
 * in verificar, which parses the PEM key on each call and answers only yes or no. The file variant
 * adds its own checks on opening, size and mapping, and turns each refusal into a message for the
 * user.
 */
#include "platform/assinatura.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

constexpr int kTamanhoAssinatura = 64;

struct LiberarBio {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct LiberarChave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberarContexto {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

bool verificar(const unsigned char* dados, size_t tamanho, const QByteArray& assinatura, const QByteArray& pem)
{
    // The length must be settled here, because the verify call below is told 64 bytes whatever the
    // array holds.
    if (assinatura.size() != kTamanhoAssinatura || pem.isEmpty())
        return false;
    // The BIO reads pem's memory in place, so pem must stay alive and unchanged until the key is
    // parsed.
    std::unique_ptr<BIO, LiberarBio> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return false;
    std::unique_ptr<EVP_PKEY, LiberarChave> chave(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!chave || EVP_PKEY_get_id(chave.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, LiberarContexto> ctx(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 hashes internally; OpenSSL refuses a separate
    // digest for it.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, chave.get()) != 1)
        return false;
    const auto* sig = reinterpret_cast<const unsigned char*>(assinatura.constData());
    return EVP_DigestVerify(ctx.get(), sig, kTamanhoAssinatura, dados, tamanho) == 1;
}

} // namespace

bool assinaturaValida(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublicaPem)
{
    return verificar(reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()), assinatura,
                     chavePublicaPem);
}

bool arquivoAssinado(const QString& arquivo, const QString& arquivoAssinatura, const QByteArray& chavePublicaPem,
                     qint64 limiteBytes, QString* erro)
{
    auto falhar = [erro](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    QFile fa(arquivoAssinatura);
    if (!fa.open(QIODevice::ReadOnly))
        return falhar(QStringLiteral("a assinatura do arquivo não foi encontrada"));
    // Asking for 65 bytes exposes an overlong file: it yields 65 and fails the length check, where
    // reading 64 would hide the excess.
    const QByteArray assinatura = fa.read(kTamanhoAssinatura + 1);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falhar(QStringLiteral("o arquivo não pôde ser lido"));
    const qint64 tamanho = f.size();
    if (tamanho <= 0 || tamanho > limiteBytes)
        return falhar(QStringLiteral("o tamanho do arquivo não é válido"));
    // Ed25519 signs the whole message at once; a mapping spares a copy.
    const uchar* dados = f.map(0, tamanho);
    if (!dados)
        return falhar(QStringLiteral("o arquivo não pôde ser lido"));
    const bool ok = verificar(dados, size_t(tamanho), assinatura, chavePublicaPem);
    f.unmap(const_cast<uchar*>(dados));
    // falhar always returns false, so it stores the reason and gives the result in one expression.
    return ok || falhar(QStringLiteral("a assinatura não confere"));
}
