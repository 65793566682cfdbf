/*
 * Keeps a set of byte strings in an open-addressing hash table with linear probing, and separately
 * marks the first occurrence of each key in an array, in parallel. Callers compute a key's hash
 * once and pass it along with the key; the low bits choose the slot and the high 32 bits are
 * stored as a quick filter. The set copies key bytes into blocks that growth leaves in place, so
 * only the table entries move. The marking function uses its own temporary tables and refers to
 * the caller's keys without copying them.
 */
#include "table/conjuntochaves.h"

#include "base/paralelo.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr size_t kBloco = 1 << 20;
// Never a key's address: marks the empty key.
const char kVazia = 0;

// Each step is reversible, so two different 64-bit inputs never give the same result, while every
// part of the result becomes usable for slot, filter or piece.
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
    // The length goes into the seed because the tail is padded with zeros: "a" and "a" plus a NUL
    // byte would otherwise hash alike.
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
    // The capacity stays a power of two so that a mask can replace the modulo; 100 expected keys
    // give 256 slots.
    size_t capacidade = 16;
    while (capacidade < previstas * 2)
        capacidade *= 2;
    m_tabela.resize(capacidade);
}

// Returns the key's slot, or the free slot where it would go. The loop ends only because the table
// always keeps free slots.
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
    // An empty key still needs a non-null pointer, since null marks a free slot.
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
        // The old entries are all distinct, so the first free slot will do without comparing keys.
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
    // At most half the slots are filled: 16 slots take 8 keys, and the ninth doubles the table.
    // Growth moves the entries, so the slot found before is stale.
    if ((m_tamanho + 1) * 2 > m_tabela.size()) {
        crescer();
        i = procurar(chave, h);
    }
    m_tabela[i] = Entrada{guardar(chave), uint32_t(h >> 32), uint32_t(chave.size())};
    ++m_tamanho;
    return true;
}

bool ConjuntoChaves::contem(std::string_view chave, uint64_t h) const
{
    return m_tabela[procurar(chave, h)].dados != nullptr;
}

// Equal keys have equal hashes and so land in the same piece, which lets the pieces work without
// locks, each writing only its own rows of manter. Rows are visited in ascending order, so the
// lowest one is kept. Returns the number of repeats; n must fit in 32 bits.
size_t marcarPrimeiras(const std::string_view* chaves, const uint64_t* hashes, size_t n, char* manter)
{
    // One piece per core; a small list stays on the calling thread.
    const size_t pecas = faixasParalelas(n, 65536);
    std::atomic<size_t> repetidas{0};
    paraleloEmFaixas(pecas, 1, [&](size_t primeira, size_t fim, size_t) {
        // 8 bytes a slot: a piece's table is a few MB at most.
        struct Vaga {
            uint32_t marca = 0; // the high half of the key's hash
            uint32_t linha = 0; // row + 1; 0 is a free slot
        };
        std::vector<uint32_t> linhas;
        std::vector<Vaga> tabela;
        for (size_t peca = primeira; peca < fim; ++peca) {
            // The piece comes from the high half of the hash, the slot from the low one.
            linhas.clear();
            for (size_t k = 0; k < n; ++k)
                if (((hashes[k] >> 32) * pecas) >> 32 == peca)
                    linhas.push_back(uint32_t(k));
            size_t capacidade = 16;
            while (capacidade < linhas.size() * 2)
                capacidade *= 2;
            tabela.assign(capacidade, Vaga{});
            const size_t mascara = capacidade - 1;
            constexpr size_t kAdiante = 16;
            size_t minhas = 0;
            for (size_t j = 0; j < linhas.size(); ++j) {
                if (j + kAdiante < linhas.size())
                    __builtin_prefetch(&tabela[size_t(hashes[linhas[j + kAdiante]]) & mascara]);
                const uint32_t k = linhas[j];
                const uint64_t h = hashes[k];
                const uint32_t marca = uint32_t(h >> 32);
                bool primeiraVez = true;
                for (size_t i = size_t(h) & mascara;; i = (i + 1) & mascara) {
                    Vaga& v = tabela[i];
                    if (v.linha == 0) {
                        v = Vaga{marca, k + 1};
                        break;
                    }
                    if (v.marca == marca && chaves[v.linha - 1] == chaves[k]) {
                        primeiraVez = false;
                        break;
                    }
                }
                manter[k] = primeiraVez ? 1 : 0;
                minhas += primeiraVez ? 0 : 1;
            }
            repetidas += minhas;
        }
    });
    return repetidas;
}
