/*
 * Runs a Python script on the workbook and parses the JSON array it prints.
 */
#include "leitorxlsx.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

QJsonArray lerXlsx(const QString& arquivo, QString* erro)
{
    // Debian's interpreter, where python3-openpyxl installs; a python3 first
    // on PATH (a virtual environment) may not have it.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral(QUORVIN_SUPPORT_DIR "/ler_xlsx.py"), arquivo});
    // The wait also fails when Python could not start; stderr is then empty, so errorString
    // supplies the reason. erro must not be null.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *erro = QStringLiteral("ler_xlsx.py falhou (%1): %2")
                    .arg(p.exitCode())
                    .arg(QString::fromUtf8(p.readAllStandardError()) + p.errorString());
        return {};
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &e);
    // This catches both broken JSON and valid JSON of another kind, such as an object, for which
    // the parser itself reports no error.
    if (!doc.isArray()) {
        *erro = QStringLiteral("saída de ler_xlsx.py ilegível: ") + e.errorString();
        return {};
    }
    return doc.array();
}
