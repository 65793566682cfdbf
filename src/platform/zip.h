#pragma once

#include <QString>

// The most an archive may unpack to unless the caller says otherwise: the
// browser runtime is a few hundred megabytes.
constexpr qint64 kLimiteZipPadrao = qint64(4) << 30;

// Unpacks every entry of a zip archive into a folder, keeping the archive's
// sub-folders. Every name is checked before anything is written, and the
// whole call fails when one is refused: names that would land outside the
// folder (absolute, "..", a drive letter), paths that cross a symbolic link
// already in the folder or end on one, a file where a folder must be (or
// the other way round), and archives that declare more than limiteBytes in
// all. Writing never follows a link, and an entry that hands out more bytes
// than it declares fails as corrupt. On failure *erro (when given) says why.
bool extrairZip(const QString& arquivo, const QString& pastaDestino, QString* erro = nullptr,
                qint64 limiteBytes = kLimiteZipPadrao);
