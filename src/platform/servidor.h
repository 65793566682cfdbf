#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Quorvin's own server and the trust in what it sends. All three are
// settings of the build (CMake cache variables QUORVIN_SERVIDOR,
// QUORVIN_SUPORTE and QUORVIN_CHAVE_ATUALIZACAO).
namespace servidor {

// The server's address, https only: the build's, or QUORVIN_SERVIDOR from
// the environment (tests point it at a local server). An address that is
// not https yields an empty URL, and nothing is asked.
QUrl base();
// base() with the path ("/quorvin/download/buildatual.txt"); empty when
// base() is.
QUrl endereco(const QString& caminho);
// The support chat's address, opened by "Falar com o suporte".
QString enderecoSuporte();

// The Ed25519 public key (PEM) that signs update packages, compiled in.
QByteArray chavePublica();
// Test hook: another key (the tests sign with their own); empty restores
// the compiled-in one.
void definirChavePublica(const QByteArray& pem);

} // namespace servidor
