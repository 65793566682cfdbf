#pragma once

#include <QString>

// Whole numbers as the command language reads them: leading blanks and a
// sign are accepted, trailing characters (blanks too) are not; "$1F" and
// "0x1F" are hexadecimal. Out of the 32-bit range fails.
bool lerInteiro(const QString& texto, int* valor);
// As lerInteiro, raising ErroConversao for a text that is not one.
int strToInt(const QString& texto);
