#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

class TForm1;

// The update check's place in the start-up: the minimum-build timer with
// the data module, the notice on the main window's first show, the notes
// window, the update window behind "Tem atualização!!".
void iniciarModuloAtualizacao();
void ligarAtualizacaoAJanelaPrincipal(TForm1& principal);
void criarJanelaNotas();
void criarJanelaAtualizacao(TForm1& principal);

// WhatsApp Web's markers from the update server: a file signed with the
// release key whose version is above the set in use replaces it. Returns
// the version installed, or 0 when nothing changed (bad signature,
// malformed file, not newer, not written).
qint64 instalarMarcadoresOnline(const QByteArray& texto, const QByteArray& assinatura);
// Asks the server after the start-up; atualizados runs when a newer file
// was installed. No answer, or a file refused, changes nothing silently.
void atualizarMarcadoresOnline(std::function<void(qint64 versao)> atualizados);
