// Unpacking any archive into a folder that already holds links leading out
// of it. Whatever the archive says, nothing may change outside the folder.
#include "fuzz/comum.h"

#include "platform/zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Every path under raiz with its content (links by their target), links
// never followed.
QStringList inventario(const QString& raiz)
{
    QStringList itens;
    QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo& i = it.fileInfo();
        QString item = i.filePath();
        if (i.isSymLink())
            item += QStringLiteral(" -> ") + i.symLinkTarget();
        else if (i.isFile())
            item += QStringLiteral(" = ") + QString::fromLatin1(fuzz::ler(i.filePath()).toHex());
        itens << item;
    }
    itens.sort();
    return itens;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString base = fuzz::pasta();
    const QString fora = base + QStringLiteral("/fora");
    const QString destino = base + QStringLiteral("/destino");
    QDir(destino).removeRecursively();
    QDir(fora).removeRecursively();
    QDir().mkpath(fora + QStringLiteral("/sub"));
    QDir().mkpath(destino + QStringLiteral("/pasta"));
    fuzz::gravar(QStringLiteral("fora/alvo.txt"), "original");
    QFile::link(fora, destino + QStringLiteral("/lnk"));
    QFile::link(fora + QStringLiteral("/alvo.txt"), destino + QStringLiteral("/alvo.txt"));
    QFile::link(QStringLiteral("../../fora/sub"), destino + QStringLiteral("/pasta/rel"));
    QFile::link(fora + QStringLiteral("/nada.txt"), destino + QStringLiteral("/pendente.txt"));

    const QString arquivo =
        fuzz::gravar(QStringLiteral("entrada.zip"), QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    const QStringList antes = inventario(base);
    QString erro;
    // 64 MB in all keeps a bomb from filling the disk while still letting
    // the fuzzer reach entries that lie about their size.
    const bool ok = extrairZip(arquivo, destino, &erro, qint64(64) << 20);
    FUZZ_EXIGIR(ok || !erro.isEmpty());

    // Outside the destination nothing changed; inside, the links are intact.
    QStringList depois;
    for (const QString& item : inventario(base))
        if (!item.startsWith(destino + u'/') || item.contains(QLatin1String(" -> ")))
            depois << item;
    QStringList esperado;
    for (const QString& item : antes)
        if (!item.startsWith(destino + u'/') || item.contains(QLatin1String(" -> ")))
            esperado << item;
    FUZZ_EXIGIR(depois == esperado, "antes:\n%s\ndepois:\n%s\n", qPrintable(esperado.join(u'\n')),
                qPrintable(depois.join(u'\n')));
    return 0;
}
