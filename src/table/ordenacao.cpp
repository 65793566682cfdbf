#include "table/ordenacao.h"

#include "base/paralelo.h"
#include "base/texto.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {

// A character outside ASCII and the accented letters: its byte code in a
// key, one byte (lead 0) or two (lead, trail); kSemCodigo when it has no
// byte key, kIgnorado when the collator ignores it.
constexpr quint16 kSemCodigo = 0;
constexpr quint16 kIgnorado = 0xFFFF;

// The ranges of characters that real lists carry besides letters: Latin-1
// signs, general punctuation (curly quotes, dashes), currency, arrows and
// symbols, dingbats, variation selectors and emoji.
constexpr std::array<std::pair<char32_t, char32_t>, 8> kFaixas{{{0x00A0, 0x0100},
                                                               {0x2000, 0x2070},
                                                               {0x20A0, 0x20C0},
                                                               {0x2100, 0x2C00},
                                                               {0x3030, 0x3040},
                                                               {0xFE00, 0xFE10},
                                                               {0x1F000, 0x1FB00},
                                                               {0xE0000, 0xE0080}}};

struct Tabelas {
    // Byte code of each ASCII character (0 = ignored by the collator).
    std::array<unsigned char, 128> primaria{};
    // For U+00C0..U+00FF: the base letter and the rank of its accent
    // (0 = not a letter with one accent).
    std::array<unsigned char, 64> base{};
    std::array<unsigned char, 64> acento{};
    // One entry per character of each range of kFaixas.
    std::array<std::vector<quint16>, kFaixas.size()> outros;

    quint16 codigo(char32_t c) const
    {
        for (size_t f = 0; f < kFaixas.size(); ++f)
            if (c >= kFaixas[f].first && c < kFaixas[f].second)
                return outros[f][c - kFaixas[f].first];
        return kSemCodigo;
    }
};

// Ranks of items the collator orders; equal items share a rank. First
// rank given is `primeiro`.
template <typename T>
std::vector<int> ranquear(const std::vector<T>& itens, int primeiro)
{
    std::vector<int> ordem(itens.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = int(i);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return colacao().compare(itens[size_t(a)], itens[size_t(b)]) < 0; });
    std::vector<int> rank(itens.size());
    int atual = primeiro - 1;
    for (size_t k = 0; k < ordem.size(); ++k) {
        if (k == 0 || colacao().compare(itens[size_t(ordem[k - 1])], itens[size_t(ordem[k])]) != 0)
            ++atual;
        rank[size_t(ordem[k])] = atual;
    }
    return rank;
}

