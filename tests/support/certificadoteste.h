#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A self-signed certificate for a local test server, made by openssl in
// pasta (valid two days): an RSA key when rsa, else an EC P-256 one. False
// with the reason in *erro.
bool criarCertificadoTeste(const QString& pasta, bool rsa, const QString& nomeComum, const QString& nomesAlternativos,
                           QSslCertificate* certificado, QSslKey* chave, QString* erro);
