// The page extractions over any page source: the first byte picks the
// extraction, the rest is the source. The table stays a table, and what an
// extraction reports matches the rows it added.
#include "fuzz/comum.h"

#include "base/progresso.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/extracao.h"
#include "whatsapp/extracaobruta.h"
#include "whatsapp/extracaogrupo.h"
#include "whatsapp/extracaorecentes.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho < 1)
        return 0;
    const QString fonte = QString::fromUtf8(reinterpret_cast<const char*>(dados + 1), qsizetype(tamanho - 1));
    CLNegGrid neg;
    Grade g;
    neg.zerarGrid(g);
    DestinoExtracao destino{g, neg, frmProgress(), QDate(2026, 12, 21)};
    const int antes = g.rowCount();
    ResultadoExtracao r;
    const bool listagem = dados[0] % 5 == 4;
    switch (dados[0] % 5) {
    case 0: r = extrairConversasRecentes(fonte, destino, dados[0] & 0x80); break;
    case 1: r = extrairParticipantesGrupo(fonte, ContaWhatsapp::Normal, destino); break;
    case 2: r = extrairParticipantesGrupo(fonte, ContaWhatsapp::Business, destino); break;
    case 3: r = extrairNumerosBrutos(fonte, dados[0] & 0x80, QStringLiteral("fuzz"), destino); break;
    default: {
        const QStringList nomes = nomesGruposListados(fonte);
        for (const QString& n : nomes)
            FUZZ_EXIGIR(!n.isEmpty());
        const int n = preencherListagemGrupos(fonte, g, neg).encontrados;
        FUZZ_EXIGIR(n == nomes.size(), "%d != %d\n", n, int(nomes.size()));
        break;
    }
    }
    FUZZ_EXIGIR(g.rowCount() >= 2 && g.colCount() >= 1);
    for (int row = 0; row < g.rowCount(); ++row)
        FUZZ_EXIGIR(g.linha(row).size() == g.colCount());
    if (listagem)
        return 0;
    // "The markers do not match" only when not one row was recognised.
    FUZZ_EXIGIR(!r.marcadoresNaoConferem || r.encontrados == 0, "%d encontrados\n", r.encontrados);
    FUZZ_EXIGIR(r.adicionados >= 0 && r.adicionados <= r.encontrados, "%d %d\n", r.adicionados, r.encontrados);
    FUZZ_EXIGIR(g.rowCount() - antes <= r.adicionados, "%d linhas a mais, %d adicionados\n", g.rowCount() - antes,
                r.adicionados);
    return 0;
}
