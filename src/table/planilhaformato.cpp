/*
 * Turns the raw values of workbook cells into the text shown for them, in Brazilian style: decimal
 * comma, dd/MM/yyyy dates and Portuguese error names. A format code, or a built-in id mapped to
 * one, is first reduced by formatoDoCodigo to a FormatoNumero, and textoNumero then applies that
 * to each value. The number helpers work with a "." and leave the comma and the leading zeros to
 * acabar, which has to come last. ISO dates, ISO durations, error names and the cleaning of
 * control characters have functions of their own that need no format. Nothing is kept between
 * calls.
 */
#include "table/planilhaformato.h"

#include <QDate>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The cast matters: tolower is undefined for the negative values a plain char can have in UTF-8
// text.
char minuscula(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// The plain decimal digits of v rounded to 15 significant digits (what a
// spreadsheet keeps), with "." before the decimals, no exponent, no
// trailing zeros after the point.
std::string decimal15(double v)
{
    // Infinities and NaN have no digits to print and come out as "0".
    if (v == 0 || !std::isfinite(v))
        return "0";
    char buf[64];
    // One digit before the point and 14 after it make the 15. 1234.5 gives "1.23450000000000e+03",
    // from which the digits and the exponent 3 are taken apart.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string s(buf);
    const bool negativo = s[0] == '-';
    if (negativo)
        s.erase(0, 1);
    const size_t e = s.find('e');
    const int exp = std::atoi(s.c_str() + e + 1);
    std::string digitos;
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digitos.push_back(s[i]);
    std::string r;
    // The point falls after the last digit or beyond it, so zeros fill the gap: 1e20 has exponent
    // 20 and 15 digits, and gets 20 - 15 + 1 = 6 more zeros.
    if (exp >= int(digitos.size()) - 1) {
        r = digitos + std::string(size_t(exp - int(digitos.size()) + 1), '0');
    } else if (exp >= 0) {
        // With exponent 3 the first four digits are the integer part: "1234" and "50000000000",
        // trimmed below to "1234.5".
        r = digitos.substr(0, size_t(exp + 1)) + "." + digitos.substr(size_t(exp + 1));
    } else {
        // 0.00012 has exponent -4, so three zeros go between the point and the digits.
        r = "0." + std::string(size_t(-exp - 1), '0') + digitos;
    }
    // Only behind a point may zeros be dropped; those of a whole number such as 100 are part of
    // its value.
    if (r.find('.') != std::string::npos) {
        while (r.back() == '0')
            r.pop_back();
        if (r.back() == '.')
            r.pop_back();
    }
    return negativo && r != "0" ? "-" + r : r;
}

// v with exactly maxDec decimals, then trailing zeros dropped down to
// minDec; large values keep their 15 significant digits.
std::string decimalFixo(double v, int minDec, int maxDec)
{
    std::string r;
    // From 1e15 on, a value has more integer digits than the 15 kept, so decimals would mean
    // nothing.
    if (std::fabs(v) < 1e15) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*f", maxDec, v);
        r = buf;
    } else {
        r = decimal15(v);
    }
    size_t ponto = r.find('.');
    if (ponto == std::string::npos && minDec > 0) {
        r += '.';
        ponto = r.size() - 1;
    }
    if (ponto != std::string::npos) {
        // With minDec 1 and maxDec 2, 2.5 is printed as "2.50" and cut to "2.5". With minDec 0, 3
        // goes from "3.00" to "3.", and the point left alone is removed too.
        while (r.size() - ponto - 1 > size_t(minDec) && r.back() == '0')
            r.pop_back();
        if (r.back() == '.')
            r.pop_back();
    }
    // A small negative value can round to nothing: -0.2 without decimals prints as "-0".
    if (r == "-0")
        r = "0";
    return r;
}

// Zeros in front of the integer part up to n digits; "." becomes ",".
std::string acabar(std::string r, int zeros)
{
    // The sign stays in front of the zeros and does not count as a digit: "-5" with three zeros
    // becomes "-005".
    const bool negativo = !r.empty() && r[0] == '-';
    const size_t ini = negativo ? 1 : 0;
    size_t fimInteiro = r.find('.');
    if (fimInteiro == std::string::npos)
        fimInteiro = r.size();
    const int digitos = int(fimInteiro - ini);
    if (digitos < zeros)
        r.insert(ini, size_t(zeros - digitos), '0');
    for (char& c : r)
        if (c == '.')
            c = ',';
    return r;
}

