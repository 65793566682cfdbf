/*
 * Finds the engine's helper program, unpacks it from an archive beside the program when no
 * executable copy exists, and directs the engine to that copy through environment variables. A
 * helper counts as present only when it is executable, and variables that are already set are left
 * as they are.
 */
#include "browser/runtimemotor.h"

#include "platform/pastas.h"
#include "platform/zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

const char* const kProcessoAuxiliar = "QtWebEngineProcess";

bool auxiliarPresente(const QString& auxiliarSistema)
{
    return QFileInfo(auxiliarSistema).isExecutable()
        || QFileInfo(caminhoExecutavel(QLatin1String(kProcessoAuxiliar))).isExecutable();
}

} // namespace

QString auxiliarMotorDoSistema()
{
    const QString doAmbiente = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    return QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(QLatin1String(kProcessoAuxiliar));
}

bool garantirRuntimeMotor(const QString& auxiliarSistema)
{
    if (!auxiliarPresente(auxiliarSistema)) {
        const QString arquivo = caminhoExecutavel(QStringLiteral("emb.zip"));
        if (QFileInfo::exists(arquivo)) {
            extrairZip(arquivo, pastaExecutavel());
            QCoreApplication::processEvents();
        }
    }
    // Looks at the disk again instead of relying on the extraction's outcome, so an unpacking that
    // left no executable helper gives false.
    return auxiliarPresente(auxiliarSistema);
}

void usarRuntimeDoPrograma()
{
    const QString auxiliar = caminhoExecutavel(QLatin1String(kProcessoAuxiliar));
    if (!QFileInfo(auxiliar).isExecutable() || qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH"))
        return;
    // Reached only without an environment choice, so this tests Qt's own folder; a helper there
    // wins over the unpacked one.
    if (QFileInfo(auxiliarMotorDoSistema()).isExecutable())
        return;
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(auxiliar));
    const QString recursos = caminhoExecutavel(QStringLiteral("resources"));
    if (QFileInfo(recursos).isDir() && !qEnvironmentVariableIsSet("QTWEBENGINE_RESOURCES_PATH"))
        qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(recursos));
    const QString idiomas = caminhoExecutavel(QStringLiteral("qtwebengine_locales"));
    if (QFileInfo(idiomas).isDir() && !qEnvironmentVariableIsSet("QTWEBENGINE_LOCALES_PATH"))
        qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(idiomas));
}
