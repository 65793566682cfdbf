#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 detached signatures. The release process signs the package with
// a private key that never leaves it; Quorvin holds only the public key
// (PEM, "-----BEGIN PUBLIC KEY-----") and trusts no other signer.

// True when assinatura (the 64 raw bytes) was made over dados by the key.
// A key that is not an Ed25519 public key never verifies anything.
bool assinaturaValida(const QByteArray& dados, const QByteArray& assinatura, const QByteArray& chavePublicaPem);

// The file and its signature file, read whole (at most limiteBytes of file).
// False with the reason in *erro (Portuguese, for the user) otherwise.
bool arquivoAssinado(const QString& arquivo, const QString& arquivoAssinatura, const QByteArray& chavePublicaPem,
                     qint64 limiteBytes, QString* erro = nullptr);
