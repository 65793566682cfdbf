/*
 * Parses a whole number in one left-to-right pass: blanks, sign, base prefix, then digits.
 * strToInt turns a failed parse into ErroConversao.
 */
#include "base/inteiro.h"

#include "base/erroconversao.h"

#include <limits>

bool lerInteiro(const QString& texto, int* valor)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && texto[i].unicode() <= 0x20)
        ++i;
    bool negativo = false;
    if (i < n && (texto[i] == u'-' || texto[i] == u'+')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && texto[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && texto[i] == u'0' && (texto[i + 1] == u'x' || texto[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Nothing is left after the sign or prefix: an empty text, "-", "$" and "0x" all fail here.
    if (i >= n)
        return false;
    qint64 acumulado = 0;
    for (; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return false;
        acumulado = acumulado * base + d;
        // Checked at each digit so the 64-bit sum cannot overflow. The extra 1 admits 2147483648,
        // which is valid only when negated; the range check after the sign rejects it for a
        // positive number.
        if (acumulado > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negativo)
        acumulado = -acumulado;
    if (acumulado > std::numeric_limits<int>::max() || acumulado < std::numeric_limits<int>::min())
        return false;
    // Written on success only, so a failed parse leaves the caller's variable as it was.
    if (valor)
        *valor = int(acumulado);
    return true;
}

int strToInt(const QString& texto)
{
    int v = 0;
    if (!lerInteiro(texto, &v))
        throw ErroConversao(texto);
    return v;
}
