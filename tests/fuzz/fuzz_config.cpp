// The settings snapshot "config.db": any bytes are either refused with the
// reader's error or read, and what was read is written and read back the same.
#include "fuzz/comum.h"

#include "storage/configuracao.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString arquivo =
        fuzz::gravar(QStringLiteral("config.db"), QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    SnapshotConfig lido;
    try {
        lido = lerSnapshotConfig(arquivo);
    } catch (const std::runtime_error& e) {
        FUZZ_EXIGIR(QString::fromUtf8(e.what()).contains(QStringLiteral("não pôde ser lido")), "%s\n", e.what());
        return 0;
    }
    for (const QVariantList& linha : lido.linhas)
        FUZZ_EXIGIR(linha.size() <= lido.colunas.size());
    const QString copia = fuzz::pasta() + QStringLiteral("/copia.db");
    gravarSnapshotConfig(copia, lido);
    const SnapshotConfig relido = lerSnapshotConfig(copia);
    FUZZ_EXIGIR(relido.colunas == lido.colunas);
    FUZZ_EXIGIR(relido.linhas == lido.linhas);
    return 0;
}
