#pragma once

#include <QString>

// Unpacks every entry of a zip archive into a folder, keeping the archive's
// sub-folders. An entry whose name would land outside the folder (absolute,
// "..", a drive letter) is refused and makes the whole call fail before
// anything is written; so does any read or write error. On failure *erro
// (when given) says why.
bool extrairZip(const QString& arquivo, const QString& pastaDestino, QString* erro = nullptr);
