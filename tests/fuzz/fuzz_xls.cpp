// The .xls reader (libfreexl) on any bytes: an OLE compound file header is
// put in front unless the input brings one, so the fuzzer starts past the
// first check.
#include "fuzz/planilhafuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    static const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QByteArray b(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    if (!b.startsWith(kOle))
        b.prepend(kOle);
    fuzz::lerPlanilha(fuzz::gravar(QStringLiteral("entrada.xls"), b));
    return 0;
}
