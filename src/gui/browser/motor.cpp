#include "gui/browser/motor.h"

#include "browser/runtimemotor.h"
#include "platform/pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWebEngineProfile>

#include <unistd.h>

namespace {

bool g_disponivel = false;
QWebEngineProfile* g_perfil = nullptr;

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

bool iniciarMotor(QString* erro)
{
    const bool presente = garantirRuntimeMotor(auxiliarMotorDoSistema());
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
