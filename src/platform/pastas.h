#pragma once

#include <QString>

// The one place that answers where Quorvin's files live.
//
// "The program's folder" is the executable's folder (a portable layout);
// when that is not writable (installed under /usr) the per-user data folder
// stands in. Paths are built with '/', never by hand elsewhere.
QString pastaPrograma();
// A file or folder name resolved inside the program's folder.
QString caminhoPrograma(const QString& nome);
// Folders of the user's lists, created at start under the working directory.
QString pastaDados();          // <cwd>/dados
QString pastaListas();         // <cwd>/dados/listas
QString pastaMensagens();      // <cwd>/dados/mensagens

// Tests point the program's folder at a temporary folder.
void definirPastaPrograma(const QString& pasta);
