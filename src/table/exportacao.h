#pragma once

#include "table/grade.h"

#include <QByteArray>
#include <QString>

class Progresso;

// The export window's files, built from a grid in one pass, titles first.
//
// Text and HTML are written in Windows-1252 when every character of the
// table has a place in it (what spreadsheet programs on Portuguese systems
// read without asking), otherwise in UTF-8 with a byte-order mark: no
// character is ever replaced. Progress: "Preparando dados..." with the
// totals, stepped every kPassoProgresso rows; a cancel ends the build and
// the result is false.
enum class CodificacaoExportacao { Windows1252, Utf8ComBom };

struct ArquivoExportacao {
    QByteArray bytes;
    CodificacaoExportacao codificacao = CodificacaoExportacao::Windows1252;
};

constexpr int kPassoProgresso = 100;

// One line per row, the cells joined by ";", CR LF after every line; line
// breaks inside a cell are removed, nothing is quoted.
bool montarTexto(const Grade& grid, Progresso& progresso, ArquivoExportacao* saida);
// An HTML table with one row per grid row (cells, not header cells), the
// texts escaped and the encoding declared, CR LF after every line.
bool montarHtml(const Grade& grid, Progresso& progresso, ArquivoExportacao* saida);
// The listing "Exibir como texto" shows and copies: cells joined by a tab,
// a line break inside a cell also a tab, one line per row.
bool montarTabulado(const Grade& grid, Progresso& progresso, QString* saida);

// Writes the bytes through QSaveFile; false with the reason in *erro.
bool gravarArquivo(const QString& arquivo, const QByteArray& bytes, QString* erro);

// Windows-1252 byte of a character, or -1 when it has none.
int unicodeParaCp1252(char32_t c);