// Pads to two digits at least; a larger number comes out whole, as the hours of a long duration
// need.
std::string doisDigitos(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Serial days count from the workbook's epoch, and the fraction is the time of day: 45000.75 is
// 15/03/2023 18:00. A serial outside the accepted range is shown as a plain number.
std::string textoData(double serial, const FormatoNumero& f, bool data1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return decimal15(serial);
    // Seconds rounded first: 0.99999 of a day is the next midnight.
    qint64 segundosTotais = qint64(std::llround(serial * 86400.0));
    qint64 dias = segundosTotais / 86400;
    const int seg = int(segundosTotais % 86400);
    std::string data;
    if (f.tipo != FormatoNumero::Hora) {
        QDate d;
        if (data1904) {
            d = QDate(1904, 1, 1).addDays(dias);
        } else if (dias == 60) {
            // The day Lotus 1-2-3 invented and Excel kept.
            data = "29/02/1900";
        } else {
            // The base moves by one day around the invented 29 February. Serial 59 counts from
            // 31/12/1899 and gives 28/02/1900; serial 61 counts from 30/12/1899 and gives
            // 01/03/1900.
            d = QDate(1899, 12, dias < 60 ? 31 : 30).addDays(dias);
        }
        if (data.empty())
            data = d.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    }
    if (f.tipo == FormatoNumero::Data)
        return data;
    // Without f.segundos the seconds are cut, not rounded: 10:20:59 shows as 10:20.
    std::string hora = doisDigitos(seg / 3600) + ":" + doisDigitos(seg / 60 % 60);
    if (f.segundos)
        hora += ":" + doisDigitos(seg % 60);
    return data.empty() ? hora : data + " " + hora;
}

// True for an optional minus followed by 1 to 300 digits and nothing else. Such a text can be
// shown as stored, without passing through a double.
bool inteiroSimples(std::string_view s)
{
    size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    if (i >= s.size() || s.size() - i > 300)
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

} // namespace

// Reduces the code to the lower-case characters that decide the format, then classifies them.
// "#,##0.00" gives one integer zero and exactly two decimals; the grouping comma is not kept.
FormatoNumero formatoDoCodigo(std::string_view codigo)
{
    FormatoNumero f;
    // The first section only: it formats the positive numbers and, without
    // a second one, all of them.
    std::string limpo;
    // Quoted text is left out, otherwise the letters of a literal such as "dias" would pass for
    // date letters.
    bool aspas = false;
    for (size_t i = 0; i < codigo.size(); ++i) {
        const char c = codigo[i];
        if (aspas) {
            aspas = c != '"';
            continue;
        }
        if (c == '"') {
            aspas = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // an escaped or padding character
        } else if (c == '[') {
            // Other brackets, such as colours and currency codes, are skipped whole. An unclosed
            // one ends the scan with what was gathered so far.
            const size_t fim = codigo.find(']', i);
            if (fim == std::string_view::npos)
                break;
            const std::string_view dentro = codigo.substr(i + 1, fim - i - 1);
            // [h], [mm], [ss]: elapsed time.
            if (!dentro.empty() && (minuscula(dentro[0]) == 'h' || minuscula(dentro[0]) == 'm' || minuscula(dentro[0]) == 's'))
                limpo += std::string(dentro);
            i = fim;
        } else if (c == ';') {
            break;
        } else {
            limpo.push_back(minuscula(c));
        }
    }
    if (limpo.find("general") != std::string::npos || limpo.find("geral") != std::string::npos)
        return f;
    if (limpo.find('@') != std::string::npos) {
        f.tipo = FormatoNumero::Texto;
        return f;
    }
    const bool data = limpo.find_first_of("dy") != std::string::npos;
    const bool hora = limpo.find_first_of("hs") != std::string::npos;
    // Dates are tested before digit placeholders because a time such as "ss.000" holds zeros too.
    // A lone "m" counts only when the code has no zero.
    if (data || hora || (limpo.find('m') != std::string::npos && limpo.find('0') == std::string::npos)) {
        f.tipo = data && hora ? FormatoNumero::DataHora : data ? FormatoNumero::Data : FormatoNumero::Hora;
        if (!data && !hora)
            f.tipo = FormatoNumero::Data; // "mmm" alone: a month name
        f.segundos = limpo.find('s') != std::string::npos;
        return f;
    }
    if (limpo.find('e') != std::string::npos && limpo.find_first_of("0#") != std::string::npos) {
        // Scientific notation: shown here with all its digits instead.
        return f;
    }
    if (limpo.find('%') != std::string::npos)
        f.tipo = FormatoNumero::Percentual;
    const size_t ponto = limpo.find('.');
    const std::string inteira = limpo.substr(0, ponto);
    for (char c : inteira)
        f.zerosInteiros += c == '0';
    // Starts from a fresh format, so a percent type set above is dropped as well.
    if (inteira.find_first_of("0#?") == std::string::npos && limpo.find_first_of("0#?") == std::string::npos)
        return FormatoNumero(); // no digit placeholder at all
    if (ponto != std::string::npos) {
        f.maxDecimais = 0;
        // A "0" is a decimal always shown, "#" and "?" only widen the maximum: "0.0#" gives
        // minDecimais 1 and maxDecimais 2.
        for (size_t i = ponto + 1; i < limpo.size(); ++i) {
            if (limpo[i] == '0')
                ++f.minDecimais;
            if (limpo[i] == '0' || limpo[i] == '#' || limpo[i] == '?')
                ++f.maxDecimais;
        }
    } else {
        // No point in the code means rounding to a whole number, unlike a negative maxDecimais,
        // with which textoNumero shows every digit.
        f.maxDecimais = 0;
    }
    return f;
}

// Ids go through formatoDoCodigo like written codes, so both kinds fill the same fields. Several
// ids share one layout, and an id without a case gets the default format.
FormatoNumero formatoEmbutido(int id)
{
    switch (id) {
    case 1: return formatoDoCodigo("0");
    case 2: return formatoDoCodigo("0.00");
    case 3: return formatoDoCodigo("#,##0");
    case 4: return formatoDoCodigo("#,##0.00");
    case 9: return formatoDoCodigo("0%");
    case 10: return formatoDoCodigo("0.00%");
    case 14: case 15: case 16: case 17:
        return formatoDoCodigo("dd/mm/yyyy");
    case 18: case 20: return formatoDoCodigo("hh:mm");
    case 19: case 21: case 45: case 46: case 47: return formatoDoCodigo("hh:mm:ss");
    case 22: return formatoDoCodigo("dd/mm/yyyy hh:mm");
    case 37: case 38: return formatoDoCodigo("#,##0");
    case 39: case 40: return formatoDoCodigo("#,##0.00");
    case 49: return formatoDoCodigo("@");
    default:
        // 27 to 36 and 50 to 58 are the East Asian dates.
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
            return formatoDoCodigo("dd/mm/yyyy");
        return FormatoNumero();
    }
}

std::string textoNumero(std::string_view valor, const FormatoNumero& f, bool data1904)
{
    // Long whole numbers keep their stored digits. Through decimal15, 12345678901234567 would
    // become 12345678901234600.
    if ((f.tipo == FormatoNumero::Geral || f.tipo == FormatoNumero::Texto) && inteiroSimples(valor)) {
        std::string r(valor);
        if (r == "-0")
            r = "0";
        return acabar(r, f.zerosInteiros);
    }
    const std::string s(valor);
    char* fim = nullptr;
    const double v = std::strtod(s.c_str(), &fim);
    // strtod must consume the whole text: "12abc" and the empty text are returned unchanged.
    if (fim == s.c_str() || *fim != '\0')
        return s; // not a number after all: the text as stored
    return textoNumero(v, f, data1904);
}

std::string textoNumero(double v, const FormatoNumero& f, bool data1904)
{
    switch (f.tipo) {
    case FormatoNumero::Data:
    case FormatoNumero::Hora:
    case FormatoNumero::DataHora:
        return textoData(v, f, data1904);
    case FormatoNumero::Percentual:
        // The factor comes before the rounding, so the decimals belong to the percentage: 0.125
        // with one decimal is "12,5%".
        return acabar(f.maxDecimais < 0 ? decimal15(v * 100) : decimalFixo(v * 100, f.minDecimais, f.maxDecimais),
                      f.zerosInteiros)
               + "%";
    default:
        break;
    }
    // The 15 digits hide binary residue: 0.1 + 0.2 shows as "0,3".
    if (f.maxDecimais < 0 || !std::isfinite(v))
        return acabar(decimal15(v), f.zerosInteiros);
    return acabar(decimalFixo(v, f.minDecimais, f.maxDecimais), f.zerosInteiros);
}

// "2024-03-05T14:30:00" becomes "05/03/2024 14:30:00". A text that does not start with such a date
// is returned as it came.
std::string textoDataIso(std::string_view iso)
{
    // Reads n digits at position de; the length is checked first, so no character past the end is
    // touched.
    auto num = [&](size_t de, size_t n, int& out) {
        if (de + n > iso.size())
            return false;
        out = 0;
        for (size_t i = de; i < de + n; ++i) {
            if (iso[i] < '0' || iso[i] > '9')
                return false;
            out = out * 10 + (iso[i] - '0');
        }
        return true;
    };
    int a, m, d;
    if (iso.size() < 10 || !num(0, 4, a) || iso[4] != '-' || !num(5, 2, m) || iso[7] != '-' || !num(8, 2, d))
        return std::string(iso);
    std::string r = doisDigitos(d) + "/" + doisDigitos(m) + "/" + std::to_string(a);
    int h, mi, s;
    // h, mi and s have no value until their num calls succeed, so the midnight test must stay
    // last. Midnight is left out, and whatever follows the seconds is ignored.
    if (iso.size() >= 19 && (iso[10] == 'T' || iso[10] == ' ') && num(11, 2, h) && num(14, 2, mi) && num(17, 2, s)
        && (h || mi || s))
        r += " " + doisDigitos(h) + ":" + doisDigitos(mi) + ":" + doisDigitos(s);
    return r;
}

// Days are folded into the hours: P1DT2H gives "26:00:00". Text that does not start with "P", or
// has an unexpected letter, is returned as it came.
std::string textoDuracaoIso(std::string_view iso)
{
    // PT10H20M00S, also with days (P1DT2H) and fractions of a second.
    if (iso.size() < 2 || iso[0] != 'P')
        return std::string(iso);
    long long horas = 0, minutos = 0;
    double segundos = 0;
    long long atual = 0;
    // escala is 0 in the whole part of a number; after the point it holds the weight of the next
    // digit.
    double fracao = 0, escala = 0;
    bool tempo = false;
    for (size_t i = 1; i < iso.size(); ++i) {
        const char c = iso[i];
        if (c >= '0' && c <= '9') {
            if (escala > 0) {
                fracao += (c - '0') * escala;
                escala /= 10;
            } else {
                // The cap keeps a long run of digits from overflowing here and in the
                // multiplications that follow.
                atual = std::min<long long>(atual * 10 + (c - '0'), 1000000000LL);
            }
        } else if (c == '.' || c == ',') {
            escala = 0.1;
        } else {
            // H, M and S count only after the "T". An M before it would mean months, which have no
            // fixed length, so the text is returned unchanged.
            if (c == 'T')
                tempo = true;
            else if (c == 'D')
                horas += atual * 24;
            else if (c == 'H' && tempo)
                horas += atual;
            else if (c == 'M' && tempo)
                minutos += atual;
            else if (c == 'S' && tempo)
                segundos += double(atual) + fracao;
            else
                return std::string(iso);
            atual = 0;
            fracao = 0;
            escala = 0;
        }
    }
    // Rounding before the split lets the seconds carry over: PT1M59.7S is 60 + 60 = 120 seconds,
    // shown as "00:02:00".
    const long long total = horas * 3600 + minutos * 60 + std::llround(segundos);
    return doisDigitos(int(std::min<long long>(total / 3600, 99999999))) + ":" + doisDigitos(int(total / 60 % 60)) + ":"
           + doisDigitos(int(total % 60));
}

// Names are compared exactly, and one not in the table is returned unchanged.
std::string textoErro(std::string_view erro)
{
    static const std::pair<std::string_view, const char*> nomes[] = {
        {"#N/A", "#N/D"},         {"#VALUE!", "#VALOR!"}, {"#NAME?", "#NOME?"},
        {"#NUM!", "#NÚM!"},       {"#NULL!", "#NULO!"},   {"#DIV/0!", "#DIV/0!"},
        {"#REF!", "#REF!"},       {"#GETTING_DATA", "#OBTENDO_DADOS"},
        {"#SPILL!", "#DESPEJAR!"}, {"#CALC!", "#CALC!"},
    };
    for (const auto& [en, pt] : nomes)
        if (erro == en)
            return pt;
    return std::string(erro);
}

// Leaves no tab or line break in a cell, since planilhaComoTexto uses them to separate cells and
// rows. "a\r\nb\tc" becomes "a b c", with a single space for the CR LF pair.
void limparCelula(std::string& texto)
{
    // Works in place: j never passes i, so no character is overwritten before it is read.
    size_t j = 0;
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r') {
            texto[j++] = ' ';
            if (i + 1 < texto.size() && texto[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            // The cast keeps UTF-8 bytes from 0x80 up, which a signed char would hold as negative
            // values below 0x20.
            texto[j++] = ' ';
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            continue;
        } else if (c == '\t') {
            texto[j++] = ' ';
        } else {
            texto[j++] = c;
        }
    }
    texto.resize(j);
}
