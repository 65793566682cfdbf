#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away Ed25519 key pair made by the release script, for tests that
// sign what the program checks (the program trusts it through
// servidor::definirChavePublica).
class ChavesTeste {
public:
    // Makes the pair; false with *erro when the script failed.
    bool criar(QString* erro);
    const QByteArray& publica() const { return m_publica; }
    // The 64-byte detached signature of dados; empty on failure.
    QByteArray assinar(const QByteArray& dados);

private:
    QTemporaryDir m_pasta;
    QByteArray m_publica;
};
