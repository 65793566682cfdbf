/*
 * Creates a test file, or overwrites one already there, with given bytes.
 */
#include "support/arquivoteste.h"

#include <QFile>

QString escreverArquivo(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return caminho;
}
