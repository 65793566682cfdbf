/*
 * Trims, lower-cases, collates, counts and decodes text under one set of rules. The trimming and
 * lower-casing rules exist twice, for QString and for raw UTF-8, and both forms must agree.
 * Decoding runs in steps: detectarCodificacao looks for a byte-order mark, falls back on
 * utf8Valido, and decodificarTexto converts what follows the mark.
 */
#include "base/texto.h"

#include <QLocale>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The result points into the caller's text and must not outlive it. For a text of blanks only, ini
// reaches fim and the view is empty.
QStringView aparar(QStringView s)
{
    qsizetype ini = 0;
    qsizetype fim = s.size();
    while (ini < fim && s[ini].unicode() <= 0x20)
        ++ini;
    while (fim > ini && s[fim - 1].unicode() <= 0x20)
        --fim;
    return s.mid(ini, fim - ini);
}

QString aparar(const QString& s)
{
    const QStringView v = aparar(QStringView(s));
    // Equal sizes mean nothing was trimmed, so the shared QString is returned without copying its
    // characters.
    if (v.size() == s.size())
        return s;
    return v.toString();
}

QString minusculas(const QString& s) { return s.toLower(); }

std::string_view apararUtf8(std::string_view s)
{
    // Multi-byte UTF-8 units are all >= 0x80, so trimming bytes is exact.
    size_t ini = 0, fim = s.size();
    while (ini < fim && static_cast<unsigned char>(s[ini]) <= 0x20)
        ++ini;
    while (fim > ini && static_cast<unsigned char>(s[fim - 1]) <= 0x20)
        --fim;
    return s.substr(ini, fim - ini);
}

void minusculasUtf8(std::string_view s, std::string& out)
{
    // ASCII and the Latin-1 letters (U+0080..U+00FF, two bytes C2/C3 xx)
    // fold here, as QString::toLower folds them: only À..Þ but × move, by
    // 0x20. Any other character, or a broken sequence, takes the full
    // Unicode rules over the whole text.
    out.resize(s.size());
    char* d = out.data();
    const auto* u = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = u[i];
        if (c < 0x80) {
            d[i] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            continue;
        }
        if ((c == 0xC2 || c == 0xC3) && i + 1 < n && (u[i + 1] & 0xC0) == 0x80) {
            const unsigned char c2 = u[i + 1];
            d[i] = char(c);
            // The second byte alone carries the case: É is C3 89 and becomes C3 A9, which is é.
            // 0x97 is the × sign, and ß (9F) lies past the limit.
            d[i + 1] = char(c == 0xC3 && c2 <= 0x9E && c2 != 0x97 ? c2 + 0x20 : c2);
            ++i;
            continue;
        }
        // Starts again from the whole of s and replaces what was already written to out, whose
        // length may then differ from that of s.
        out = minusculas(QString::fromUtf8(s.data(), qsizetype(n))).toStdString();
        return;
    }
}

const QCollator& colacao()
{
    // Built once per thread on first use, so look-ups pay for the set-up once and threads share no
    // collator.
    thread_local const QCollator c = [] {
        QCollator col(QLocale(QLocale::Portuguese, QLocale::Brazil));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare as characters, so "10" sorts before "9".
        col.setNumericMode(false);
        col.setIgnorePunctuation(false);
        return col;
    }();
    return c;
}

int compararIgnorandoCaixa(const QString& a, const QString& b) { return colacao().compare(a, b); }

QString formatarContagem(qint64 n)
{
    // Zero gives an empty text; 1234567 gives "1.234.567".
    if (n == 0)
        return QString();
    static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    return ptBR.toString(n);
}

bool utf8Valido(const char* p, qsizetype n)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Plain ASCII sixteen bytes at a time; jump straight to the first
        // byte that is not.
        if (i + 16 <= n) {
            // One bit per byte, set when the byte is 0x80 or above. The load accepts any
            // alignment, and the test above keeps it within the n bytes.
            const int alto = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            if (alto == 0) {
                i += 16;
                continue;
            }
            // The lowest set bit is the offset of the first non-ASCII byte; alto is not zero here,
            // as the count requires.
            i += __builtin_ctz(unsigned(alto));
        }
#endif
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only encode ASCII in an overlong form; they
        // end in the final else.
        if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || (s[i + 1] & 0xC0) != 0x80)
                return false;
            i += 2;
            continue;
        }
        int extra;
        quint32 cp;
        if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC. A
        // sequence cut off by the end of the data fails.
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Well-formed bytes can still be invalid: overlong forms (E0 80 80 gives 0), surrogates
        // (ED A0 80 gives 0xD800) and values past the last code point (F4 90 80 80 gives
        // 0x110000).
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

Codificacao detectarCodificacao(const QByteArray& bytes, int* tamanhoBom)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    int bom = 0;
    Codificacao c;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        bom = 3;
        c = Codificacao::Utf8;
    } else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        bom = 2;
        c = Codificacao::Utf16LE;
    } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        bom = 2;
        c = Codificacao::Utf16BE;
    } else {
        // Empty input and plain ASCII pass the check and count as UTF-8; a single invalid sequence
        // makes the whole text Windows-1252.
        c = utf8Valido(bytes.constData(), n) ? Codificacao::Utf8 : Codificacao::Windows1252;
    }
    if (tamanhoBom)
        *tamanhoBom = bom;
    return c;
}

char16_t cp1252ParaUnicode(unsigned char c)
{
    static const char16_t alto[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only 0x80 to 0x9F differ from Unicode: 0x80 becomes 0x20AC, while 0xE9 stays 0x00E9.
    if (c >= 0x80 && c < 0xA0)
        return alto[c - 0x80];
    return c;
}

QString decodificarTexto(const QByteArray& bytes)
{
    int bom = 0;
    const Codificacao c = detectarCodificacao(bytes, &bom);
    // Skips the mark, so it does not appear as a character in the result.
    const char* p = bytes.constData() + bom;
    const qsizetype n = bytes.size() - bom;
    switch (c) {
    case Codificacao::Utf8:
        return QString::fromUtf8(p, n);
    case Codificacao::Utf16LE:
    case Codificacao::Utf16BE: {
        // Two bytes make one unit, so an odd last byte is dropped. The loop fills every unit,
        // which the uninitialized string relies on.
        QString s(n / 2, Qt::Uninitialized);
        auto* d = reinterpret_cast<char16_t*>(s.data());
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        const bool le = c == Codificacao::Utf16LE;
        // Built byte by byte, so neither the machine's byte order nor the alignment of p matters:
        // 41 00 in LE and 00 41 in BE both give 0x0041.
        for (qsizetype i = 0; i < n / 2; ++i)
            d[i] = le ? char16_t(u[2 * i] | (u[2 * i + 1] << 8)) : char16_t((u[2 * i] << 8) | u[2 * i + 1]);
        return s;
    }
    case Codificacao::Windows1252: {
        QString s(n, Qt::Uninitialized);
        auto* d = reinterpret_cast<char16_t*>(s.data());
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        for (qsizetype i = 0; i < n; ++i)
            d[i] = cp1252ParaUnicode(u[i]);
        return s;
    }
    }
    return QString();
}
