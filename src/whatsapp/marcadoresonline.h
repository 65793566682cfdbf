#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

// WhatsApp Web's markers from the update server: a file signed with the
// release key whose version is above the set in use replaces it. Returns
// the version installed, or 0 when nothing changed (bad signature,
// malformed file, not newer, not written).
qint64 instalarMarcadoresOnline(const QByteArray& texto, const QByteArray& assinatura);
// Asks the server after the start-up; atualizados runs when a newer file
// was installed. No answer, or a file refused, changes nothing silently.
void atualizarMarcadoresOnline(std::function<void(qint64 versao)> atualizados);
