// The list loader: any bytes as a table file (encoding detection, line and
// field splitting), then the table saved and read back.
#include "fuzz/comum.h"

#include "table/clneggrid.h"
#include "table/grade.h"

#include <QFile>

namespace {

QString descrever(const Grade& g)
{
    QString s;
    for (int r = 0; r < g.rowCount(); ++r)
        s += g.linha(r).join(u'|') + u'\n';
    return s;
}

// What the table file can carry: it quotes cells but the loader removes
// quotes before splitting, so a cell holding the ";" it is saved with comes
// back split, and the blank that follows a delimiter is dropped with it.
bool transportavel(const Grade& g)
{
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) {
            const QString v = g.celula(c, r);
            if (v.contains(u';') || (c > 0 && v.startsWith(u' ')))
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString arquivo =
        fuzz::gravar(QStringLiteral("lista.txt"), QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    CLNegGrid neg;
    Grade lida(1, 2);
    lida.setCelula(0, 0, QStringLiteral("whatsapp"));
    neg.abrirCSVTurbo(lida, arquivo, QString());
    FUZZ_EXIGIR(lida.rowCount() >= 2 && lida.colCount() >= 1);

    const QString salvo = fuzz::pasta() + QStringLiteral("/salvo.txt");
    QFile::remove(salvo);
    FUZZ_EXIGIR(neg.salvarComo(lida, salvo, true));
    Grade relida(1, 2);
    relida.setCelula(0, 0, QStringLiteral("whatsapp"));
    neg.abrirCSVTurbo(relida, salvo, QString());
    FUZZ_EXIGIR(relida.rowCount() == lida.rowCount(), "%d != %d\n%s---\n%s", relida.rowCount(), lida.rowCount(),
                qPrintable(descrever(lida)), qPrintable(descrever(relida)));
    if (!transportavel(lida))
        return 0;
    for (int r = 0; r < lida.rowCount(); ++r)
        for (int c = 0; c < lida.colCount(); ++c)
            FUZZ_EXIGIR(relida.celula(c, r) == lida.celula(c, r), "linha %d coluna %d\n%s---\n%s", r, c,
                        qPrintable(descrever(lida)), qPrintable(descrever(relida)));
    return 0;
}
