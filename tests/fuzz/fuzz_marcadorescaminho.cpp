// The markers file's whole path: the file read at start-up, installed as a
// signed update, and read again. The first byte is flags (bit 0 spoils the
// signature), the rest is the file. Properties: no crash, every input under
// a second; a file is used exactly when it parses and is not older than the
// built-in set; an install happens exactly when the signature is good and
// the file would be used, and then the replaced file is the backup; a
// refused install changes nothing, on disk or in use; the next read gives
// what the install left.
#include "fuzz/comum.h"

#include "platform/servidor.h"
#include "whatsapp/marcadores.h"

#include <QElapsedTimer>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

EVP_PKEY* g_chave = nullptr;
QString g_arquivo;

const QByteArray kEmUso = "versao=2022060100\n[recentes]\nbloco=<div class=\"em-uso\">\n";
const QByteArray kAnterior = "versao=2022050100\n[recentes]\nbloco=<div class=\"anterior\">\n";

QByteArray assinar(const QByteArray& dados)
{
    QByteArray sig(64, '\0');
    size_t tamanho = size_t(sig.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, g_chave) == 1
                    && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &tamanho,
                                      reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    FUZZ_EXIGIR(ok && tamanho == 64);
    return sig;
}

void gravarArquivo(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    FUZZ_EXIGIR(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
}

bool mesmas(const Marcadores& a, const Marcadores& b)
{
    if (a.versao != b.versao || a.tabelas.keys() != b.tabelas.keys())
        return false;
    for (auto t = a.tabelas.cbegin(); t != a.tabelas.cend(); ++t)
        if (b.tabelas.value(t.key()).linhas() != t->linhas())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    g_chave = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    FUZZ_EXIGIR(g_chave);
    BIO* bio = BIO_new(BIO_s_mem());
    FUZZ_EXIGIR(bio && PEM_write_bio_PUBKEY(bio, g_chave) == 1);
    char* pem = nullptr;
    const long tamanho = BIO_get_mem_data(bio, &pem);
    servidor::definirChavePublica(QByteArray(pem, int(tamanho)));
    BIO_free(bio);
    g_arquivo = fuzz::pasta() + QStringLiteral("/marcadores.txt");
    marcadores::definirCaminho(g_arquivo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    QElapsedTimer tempo;
    tempo.start();
    const uint8_t flags = dados[0];
    const QByteArray texto(reinterpret_cast<const char*>(dados) + 1, qsizetype(tamanho - 1));
    const QString anterior = g_arquivo + QStringLiteral(".anterior");
    Marcadores lido;
    QString erro;
    const bool valido = marcadores::analisar(texto, &lido, &erro) && lido.versao >= marcadores::padrao().versao;

    // Read: the file as found at start-up.
    gravarArquivo(g_arquivo, texto);
    marcadores::carregar();
    FUZZ_EXIGIR(marcadores::nota().isEmpty() == valido, "%s\n", qPrintable(marcadores::nota()));
    FUZZ_EXIGIR(mesmas(marcadores::atuais(), valido ? lido : marcadores::padrao()));

    // Install over a file in use and its backup.
    gravarArquivo(g_arquivo, kEmUso);
    gravarArquivo(anterior, kAnterior);
    marcadores::carregar();
    const Marcadores emUso = marcadores::atuais();
    FUZZ_EXIGIR(emUso.versao == 2022060100);
    QByteArray sig = assinar(texto);
    const bool estragada = flags & 0x01;
    if (estragada)
        sig[(flags >> 1) % 64] = char(sig[(flags >> 1) % 64] ^ (1 << (flags % 8)));
    const bool instalado = marcadores::instalarAssinado(texto, sig, &erro);
    FUZZ_EXIGIR(instalado == (valido && !estragada), "%s\n", qPrintable(erro));
    FUZZ_EXIGIR(fuzz::ler(g_arquivo) == (instalado ? texto : kEmUso));
    FUZZ_EXIGIR(fuzz::ler(anterior) == (instalado ? kEmUso : kAnterior));
    FUZZ_EXIGIR(mesmas(marcadores::atuais(), instalado ? lido : emUso));

    // Read again: the next start uses what the install left.
    marcadores::carregar();
    FUZZ_EXIGIR(marcadores::nota().isEmpty());
    FUZZ_EXIGIR(mesmas(marcadores::atuais(), instalado ? lido : emUso));
    FUZZ_EXIGIR(tempo.elapsed() < 1000, "%lld ms\n", qint64(tempo.elapsed()));
    return 0;
}
