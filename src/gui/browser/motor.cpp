#include "gui/browser/motor.h"

#include "platform/pastas.h"
#include "platform/zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QWebEngineProfile>

#include <unistd.h>

namespace {

const char* const kProcessoAuxiliar = "QtWebEngineProcess";
bool g_disponivel = false;
QWebEngineProfile* g_perfil = nullptr;

// Where the engine looks for its helper process first: the environment's
// choice, else Qt's own folder for helper programs.
QString auxiliarDoSistema()
{
    const QString doAmbiente = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    return QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(QLatin1String(kProcessoAuxiliar));
}

bool auxiliarPresente(const QString& auxiliarSistema)
{
    return QFileInfo(auxiliarSistema).isExecutable()
        || QFileInfo(caminhoExecutavel(QLatin1String(kProcessoAuxiliar))).isExecutable();
}

// A runtime unpacked beside the program brings its resources and locales
// with it; point the engine at them.
void usarRuntimeDoPrograma()
{
    const QString auxiliar = caminhoExecutavel(QLatin1String(kProcessoAuxiliar));
    if (!QFileInfo(auxiliar).isExecutable() || qEnvironmentVariableIsSet("QTWEBENGINEPROCESS_PATH"))
        return;
    if (QFileInfo(auxiliarDoSistema()).isExecutable())
        return;
    qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(auxiliar));
    const QString recursos = caminhoExecutavel(QStringLiteral("resources"));
    if (QFileInfo(recursos).isDir() && !qEnvironmentVariableIsSet("QTWEBENGINE_RESOURCES_PATH"))
        qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(recursos));
    const QString idiomas = caminhoExecutavel(QStringLiteral("qtwebengine_locales"));
    if (QFileInfo(idiomas).isDir() && !qEnvironmentVariableIsSet("QTWEBENGINE_LOCALES_PATH"))
        qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(idiomas));
}

// A named profile writes its first files under the user's data folder
// (~/.local/share/quorvin/QtWebEngine) before its paths can be set; the
// profile would live in two places. The engine takes that folder from
// XDG_DATA_HOME, so it points into the cache while the profile is made, and
// that first, throw-away copy is removed once the real paths are set.
QWebEngineProfile* criarPerfilEm(const QString& cache)
{
    const QString inicial = QDir(cache).filePath(QStringLiteral("inicial"));
    const bool havia = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray antes = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(inicial));
    auto* perfil = new QWebEngineProfile(QStringLiteral("quorvin"));
    if (havia)
        qputenv("XDG_DATA_HOME", antes);
    else
        qunsetenv("XDG_DATA_HOME");
    perfil->setPersistentStoragePath(QDir(cache).filePath(QStringLiteral("perfil")));
    QDir(inicial).removeRecursively();
    return perfil;
}

} // namespace

void prepararMotor()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Chromium takes its user-interface language from --lang; flags already
    // present (tests add host rules) are kept.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--lang="))
        flags = (flags.isEmpty() ? QByteArray() : flags + ' ') + "--lang=pt-BR";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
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
    return auxiliarPresente(auxiliarSistema);
}

bool iniciarMotor(QString* erro)
{
    const bool presente = garantirRuntimeMotor(auxiliarDoSistema());
    usarRuntimeDoPrograma();
    g_disponivel = presente;
    if (!g_disponivel && erro)
        *erro = QStringLiteral("Os arquivos do navegador não foram encontrados em %1").arg(pastaExecutavel());
    return g_disponivel;
}

bool motorDisponivel() { return g_disponivel; }

QWebEngineProfile* perfilNavegador()
{
    if (!g_perfil) {
        const QString cache = caminhoPrograma(QStringLiteral("cache"));
        QDir().mkpath(cache);
        g_perfil = criarPerfilEm(cache);
        g_perfil->setCachePath(cache);
        g_perfil->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        g_perfil->setHttpAcceptLanguage(QStringLiteral("pt-BR,pt;q=0.9"));
    }
    return g_perfil;
}

void liberarPerfilNavegador()
{
    delete g_perfil;
    g_perfil = nullptr;
}
