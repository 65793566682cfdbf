// The markers file's whole path: the file read at start-up, installed as a
// signed update, and read again. The first byte is flags (bit 0 spoils the
// signature), the rest is the file. Properties: no crash, every input under
// a second; a file is used exactly when it parses and is not older than the
// built-in set; an install happens exactly when the signature is good and
// the file would be used, and then the replaced file is the backup; a
// refused install changes nothing, on disk or in use; the next read gives
// what the install left.
#include "fuzz/chavefuzz.h"

#include "whatsapp/marcadores.h"

#include <QFile>

namespace {

QString g_arquivo;

const QByteArray kEmUso = "versao=2022060100\n[recentes]\nbloco=<div class=\"em-uso\">\n";
const QByteArray kAnterior = "versao=2022050100\n[recentes]\nbloco=<div class=\"anterior\">\n";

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
    fuzz::criarChave();
    g_arquivo = fuzz::pasta() + QStringLiteral("/marcadores.txt");
    marcadores::definirCaminho(g_arquivo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const fuzz::Prazo prazo;
    const uint8_t flags = dados[0];
    const QByteArray texto = fuzz::depoisDoPrimeiro(dados, tamanho);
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
    QByteArray sig = fuzz::assinar(texto);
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
    return 0;
}
