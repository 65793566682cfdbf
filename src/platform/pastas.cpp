#include "platform/pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_pastaPrograma;
}

void definirPastaPrograma(const QString& pasta) { g_pastaPrograma = QDir(pasta).absolutePath(); }

QString pastaPrograma()
{
    if (!g_pastaPrograma.isEmpty())
        return g_pastaPrograma;
    QString pasta = QCoreApplication::applicationDirPath();
    const QFileInfo info(pasta);
    if (pasta.isEmpty() || !info.isWritable()) {
        pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(pasta);
    }
    g_pastaPrograma = QDir(pasta).absolutePath();
    return g_pastaPrograma;
}

QString caminhoPrograma(const QString& nome) { return QDir(pastaPrograma()).filePath(nome); }

QString pastaDados() { return QDir::current().absoluteFilePath(QStringLiteral("dados")); }
QString pastaListas() { return QDir(pastaDados()).filePath(QStringLiteral("listas")); }
QString pastaMensagens() { return QDir(pastaDados()).filePath(QStringLiteral("mensagens")); }