QString textoDe(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

Tabelas calcularTabelas()
{
    // Everything is asked of the collator itself, so the keys follow it.
    Tabelas t;
    // Compared inside a text: the collator answers an empty side without
    // looking at the other one.
    auto ignorado = [](const QString& s) { return colacao().compare(QStringLiteral("a") + s, QStringLiteral("a")) == 0; };
    std::vector<QString> itens;
    std::vector<char32_t> codigos;
    for (char32_t c = 0; c < 128; ++c) {
        if (ignorado(textoDe(c)))
            continue;
        itens.push_back(textoDe(c));
        codigos.push_back(c);
    }
    const size_t ascii = itens.size();
    for (size_t f = 0; f < kFaixas.size(); ++f) {
        t.outros[f].assign(kFaixas[f].second - kFaixas[f].first, kSemCodigo);
        for (char32_t c = kFaixas[f].first; c < kFaixas[f].second; ++c) {
            const QChar::Category cat = QChar::category(c);
            if (cat == QChar::Other_NotAssigned || cat == QChar::Other_PrivateUse)
                continue;
            // The accented letters have keys of their own (base and accent).
            if (c >= 0xC0 && c <= 0xFF && QChar::decompositionTag(c) == QChar::Canonical)
                continue;
            const QString s = textoDe(c);
            if (ignorado(s)) {
                t.outros[f][c - kFaixas[f].first] = kIgnorado;
                continue;
            }
            itens.push_back(s);
            codigos.push_back(c);
        }
    }
    const std::vector<int> rank = ranquear(itens, 0);
    std::vector<int> ordem(itens.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = int(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });

    // A character equal to an ASCII one is that character. Any other must
    // order like one unit whatever follows it: a character that stands for
    // several (an ellipsis for three dots, ß for "ss") or adds a weight of
    // its own to a letter (ø) starts like its neighbour in the collator's
    // order and is told apart only by what follows. Such a pair is refused
    // both ways, which costs at most speed.
    const QString menor = itens[size_t(ordem.front())], maior = itens[size_t(ordem.back())];
    auto empataNoInicio = [&](const QString& a, const QString& b) {
        const int r1 = colacao().compare(a + menor, b + maior);
        const int r2 = colacao().compare(a + maior, b + menor);
        return (r1 < 0) != (r2 < 0) || r1 == 0 || r2 == 0;
    };
    std::vector<char> aceito(itens.size(), 1);
    std::vector<std::pair<size_t, size_t>> grupos; // [first, last) in rank order
    for (size_t k = 0; k < ordem.size();) {
        size_t fim = k + 1;
        while (fim < ordem.size() && rank[size_t(ordem[fim])] == rank[size_t(ordem[k])])
            ++fim;
        grupos.emplace_back(k, fim);
        k = fim;
    }
    for (size_t g = 0; g < grupos.size(); ++g) {
        const auto [ini, fim] = grupos[g];
        bool temAscii = false;
        for (size_t j = ini; j < fim; ++j)
            temAscii |= size_t(ordem[j]) < ascii;
        if (temAscii)
            continue;
        const QString& c = itens[size_t(ordem[ini])];
        const bool unidade = (g == 0 || !empataNoInicio(c, itens[size_t(ordem[grupos[g - 1].first])]))
            && (g + 1 == grupos.size() || !empataNoInicio(c, itens[size_t(ordem[grupos[g + 1].first])]));
        if (!unidade)
            for (size_t j = ini; j < fim; ++j)
                aceito[size_t(ordem[j])] = 0;
    }

    // Codes in rank order. A rank holding an ASCII character takes one byte
    // (those of the other characters equal to it too); a run of ranks of
    // other characters shares a lead byte and takes one trail byte each.
    // Byte 0 is left free (a key's zero byte separates the accents part)
    // and so is 1.
    int proximo = 2, lider = -1, cauda = 0;
    for (size_t k = 0; k < ordem.size();) {
        size_t fim = k;
        bool temAscii = false;
        while (fim < ordem.size() && rank[size_t(ordem[fim])] == rank[size_t(ordem[k])]) {
            temAscii |= size_t(ordem[fim]) < ascii;
            ++fim;
        }
        quint16 codigo = kSemCodigo;
        if (temAscii) {
            if (proximo <= 0xFF)
                codigo = quint16(proximo++);
            lider = -1;
        } else {
            if (lider < 0 || cauda == 0xFF) {
                lider = proximo <= 0xFF ? proximo++ : -1;
                cauda = 0;
            }
            if (lider >= 0)
                codigo = quint16((lider << 8) | ++cauda);
        }
        if (codigo == kSemCodigo && temAscii)
            return Tabelas{}; // more ranks than bytes: never the case, but keys must not lie
        for (size_t j = k; j < fim; ++j) {
            const size_t i = size_t(ordem[j]);
            const char32_t c = codigos[i];
            if (i < ascii) {
                t.primaria[c] = static_cast<unsigned char>(codigo);
                continue;
            }
            for (size_t f = 0; f < kFaixas.size(); ++f)
                if (c >= kFaixas[f].first && c < kFaixas[f].second)
                    t.outros[f][c - kFaixas[f].first] = aceito[i] ? codigo : kSemCodigo;
        }
        k = fim;
    }

    std::vector<char16_t> marcas;
    std::array<char16_t, 64> marcaDe{};
    for (int c = 0xC0; c <= 0xFF; ++c) {
        const QChar ch{char16_t(c)};
        const QString d = ch.decomposition();
        if (ch.decompositionTag() != QChar::Canonical || d.size() != 2 || d[0].unicode() >= 0x80
            || d[1].unicode() < 0x300 || d[1].unicode() > 0x36F || !t.primaria[d[0].unicode()])
            continue;
        t.base[size_t(c - 0xC0)] = static_cast<unsigned char>(d[0].unicode());
        marcaDe[size_t(c - 0xC0)] = d[1].unicode();
        if (std::find(marcas.begin(), marcas.end(), d[1].unicode()) == marcas.end())
            marcas.push_back(d[1].unicode());
    }
    // Accents ranked after "no accent" (1), in the collator's order.
    std::vector<QString> comMarca;
    for (char16_t m : marcas)
        comMarca.push_back(QStringLiteral("a") + QChar(m));
    const std::vector<int> rankMarca = ranquear(comMarca, 2);
    for (int i = 0; i < 64; ++i) {
        if (!t.base[size_t(i)])
            continue;
        const auto it = std::find(marcas.begin(), marcas.end(), marcaDe[size_t(i)]);
        t.acento[size_t(i)] = static_cast<unsigned char>(rankMarca[size_t(it - marcas.begin())]);
    }
    return t;
}

const Tabelas& tabelas()
{
    static const Tabelas t = calcularTabelas();
    return t;
}

// ICU's collator set up as QCollator sets up colacao()'s: the locale's
// rules, normalization on, secondary strength for a case-insensitive
// collator, no numeric mode, punctuation not ignorable. Its keys are then
// the ones QCollator::sortKey gives, without going through QString and a
// key object per text. One per thread: the sort keys are built in parallel.
struct ColadorIcu {
    UCollator* c = nullptr;
    ColadorIcu()
    {
        UErrorCode e = U_ZERO_ERROR;
        c = ucol_open("pt_BR", &e);
        if (U_FAILURE(e)) {
            c = nullptr;
            return;
        }
        ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &e);
        ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &e);
        ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &e);
        ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &e);
        if (U_FAILURE(e)) {
            ucol_close(c);
            c = nullptr;
        }
    }
    ~ColadorIcu()
    {
        if (c)
            ucol_close(c);
    }
    ColadorIcu(const ColadorIcu&) = delete;
    ColadorIcu& operator=(const ColadorIcu&) = delete;
};

} // namespace

