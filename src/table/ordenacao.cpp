#include "table/ordenacao.h"

#include "base/texto.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct Tabelas {
    // Primary rank of each ASCII character (0 = ignored by the collator).
    std::array<unsigned char, 128> primaria{};
    // For U+00C0..U+00FF: the base letter and the rank of its accent
    // (0 = not a letter with one accent).
    std::array<unsigned char, 64> base{};
    std::array<unsigned char, 64> acento{};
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

Tabelas calcularTabelas()
{
    // Everything is asked of the collator itself, so the keys follow it.
    Tabelas t;
    std::vector<QString> letras;
    std::vector<int> codigos;
    for (int c = 0; c < 128; ++c) {
        const QString s{QChar(char16_t(c))};
        // Compared inside a text: the collator answers an empty side
        // without looking at the other one.
        if (colacao().compare(QStringLiteral("a") + s, QStringLiteral("a")) == 0)
            continue;
        letras.push_back(s);
        codigos.push_back(c);
    }
    // Rank 1 is left free: a key's zero byte separates the accents part.
    const std::vector<int> rank = ranquear(letras, 2);
    for (size_t i = 0; i < codigos.size(); ++i)
        t.primaria[size_t(codigos[i])] = static_cast<unsigned char>(rank[i]);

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

} // namespace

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
        for (char c : texto)
            if (const unsigned char r = t.primaria[static_cast<unsigned char>(c)])
                out.push_back(static_cast<char>(r));
        if (!texto.empty() && out.size() == inicio)
            out.push_back('\0');
        return true;
    }
    thread_local std::string acentos;
    acentos.clear();
    bool comAcento = false;
    const auto* s = reinterpret_cast<const unsigned char*>(texto.data());
    const size_t n = texto.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (const unsigned char r = t.primaria[c]) {
                out.push_back(static_cast<char>(r));
                acentos.push_back('\x01');
            }
            continue;
        }
        // U+00C0..U+00FF is C3 80..C3 BF in UTF-8.
        if (c == 0xC3 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            const unsigned idx = s[i + 1] & 0x3F;
            if (t.base[idx]) {
                out.push_back(static_cast<char>(t.primaria[t.base[idx]]));
                acentos.push_back('\x01');
                acentos.push_back(static_cast<char>(t.acento[idx]));
                comAcento = true;
                ++i;
                continue;
            }
        }
        out.resize(inicio);
        return false;
    }
    // Without any accent the accents part would be all "no accent", one per
    // letter: it adds nothing, since equal letters mean equal length. A text
    // of ignored characters alone still comes after the empty text.
    if (comAcento) {
        out.push_back('\0');
        out.append(acentos);
    } else if (n > 0 && out.size() == inicio) {
        out.push_back('\0');
    }
    return true;
}

void ChavesOrdenacao::montar(const std::vector<std::string_view>& valores)
{
    m_valores = &valores;
    m_arena.clear();
    m_inicio.assign(1, 0);
    m_inicio.reserve(valores.size() + 1);
    m_lenta.assign(valores.size(), -1);
    m_lentas.clear();
    m_textosLentos.clear();
    size_t bytes = 0;
    for (const auto& v : valores)
        bytes += v.size();
    m_arena.reserve(bytes + bytes / 4 + valores.size());
    for (size_t i = 0; i < valores.size(); ++i) {
        if (!chaveRapida(valores[i], m_arena)) {
            m_lenta[i] = int(m_lentas.size());
            m_textosLentos.push_back(QString::fromUtf8(valores[i].data(), qsizetype(valores[i].size())));
            m_lentas.push_back(colacao().sortKey(m_textosLentos.back()));
        }
        m_inicio.push_back(quint32(m_arena.size()));
    }
}

QString ChavesOrdenacao::texto(int i) const
{
    if (m_lenta[size_t(i)] >= 0)
        return m_textosLentos[size_t(m_lenta[size_t(i)])];
    const std::string_view v = (*m_valores)[size_t(i)];
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

int ChavesOrdenacao::comparar(int a, int b) const
{
    const int la = m_lenta[size_t(a)], lb = m_lenta[size_t(b)];
    if (la >= 0 && lb >= 0)
        return m_lentas[size_t(la)].compare(m_lentas[size_t(lb)]);
    if (la >= 0 || lb >= 0)
        return colacao().compare(texto(a), texto(b));
    const quint32 ia = m_inicio[size_t(a)], na = m_inicio[size_t(a) + 1] - ia;
    const quint32 ib = m_inicio[size_t(b)], nb = m_inicio[size_t(b) + 1] - ib;
    const int r = memcmp(m_arena.data() + ia, m_arena.data() + ib, std::min(na, nb));
    if (r != 0)
        return r;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

void ChavesOrdenacao::prefixos(int i, quint64* out) const
{
    const quint32 ini = m_inicio[size_t(i)], n = m_inicio[size_t(i) + 1] - ini;
    unsigned char bytes[kPalavras * 8] = {};
    memcpy(bytes, m_arena.data() + ini, std::min<size_t>(n, sizeof bytes));
    for (int k = 0; k < kPalavras; ++k) {
        quint64 p;
        memcpy(&p, bytes + k * 8, 8);
        out[k] = qFromBigEndian(p);
    }
}

bool ChavesOrdenacao::cabeNoPrefixo(int i) const
{
    // The zero padding hides a key's own trailing zero: the lone zero byte of
    // a text of ignored characters would read as the empty key.
    const quint32 ini = m_inicio[size_t(i)], n = m_inicio[size_t(i) + 1] - ini;
    return rapida(i) && n <= quint32(kPalavras) * 8 && (n == 0 || m_arena[ini + n - 1] != '\0');
}
