#pragma once

#include <QString>

// Lists are text. A spreadsheet (.xlsx, .ods: ZIP archives; .xls: an OLE
// compound file) or any other binary file read as text fills the table with
// noise, so it is recognised by its first bytes, whatever its name says.
// Returns the message that tells the user why the file is refused and how
// to bring the data in; empty when the file may be read as a list.
QString recusaArquivoDeLista(const QString& caminho);
