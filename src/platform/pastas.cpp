/*
 * Decides which folder holds the program's data and which holds the executable, and builds paths
 * inside both. The data folder is worked out on the first call of pastaPrograma() and kept in a
 * global, so later calls repeat that answer unless definirPastaPrograma() replaces it. The folders
 * for lists and messages follow the current working directory instead and are computed anew on
 * each call.
 */
#include "platform/pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_pastaPrograma;
QString g_pastaExecutavel;
} // namespace

void definirPastaPrograma(const QString& pasta)
{
    g_pastaPrograma = QDir(pasta).absolutePath();
    g_pastaExecutavel = g_pastaPrograma;
}

bool emArvoreDeCompilacao(const QString& pasta)
{
    QDir d(pasta);
    // Looks at the folder and up to three parents: from /b/src/app/bin the fourth look finds
    // /b/CMakeCache.txt.
    for (int nivel = 0; nivel < 4; ++nivel) {
        if (d.exists(QStringLiteral("CMakeCache.txt")))
            return true;
        if (!d.cdUp())
            break;
    }
    return false;
}

QString pastaExecutavel()
{
    return g_pastaExecutavel.isEmpty() ? QCoreApplication::applicationDirPath() : g_pastaExecutavel;
}

QString caminhoExecutavel(const QString& nome) { return QDir(pastaExecutavel()).filePath(nome); }

// The closing slash keeps a folder such as /usrdata from matching; /usr/local/bin does match.
bool programaInstalado() { return pastaExecutavel().startsWith(QLatin1String("/usr/")); }

QString arquivoPadraoInstalado(const QString& nome)
{
    return QDir(pastaExecutavel()).absoluteFilePath(QStringLiteral("../share/quorvin/") + nome);
}

void copiarPadroesInstalados()
{
    if (!programaInstalado())
        return;
    // Resolving this path may run pastaPrograma() for the first time, which can itself copy a
    // config.db from beside the executable; the check below then finds that copy and leaves it.
    const QString destino = caminhoPrograma(QStringLiteral("config.db"));
    if (!QFileInfo::exists(destino))
        QFile::copy(arquivoPadraoInstalado(QStringLiteral("config.db")), destino);
}

QString pastaPrograma()
{
    if (!g_pastaPrograma.isEmpty())
        return g_pastaPrograma;
    const QString executavel = pastaExecutavel();
    QString pasta = executavel;
    // Installed by the system's package (under /usr) the data lives in the
    // user's folder, also for root, who could write into /usr/bin.
    if (pasta.isEmpty() || !QFileInfo(pasta).isWritable() || emArvoreDeCompilacao(pasta) || programaInstalado()) {
        pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(pasta);
        const QString padrao = QDir(executavel).filePath(QStringLiteral("config.db"));
        const QString copia = QDir(pasta).filePath(QStringLiteral("config.db"));
        // Copying only when no copy exists keeps settings the user has changed since.
        if (!executavel.isEmpty() && QFileInfo::exists(padrao) && !QFileInfo::exists(copia))
            QFile::copy(padrao, copia);
    }
    g_pastaPrograma = QDir(pasta).absolutePath();
    return g_pastaPrograma;
}

QString caminhoPrograma(const QString& nome) { return QDir(pastaPrograma()).filePath(nome); }

QString pastaDados() { return QDir::current().absoluteFilePath(QStringLiteral("dados")); }
QString pastaListas() { return QDir(pastaDados()).filePath(QStringLiteral("listas")); }
QString pastaMensagens() { return QDir(pastaDados()).filePath(QStringLiteral("mensagens")); }
