#pragma once

#include <string>
#include <string_view>

// How a workbook's number shows to a person, shared by the readers. Numbers
// never show an exponent nor a thousands separator (a phone number stored
// as a number is its digits); the decimal separator is the comma.
struct FormatoNumero {
    enum Tipo { Geral, Data, Hora, DataHora, Percentual, Texto };
    Tipo tipo = Geral;
    int zerosInteiros = 0; // "00000": at least five digits before the comma
    int minDecimais = 0;   // "0.00": two decimals, "0.##": up to two
    int maxDecimais = -1;  // -1: as many as the value has (15 digits at most)
    bool segundos = false; // a time with seconds
};

// Reads an Excel number format code ("00000", "dd/mm/yyyy", "0.00%", ...).
FormatoNumero formatoDoCodigo(std::string_view codigo);
// The formats Excel numbers without writing them into the file.
FormatoNumero formatoEmbutido(int id);

// The value text as a person sees it. The text form of the stored value
// is used as such when it is a plain integer (all its digits kept, even
// past what a double holds).
std::string textoNumero(std::string_view valor, const FormatoNumero& formato, bool data1904);
std::string textoNumero(double valor, const FormatoNumero& formato, bool data1904);

// A date (and time) written as ISO 8601 ("2024-03-05", "2024-03-05T10:20:00")
// shown as dd/mm/aaaa [hh:mm:ss]; the text unchanged when it is not one.
std::string textoDataIso(std::string_view iso);
// An ISO 8601 duration ("PT10H20M00S") as hh:mm:ss.
std::string textoDuracaoIso(std::string_view iso);

// An error value ("#N/A") under the name the Portuguese spreadsheet
// programs show ("#N/D").
std::string textoErro(std::string_view erro);

inline const char* textoBooleano(bool v) { return v ? "VERDADEIRO" : "FALSO"; }

// Line breaks inside a cell become one blank each, as the export writes
// them, so the list stays one line per row; other control characters go.
void limparCelula(std::string& texto);
