/*
 * Keeps a text file of "id=value" lines and reads or rewrites it whole on each call, with nothing
 * cached between calls. silenciada and atualizar both load the lines through lerLinhas and find
 * theirs with indice. atualizar changes or appends that one line and writes everything back, so a
 * concurrent change made between its read and its commit is lost.
 */
#include "storage/dicas.h"

#include "platform/pastas.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <stdexcept>

namespace {

QStringList lerLinhas()
{
    QFile f(Dicas::arquivo());
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo de dicas \"%1\"")
                                     .arg(f.fileName())
                                     .toStdString());
    // The line ends are reduced to "\n" and the empty lines at the end dropped, so the final
    // "\r\n" that atualizar writes does not come back as one more line.
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

int indice(const QStringList& linhas, const QString& id)
{
    // The "=" belongs to the prefix so that id "tip1" does not match the line "tip10=true". The
    // first match wins.
    const QString prefixo = id + QLatin1Char('=');
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].startsWith(prefixo))
            return i;
    return -1;
}

} // namespace

namespace Dicas {

QString arquivo() { return caminhoPrograma(QStringLiteral("tipfile.txt")); }

bool silenciada(const QString& id)
{
    const QStringList linhas = lerLinhas();
    const int i = indice(linhas, id);
    // The comparison is exact: "True" or "true " does not count as silenced.
    return i >= 0 && linhas[i].mid(id.size() + 1) == QLatin1String("true");
}

void atualizar(const QString& id, bool naoexibir)
{
    QStringList linhas = lerLinhas();
    const QString linha = id + QLatin1Char('=') + (naoexibir ? QLatin1String("false") : QLatin1String("true"));
    const int i = indice(linhas, id);
    if (i >= 0)
        linhas[i] = linha;
    else
        linhas << linha;
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the old lines in place.
    QSaveFile f(arquivo());
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo de dicas \"%1\"")
                                     .arg(f.fileName())
                                     .toStdString());
    f.write((linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo de dicas \"%1\"")
                                     .arg(f.fileName())
                                     .toStdString());
}

} // namespace Dicas
