// The .ods reader on a document whose content.xml and manifest come from
// the fuzzer (cut at a NUL byte); an input that is a ZIP file itself is
// read as the whole document.
#include "fuzz/planilhafuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (fuzz::lerSeForZip(dados, tamanho, QStringLiteral("entrada.ods")))
        return 0;
    const QList<QByteArray> p = fuzz::pedacos(dados, tamanho, 2);
    QList<QPair<QByteArray, QByteArray>> partes = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                   {"content.xml", p[0]}};
    if (!p[1].isEmpty())
        partes.append({"META-INF/manifest.xml", p[1]});
    fuzz::lerPlanilha(fuzz::gravarZip(QStringLiteral("montada.ods"), partes));
    return 0;
}
