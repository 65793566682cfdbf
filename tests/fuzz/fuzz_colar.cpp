// Pasting any text into a table, then copying the whole table and pasting
// that into a fresh one.
#include "fuzz/comum.h"

#include "table/clneggrid.h"
#include "table/grade.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    CLNegGrid neg;
    Grade g(1, 2);
    g.setCelula(0, 0, QStringLiteral("whatsapp"));
    neg.executarColar(g, texto);
    // A paste may widen or lengthen the grid but must leave the header row, one more row and a
    // column. The loop then checks that uneven pasted lines left no row shorter or longer than the
    // others.
    FUZZ_EXIGIR(g.rowCount() >= 2 && g.colCount() >= 1);
    for (int r = 0; r < g.rowCount(); ++r)
        FUZZ_EXIGIR(g.linha(r).size() == g.colCount());

    neg.selecionarTudo(g);
    const QString copia = neg.copiarSelecionados(g, true);
    // Starts from an empty grid so cells of the first paste cannot hide a failure.
    Grade outra(1, 2);
    outra.setCelula(0, 0, QStringLiteral("whatsapp"));
    neg.executarColar(outra, copia);
    FUZZ_EXIGIR(outra.rowCount() >= 2 && outra.colCount() >= 1);
    return 0;
}
