/*
 * Runs the openssl command to make a key and a self-signed certificate, then loads both PEM files
 * into Qt objects. The files stay in the caller's folder, so a second call with the same folder
 * overwrites them. The error text is written without a null check, so erro must point to a string.
 */
#include "certificadoteste.h"

#include <QDir>
#include <QFile>
#include <QProcess>

bool criarCertificadoTeste(const QString& pasta, bool rsa, const QString& nomeComum, const QString& nomesAlternativos,
                           QSslCertificate* certificado, QSslKey* chave, QString* erro)
{
    const QString cert = QDir(pasta).filePath(QStringLiteral("cert.pem"));
    const QString arqChave = QDir(pasta).filePath(QStringLiteral("chave.pem"));
    QStringList args{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey")};
    if (rsa)
        args << QStringLiteral("rsa:2048");
    else
        args << QStringLiteral("ec") << QStringLiteral("-pkeyopt") << QStringLiteral("ec_paramgen_curve:prime256v1");
    // The -nodes option leaves the key unencrypted, so QSslKey can load it below without a
    // passphrase.
    args << QStringLiteral("-nodes") << QStringLiteral("-keyout") << arqChave << QStringLiteral("-out") << cert
         << QStringLiteral("-days") << QStringLiteral("2") << QStringLiteral("-subj") << QStringLiteral("/CN=") + nomeComum
         << QStringLiteral("-addext") << QStringLiteral("subjectAltName=") + nomesAlternativos;
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), args);
    // A missing openssl also ends here, because waitForFinished returns false when the process
    // never started.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        *erro = QStringLiteral("openssl falhou: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile fc(cert), fk(arqChave);
    if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("certificado ilegível");
        return false;
    }
    *certificado = QSslCertificate(fc.readAll(), QSsl::Pem);
    *chave = QSslKey(fk.readAll(), rsa ? QSsl::Rsa : QSsl::Ec, QSsl::Pem);
    // Unreadable PEM data gives null objects rather than an error.
    if (certificado->isNull() || chave->isNull()) {
        *erro = QStringLiteral("certificado inválido");
        return false;
    }
    return true;
}
