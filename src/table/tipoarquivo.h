#pragma once

#include <QString>

// A binary file read as text fills the table with noise, so it is
// recognised by its first bytes, whatever its name says. Returns the message
// that tells the user why the file is refused and how to bring the data in;
// empty when the file may be read as a list: text, or a workbook (.xlsx,
// .ods, .xls, see table/planilha.h), which the list loaders read as one.
QString recusaArquivoDeLista(const QString& caminho);
// The same for readers of text alone: workbooks are refused as well.
QString recusaArquivoDeTexto(const QString& caminho);