void ChavesOrdenacao::chaveColador(std::string_view texto, std::string& out)
{
    if (texto.empty())
        return;
    thread_local ColadorIcu colador;
    thread_local std::vector<UChar> utf16;
    // Valid UTF-8 (every cell read from a file) straight to UTF-16; anything
    // else through QString, which replaces bad bytes as the collator's
    // callers would see them.
    if (utf16.size() < texto.size() + 1)
        utf16.resize(texto.size() + 1);
    int32_t len = 0;
    UErrorCode e = U_ZERO_ERROR;
    u_strFromUTF8(utf16.data(), int32_t(utf16.size()), &len, texto.data(), int32_t(texto.size()), &e);
    const UChar* u = utf16.data();
    QString qt;
    if (U_FAILURE(e)) {
        qt = QString::fromUtf8(texto.data(), qsizetype(texto.size()));
        u = reinterpret_cast<const UChar*>(qt.utf16());
        len = int32_t(qt.size());
    }
    if (!colador.c) {
        // No collator: QCollator then compares case-folded UTF-16 units.
        const QString dobrado = QString(reinterpret_cast<const QChar*>(u), len).toCaseFolded();
        for (QChar ch : dobrado) {
            out.push_back(char(ch.unicode() >> 8));
            out.push_back(char(ch.unicode() & 0xFF));
        }
        return;
    }
    const size_t inicio = out.size();
    size_t espaco = 2 * size_t(len) + 16;
    for (;;) {
        out.resize(inicio + espaco);
        const int32_t n = ucol_getSortKey(colador.c, u, len, reinterpret_cast<uint8_t*>(out.data() + inicio), int32_t(espaco));
        if (size_t(n) <= espaco) {
            // Without the closing zero: no key byte is zero, so a shorter key
            // that is a prefix of a longer one comes first, as with it.
            out.resize(inicio + size_t(std::max(n, 1) - 1));
            return;
        }
        espaco = size_t(n);
    }
}

