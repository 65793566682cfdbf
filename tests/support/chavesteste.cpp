/*
 * Runs the signing script through bash to make a key pair and to sign bytes, working in one
 * temporary folder. criar must succeed before assinar is called, since signing reads the private
 * key from that folder. Each signature reuses the same data file.
 */
#include "support/chavesteste.h"

#include <QFile>
#include <QProcess>

namespace {

bool rodarScript(const QStringList& argumentos, QString* erro)
{
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(QUORVIN_SCRIPTS_DIR "/assinar.sh")} + argumentos);
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    // assinar passes null here and reports a failure by its empty result alone.
    if (erro)
        *erro = QString::fromLocal8Bit(p.readAllStandardError());
    return false;
}

} // namespace

bool ChavesTeste::criar(QString* erro)
{
    if (!m_pasta.isValid() || !rodarScript({QStringLiteral("chaves"), m_pasta.path()}, erro))
        return false;
    QFile f(m_pasta.filePath(QStringLiteral("publica.pem")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_publica = f.readAll();
    return !m_publica.isEmpty();
}

QByteArray ChavesTeste::assinar(const QByteArray& dados)
{
    const QString arquivo = m_pasta.filePath(QStringLiteral("dados"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        return {};
    // Closing flushes the buffered bytes to disk, so the script signs the whole data.
    f.close();
    if (!rodarScript({QStringLiteral("assinar"), m_pasta.filePath(QStringLiteral("privada.pem")), arquivo}, nullptr))
        return {};
    QFile s(arquivo + QStringLiteral(".sig"));
    return s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
}
