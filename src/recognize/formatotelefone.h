#pragma once

#include <QString>
#include <QStringView>

// The layout of a phone number by its digit count, shared by the recognizer
// and the phone column tools:
//   12-14 digits  +CC then the rest, 10-11 digits  (AA) then the rest,
//   9 digits      NNNNN-NNNN,        8 digits      NNNN-NNNN,
// with one leading 0 after the country code (or at the start) dropped.

// The text without "(", ")", "+", "-", "." and blanks, trimmed.
QString semSinaisDeTelefone(QStringView texto);
// Lays out what semSinaisDeTelefone left; empty when the count fits no shape.
QString formatarDigitosTelefone(QStringView digitos);
// True when a formatted number with an area code has a local part that
// begins with 0 (its first " 0" is the fifth character).
bool localComecaComZero(QStringView formatado);
