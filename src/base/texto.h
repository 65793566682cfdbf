#pragma once

#include <QByteArray>
#include <QCollator>
#include <QString>

#include <string>
#include <string_view>

// Text rules shared by every table operation: one helper per rule.

// Removes every character up to U+0020 at both ends (tabs, line breaks and
// other control characters too; QString::trimmed keeps some of those).
QString aparar(const QString& s);
QStringView aparar(QStringView s);

// Full lower-casing for Portuguese (accented capitals fold: Ú -> ú).
QString minusculas(const QString& s);

// The same two rules on UTF-8 text (the grid's own storage): trimming
// bytes is exact there, and ASCII lower-cases without a round trip.
std::string_view apararUtf8(std::string_view s);
void minusculasUtf8(std::string_view s, std::string& out);

// The pt-BR collation, case-insensitive, used for look-ups, duplicates and
// sorting. One instance per thread; copying is cheap.
const QCollator& colacao();
int compararIgnorandoCaixa(const QString& a, const QString& b);

// Counts in progress legends: grouped with the locale's separator, no
// decimals, and 0 shown as nothing ("#,##").
QString formatarContagem(qint64 n);

// Decodes a text file's bytes: a byte-order mark decides UTF-8, UTF-16 LE or
// BE; without one, valid UTF-8 is UTF-8 and anything else Windows-1252.
enum class Codificacao { Utf8, Utf16LE, Utf16BE, Windows1252 };
Codificacao detectarCodificacao(const QByteArray& bytes, int* tamanhoBom = nullptr);
QString decodificarTexto(const QByteArray& bytes);
bool utf8Valido(const char* p, qsizetype n);
// Windows-1252 byte to Unicode (the undefined bytes map to themselves).
char16_t cp1252ParaUnicode(unsigned char c);
