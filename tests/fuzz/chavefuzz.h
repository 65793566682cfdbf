#pragma once

// Shared by the fuzz targets that sign what the program checks: one
// Ed25519 key pair of this process, its public half trusted through
// servidor::definirChavePublica.
#include "fuzz/comum.h"

#include "platform/servidor.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace fuzz {

inline EVP_PKEY*& chave()
{
    static EVP_PKEY* c = nullptr;
    return c;
}

// Call once from LLVMFuzzerInitialize, after iniciar().
inline void criarChave()
{
    chave() = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    FUZZ_EXIGIR(chave());
    BIO* bio = BIO_new(BIO_s_mem());
    FUZZ_EXIGIR(bio && PEM_write_bio_PUBKEY(bio, chave()) == 1);
    char* pem = nullptr;
    const long tamanho = BIO_get_mem_data(bio, &pem);
    servidor::definirChavePublica(QByteArray(pem, int(tamanho)));
    BIO_free(bio);
}

// The 64-byte detached signature of dados.
inline QByteArray assinar(const QByteArray& dados)
{
    QByteArray sig(64, '\0');
    size_t tamanho = size_t(sig.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, chave()) == 1
                    && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &tamanho,
                                      reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    FUZZ_EXIGIR(ok && tamanho == 64);
    return sig;
}

} // namespace fuzz