bool ChavesOrdenacao::chaveRapida(std::string_view texto, std::string& out)
{
    const Tabelas& t = tabelas();
    const size_t inicio = out.size();
    // Plain ASCII, the common case of phone numbers: ranks only.
    bool ascii = true;
    for (char c : texto)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        // Written through a pointer: a key is never longer than its text.
        out.resize(inicio + texto.size());
        char* p = out.data() + inicio;
        for (char c : texto)
            if (const unsigned char r = t.primaria[static_cast<unsigned char>(c)])
                *p++ = static_cast<char>(r);
        out.resize(size_t(p - out.data()));
        if (!texto.empty() && out.size() == inicio)
            out.push_back('\0');
        return true;
    }
    // Written through pointers into room for the longest key: at most one
    // letter byte and one accent byte per byte of text, and the separator.
    const auto* s = reinterpret_cast<const unsigned char*>(texto.data());
    const size_t n = texto.size();
    out.resize(inicio + 2 * n + 1);
    char* p = out.data() + inicio;
    // The accents part goes to the end of the room, and is moved down after
    // the letters when some letter has an accent.
    char* const acentos = p + n + 1;
    char* a = acentos;
    bool comAcento = false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (const unsigned char r = t.primaria[c]) {
                *p++ = static_cast<char>(r);
                *a++ = '\x01';
            }
            continue;
        }
        // U+00C0..U+00FF is C3 80..C3 BF in UTF-8.
        if (c == 0xC3 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            const unsigned idx = s[i + 1] & 0x3F;
            if (t.base[idx]) {
                *p++ = static_cast<char>(t.primaria[t.base[idx]]);
                *a++ = '\x01';
                *a++ = static_cast<char>(t.acento[idx]);
                comAcento = true;
                ++i;
                continue;
            }
        }
        char32_t cp = 0;
        size_t len = 0;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        bool valido = len > 0 && i + len <= n;
        for (size_t k = 1; valido && k < len; ++k) {
            valido = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        const quint16 codigo = valido ? t.codigo(cp) : kSemCodigo;
        if (codigo == kSemCodigo) {
            out.resize(inicio);
            return false;
        }
        i += len - 1;
        if (codigo == kIgnorado)
            continue;
        if (codigo > 0xFF)
            *p++ = static_cast<char>(codigo >> 8);
        *p++ = static_cast<char>(codigo & 0xFF);
        *a++ = '\x01';
    }
    // Without any accent the accents part would be all "no accent", one per
    // letter: it adds nothing, since equal letters mean equal length. A text
    // of ignored characters alone still comes after the empty text.
    if (comAcento) {
        *p++ = '\0';
        // The letters never reach the accents' room: p <= acentos here.
        memmove(p, acentos, size_t(a - acentos));
        p += a - acentos;
    } else if (n > 0 && p == out.data() + inicio) {
        *p++ = '\0';
    }
    out.resize(size_t(p - out.data()));
    return true;
}

void ChavesOrdenacao::montar(const std::vector<std::string_view>& valores, bool paralelo)
{
    const size_t n = valores.size();
    const size_t faixas = paralelo ? faixasParalelas(n, 50000) : 1;
    m_arenas.assign(faixas, std::string());
    m_chaves.assign(n, std::string_view());
    std::atomic<bool> semChaveRapida{false};
    // Byte keys first; when some text has none, every text gets the
    // collator's key instead, so that any two keys compare byte by byte.
    auto montarFaixa = [&](size_t ini, size_t fim, size_t f, bool peloColador) {
        std::string& arena = m_arenas[f];
        arena.clear();
        size_t bytes = 0;
        for (size_t i = ini; i < fim; ++i)
            bytes += valores[i].size();
        arena.reserve(bytes + bytes / 4 + (fim - ini));
        // Offsets first: the arena may still grow past its reserve.
        std::vector<quint32> inicio;
        inicio.reserve(fim - ini + 1);
        for (size_t i = ini; i < fim; ++i) {
            inicio.push_back(quint32(arena.size()));
            if (peloColador) {
                chaveColador(valores[i], arena);
            } else if (semChaveRapida.load(std::memory_order_relaxed) || !chaveRapida(valores[i], arena)) {
                semChaveRapida = true;
                return;
            }
        }
        inicio.push_back(quint32(arena.size()));
        for (size_t i = ini; i < fim; ++i)
            m_chaves[i] = std::string_view(arena.data() + inicio[i - ini], inicio[i - ini + 1] - inicio[i - ini]);
    };
    for (const bool peloColador : {false, true}) {
        if (faixas > 1)
            paraleloEmFaixas(n, n / faixas, [&](size_t ini, size_t fim, size_t f) { montarFaixa(ini, fim, f, peloColador); });
        else
            montarFaixa(0, n, 0, peloColador);
        if (!semChaveRapida)
            return;
    }
}

int ChavesOrdenacao::comparar(int a, int b) const
{
    const std::string_view ka = m_chaves[size_t(a)], kb = m_chaves[size_t(b)];
    const size_t comum = std::min(ka.size(), kb.size());
    const int r = comum ? memcmp(ka.data(), kb.data(), comum) : 0;
    if (r != 0)
        return r;
    return ka.size() < kb.size() ? -1 : (ka.size() > kb.size() ? 1 : 0);
}
