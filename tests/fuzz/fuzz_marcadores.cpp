// The markers file: any bytes are either refused with a reason, leaving the
// output alone, or read into the built-in tables and names with non-empty
// values; what was read, written back as a file, reads the same.
#include "fuzz/comum.h"

#include "whatsapp/marcadores.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

namespace {

// CR LF endings: a value that itself ends in CR keeps it, since the reader
// takes exactly one CR off.
QByteArray escrever(const Marcadores& m)
{
    QByteArray texto = "versao=" + QByteArray::number(m.versao) + "\r\n";
    for (auto t = m.tabelas.cbegin(); t != m.tabelas.cend(); ++t) {
        texto += '[' + t.key().toUtf8() + "]\r\n";
        for (const QString& linha : t->linhas())
            texto += linha.toUtf8() + "\r\n";
    }
    return texto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QByteArray texto(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    Marcadores m;
    m.versao = -1;
    QString erro;
    if (!marcadores::analisar(texto, &m, &erro)) {
        FUZZ_EXIGIR(!erro.isEmpty());
        FUZZ_EXIGIR(m.versao == -1 && m.tabelas.isEmpty());
        return 0;
    }
    FUZZ_EXIGIR(m.versao > 0);
    const Marcadores& padrao = marcadores::padrao();
    FUZZ_EXIGIR(m.tabelas.keys() == padrao.tabelas.keys());
    for (auto t = padrao.tabelas.cbegin(); t != padrao.tabelas.cend(); ++t) {
        const QStringList& esperadas = t->linhas();
        const QStringList lidas = m.tabela(t.key()).linhas();
        FUZZ_EXIGIR(lidas.size() == esperadas.size(), "%s\n", qPrintable(t.key()));
        for (qsizetype i = 0; i < lidas.size(); ++i) {
            const QString nome = esperadas[i].section(u'=', 0, 0);
            FUZZ_EXIGIR(lidas[i].startsWith(nome + u'='), "%s\n", qPrintable(lidas[i]));
            FUZZ_EXIGIR(lidas[i].size() > nome.size() + 1, "%s\n", qPrintable(lidas[i]));
        }
    }
    Marcadores relido;
    FUZZ_EXIGIR(marcadores::analisar(escrever(m), &relido, &erro), "%s\n", qPrintable(erro));
    FUZZ_EXIGIR(relido.versao == m.versao);
    for (auto t = m.tabelas.cbegin(); t != m.tabelas.cend(); ++t)
        FUZZ_EXIGIR(relido.tabelas.value(t.key()).linhas() == t->linhas(), "%s\n", qPrintable(t.key()));
    return 0;
}
