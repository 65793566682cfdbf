#include "table/ordenacao.h"

#include "table/texto.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

std::array<unsigned char, 128> calcularRanks()
{
    // Ask the collator itself: drop what it ignores, sort the rest, and give
    // characters it holds equal (a and A) the same rank.
    std::array<unsigned char, 128> rank{};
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
    std::vector<int> ordem(letras.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = int(i);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return colacao().compare(letras[size_t(a)], letras[size_t(b)]) < 0; });
    // Rank 1 stands for a text made only of ignorable characters, which the
    // collator puts after the empty text and before everything else.
    int atual = 1;
    for (size_t k = 0; k < ordem.size(); ++k) {
        if (k == 0 || colacao().compare(letras[size_t(ordem[k - 1])], letras[size_t(ordem[k])]) != 0)
            ++atual;
        rank[size_t(codigos[size_t(ordem[k])])] = static_cast<unsigned char>(atual);
    }
    return rank;
}

} // namespace

const unsigned char* ChavesOrdenacao::ranksAscii()
{
    static const std::array<unsigned char, 128> r = calcularRanks();
    return r.data();
}

bool ChavesOrdenacao::chaveAscii(std::string_view texto, std::string& out)
{
    const unsigned char* rank = ranksAscii();
    const size_t inicio = out.size();
    for (char ch : texto) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            out.resize(inicio);
            return false;
        }
        if (rank[c])
            out.push_back(static_cast<char>(rank[c]));
    }
    if (out.size() == inicio && !texto.empty())
        out.push_back('\x01');
    return true;
}

void ChavesOrdenacao::montar(const std::vector<std::string_view>& valores)
{
    m_rapidas = true;
    m_arena.clear();
    m_inicio.assign(1, 0);
    m_chaves.clear();
    m_inicio.reserve(valores.size() + 1);
    for (const auto& v : valores) {
        if (!chaveAscii(v, m_arena)) {
            m_rapidas = false;
            break;
        }
        m_inicio.push_back(quint32(m_arena.size()));
    }
    if (m_rapidas)
        return;
    m_arena = std::string();
    m_inicio = {};
    m_chaves.reserve(valores.size());
    for (const auto& v : valores)
        m_chaves.push_back(colacao().sortKey(QString::fromUtf8(v.data(), qsizetype(v.size()))));
}

int ChavesOrdenacao::comparar(int a, int b) const
{
    if (!m_rapidas)
        return m_chaves[size_t(a)].compare(m_chaves[size_t(b)]);
    const quint32 ia = m_inicio[size_t(a)], na = m_inicio[size_t(a) + 1] - ia;
    const quint32 ib = m_inicio[size_t(b)], nb = m_inicio[size_t(b) + 1] - ib;
    const int r = memcmp(m_arena.data() + ia, m_arena.data() + ib, std::min(na, nb));
    if (r != 0)
        return r;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

quint64 ChavesOrdenacao::prefixo(int i, int k) const
{
    if (!m_rapidas)
        return 0;
    const quint32 ini = m_inicio[size_t(i)], n = m_inicio[size_t(i) + 1] - ini;
    quint64 p = 0;
    for (quint32 b = quint32(k) * 8; b < quint32(k) * 8 + 8; ++b)
        p = (p << 8) | (b < n ? static_cast<unsigned char>(m_arena[ini + b]) : 0u);
    return p;
}

bool ChavesOrdenacao::cabeNoPrefixo(int i) const
{
    return m_rapidas && m_inicio[size_t(i) + 1] - m_inicio[size_t(i)] <= quint32(kPalavras) * 8;
}
