// The page-source scanning helpers: the input is split into a source and
// the marker texts the helpers look for.
#include "fuzz/comum.h"

#include "whatsapp/varredura.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    // First byte: a start position; then source and markers split at 0x01.
    const int inicio = int(dados[0]) - 16;
    const QString todo = QString::fromUtf8(reinterpret_cast<const char*>(dados + 1), qsizetype(tamanho - 1));
    const QStringList p = todo.split(QChar(1));
    const QString fonte = p.value(0);
    const QString blocoI = p.value(1), blocoF = p.value(2), tagI = p.value(3), tagF = p.value(4);
    const int n = int(fonte.size());

    const int pos = posicaoTermoAtual(inicio, tagI, fonte);
    FUZZ_EXIGIR(pos >= 0 && pos <= n + 1);
    QString valor;
    const int ate = copiarAte(inicio, tagF, fonte, valor);
    FUZZ_EXIGIR(ate >= 0 && ate <= n + 1);
    removeTag(fonte, tagI);
    removeAllTags(fonte);
    ehNumero(fonte);

    getConteudo(fonte, inicio, blocoI, blocoF, tagI, tagF);
    getConteudo(fonte, inicio, QString(), QString(), tagI, tagF);

    // Stepping through repeated blocks moves forward, so the loop ends.
    int passo = qMax(inicio, 0);
    for (int voltas = 0; voltas <= n + 1; ++voltas) {
        const int proximo = getConteudo2(fonte, passo, blocoI, tagI, tagF).posicao;
        if (proximo <= 0)
            return 0;
        FUZZ_EXIGIR(proximo > passo, "%d -> %d\n", passo, proximo);
        passo = proximo;
    }
    FUZZ_EXIGIR(false, "getConteudo2 não terminou\n");
    return 0;
}
