#pragma once

#include <QString>

class CLNegGrid;
class Grade;

// Brazilian phone numbers as the number tools see them, counted in digits:
// 8 (or 9 for mobiles with the leading 9) local digits, 10 or 11 with the
// area code, 12 or 13 with the country code 55. An 8-digit local number that
// begins with 6 to 9 is a mobile number without its ninth digit.

// The characters 0 to 9 of the text, in order.
QString GetNumbersFromString(const QString& texto);
// The digits, with a 9 inserted into a mobile number that lacks it.
QString TelefoneAdd9(const QString& telefone);
// The digits, with the ninth digit of a mobile number removed.
QString TelefoneRemove9(const QString& telefone);
// The digits with the country code padrao in front (unless they begin with
// it); a text holding "+" comes back unchanged.
QString TelefoneAddCodPais(const QString& telefone, const QString& padrao);
// The digits laid into the X (or x) places of the mask; digits beyond them
// go at the end, places left over vanish. A text without digits comes back
// unchanged, so blank cells stay blank.
QString TelefoneMascara(const QString& numero, const QString& mascara);
// The number as +55 (11) 98765-4321, (11) 98765-4321, 98765-4321 or their
// 8-digit forms; empty when the text does not look like one phone number.
QString verificarTelefone(const QString& telefone);
// True when every character is a digit, a blank, "(", ")", "+", "-" or ".".
bool EhNumeroTelefone(const QString& valor);

// The phone column: the column titled "whatsapp", else the one the user picks
// in the column chooser (which then takes that title); -1 after telling the
// user when there is none.
int getColunaWhatsapp(Grade& grid, CLNegGrid& negGrid);

// The column tools of the contact manager: each rewrites the phone cell of
// every row of the current selection (top to bottom, whichever columns are
// selected) under the progress dialog, and stops at its cancel flag.
void deixarSoNumeros(Grade& grid, CLNegGrid& negGrid);
void formatarNumero(Grade& grid, CLNegGrid& negGrid);
void mascaraPersonalizada(Grade& grid, CLNegGrid& negGrid);
void adicionarCodigo55(Grade& grid, CLNegGrid& negGrid);
void adicionarCodPais(Grade& grid, CLNegGrid& negGrid);
void adicionarDigito9(Grade& grid, CLNegGrid& negGrid);
void removerDigito9(Grade& grid, CLNegGrid& negGrid);
