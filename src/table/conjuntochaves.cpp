#include "table/conjuntochaves.h"

#include <algorithm>

namespace {

constexpr size_t kBloco = 1 << 20;
// Never a key's address: marks the empty key.
const char kVazia = 0;

inline uint64_t misturar(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace

uint64_t ConjuntoChaves::hash(std::string_view s)
{
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t k;
        memcpy(&k, s.data() + i, 8);
        h = (h ^ misturar(k)) * 0x9E3779B97F4A7C15ULL;
    }
    uint64_t resto = 0;
    if (i < s.size())
        memcpy(&resto, s.data() + i, s.size() - i);
    return misturar(h ^ resto);
}

ConjuntoChaves::ConjuntoChaves(size_t previstas)
{
    size_t capacidade = 16;
    while (capacidade < previstas * 2)
        capacidade *= 2;
    m_tabela.resize(capacidade);
}

size_t ConjuntoChaves::procurar(std::string_view chave, uint64_t h) const
{
    const size_t mascara = m_tabela.size() - 1;
    for (size_t i = size_t(h) & mascara;; i = (i + 1) & mascara) {
        const Entrada& e = m_tabela[i];
        if (!e.dados)
            return i;
        if (e.hash == uint32_t(h >> 32) && e.tamanho == chave.size()
            && memcmp(e.dados, chave.data(), chave.size()) == 0)
            return i;
    }
}

const char* ConjuntoChaves::guardar(std::string_view chave)
{
    if (chave.empty())
        return &kVazia;
    if (chave.size() > m_livreNoBloco) {
        const size_t tamanho = std::max(kBloco, chave.size());
        m_blocos.push_back(std::make_unique<char[]>(tamanho));
        m_cursor = m_blocos.back().get();
        m_livreNoBloco = tamanho;
    }
    char* p = m_cursor;
    memcpy(p, chave.data(), chave.size());
    m_cursor += chave.size();
    m_livreNoBloco -= chave.size();
    return p;
}

void ConjuntoChaves::crescer()
{
    std::vector<Entrada> antiga(m_tabela.size() * 2);
    antiga.swap(m_tabela);
    const size_t mascara = m_tabela.size() - 1;
    for (const Entrada& e : antiga) {
        if (!e.dados)
            continue;
        // The slot comes from the low half, which is not kept: rehash.
        const uint64_t h = hash(std::string_view(e.dados, e.tamanho));
        size_t i = size_t(h) & mascara;
        while (m_tabela[i].dados)
            i = (i + 1) & mascara;
        m_tabela[i] = e;
    }
}

bool ConjuntoChaves::inserir(std::string_view chave, uint64_t h)
{
    size_t i = procurar(chave, h);
    if (m_tabela[i].dados)
        return false;
    if ((m_tamanho + 1) * 2 > m_tabela.size()) {
        crescer();
        i = procurar(chave, h);
    }
    m_tabela[i] = Entrada{guardar(chave), uint32_t(h >> 32), uint32_t(chave.size())};
    ++m_tamanho;
    return true;
}

bool ConjuntoChaves::contem(std::string_view chave) const
{
    return m_tabela[procurar(chave, hash(chave))].dados != nullptr;
}
