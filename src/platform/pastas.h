#pragma once

#include <QString>

// The one place that answers where Quorvin's files live.
//
// "The program's folder" is the executable's folder (a portable layout);
// when that is not writable (installed under /usr) the per-user data folder
// stands in. Paths are built with '/', never by hand elsewhere.
//
// Run from a build tree (a CMakeCache.txt in the executable's folder or
// above it) the program's files live in the per-user data folder as well:
// deleting or cleaning the build folder must not delete the user's database,
// settings, backups and WhatsApp Web login. The default settings snapshot is
// copied there once from beside the executable.
QString pastaPrograma();
// A file or folder name resolved inside the program's folder.
QString caminhoPrograma(const QString& nome);
// The executable's own folder, for what ships beside it (the browser
// runtime), never for the user's data.
QString pastaExecutavel();
QString caminhoExecutavel(const QString& nome);
// True when the folder is inside a CMake build tree.
bool emArvoreDeCompilacao(const QString& pasta);
// Folders of the user's lists, created at start under the working directory.
QString pastaDados();          // <cwd>/dados
QString pastaListas();         // <cwd>/dados/listas
QString pastaMensagens();      // <cwd>/dados/mensagens

// True when the executable was installed by the system's package (under
// /usr): the program's folder is then the user's data folder.
bool programaInstalado();
// A file the package delivers beside the program (<prefix>/share/quorvin).
QString arquivoPadraoInstalado(const QString& nome);
// Installed: copies the delivered default settings snapshot (config.db)
// into the program's folder when none is there yet.
void copiarPadroesInstalados();

// Tests point the program's folder (and the executable's) at a temporary
// folder.
void definirPastaPrograma(const QString& pasta);
