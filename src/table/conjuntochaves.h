#pragma once

#include "base/paralelo.h"
#include "base/texto.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A set of byte strings for one-pass duplicate and exclusion checks over a
// million rows: open addressing, keys copied into its own blocks, no heap
// block per key.
class ConjuntoChaves {
public:
    explicit ConjuntoChaves(size_t previstas = 1024);
    // True when the key was not in the set yet (it is now).
    bool inserir(std::string_view chave) { return inserir(chave, hash(chave)); }
    // The same with the key's hash already computed.
    bool inserir(std::string_view chave, uint64_t h);
    // Asks the processor for the slot of a hash ahead of its insertion (a
    // big set is all cache misses otherwise).
    void preBuscar(uint64_t h) const { __builtin_prefetch(&m_tabela[size_t(h) & (m_tabela.size() - 1)]); }
    bool contem(std::string_view chave) const { return contem(chave, hash(chave)); }
    bool contem(std::string_view chave, uint64_t h) const;
    size_t tamanho() const { return m_tamanho; }

    static uint64_t hash(std::string_view s);

private:
    // 16 bytes: a big set is mostly cache misses, one line holds four.
    struct Entrada {
        const char* dados = nullptr; // null: free slot
        uint32_t hash = 0;           // the high half of the key's hash
        uint32_t tamanho = 0;
    };
    size_t procurar(std::string_view chave, uint64_t h) const;
    void crescer();
    const char* guardar(std::string_view chave);

    std::vector<Entrada> m_tabela;
    size_t m_tamanho = 0;
    std::vector<std::unique_ptr<char[]>> m_blocos;
    size_t m_livreNoBloco = 0;
    char* m_cursor = nullptr;
};

// Marks the first row of each key: manter[k] becomes 1 when no earlier row
// holds the same key, 0 otherwise; returns the number of 0s. hashes[k] is
// ConjuntoChaves::hash(chaves[k]). The rows are dealt to pieces by hash, so
// every key lives in one piece, and the pieces are walked over the cores,
// each in row order.
size_t marcarPrimeiras(const std::string_view* chaves, const uint64_t* hashes, size_t n, char* manter);

// The lower-cased form and hash of n texts, over the cores: each piece's
// keys are kept in an arena of its own, so no key is a heap block.
struct ChavesMinusculas {
    std::vector<std::string> arenas;
    std::vector<std::string_view> chaves;
    std::vector<uint64_t> hashes;
};

// texto(k) gives the k-th text; pieces have at least minimo texts, and each
// arena is sized for reservaPorTexto bytes a text to start with.
template <class Texto>
ChavesMinusculas chavesMinusculas(size_t n, size_t minimo, size_t reservaPorTexto, const Texto& texto)
{
    ChavesMinusculas r;
    r.arenas.resize(faixasParalelas(n, minimo));
    r.chaves.resize(n);
    r.hashes.resize(n);
    paraleloEmFaixas(n, minimo, [&](size_t ini, size_t fim, size_t faixa) {
        std::string& arena = r.arenas[faixa];
        arena.reserve((fim - ini) * reservaPorTexto);
        // Offsets first: the arena may move while it grows.
        std::vector<size_t> inicios(fim - ini + 1);
        std::string chave;
        for (size_t k = ini; k < fim; ++k) {
            minusculasUtf8(texto(k), chave);
            inicios[k - ini] = arena.size();
            arena.append(chave);
            r.hashes[k] = ConjuntoChaves::hash(chave);
        }
        inicios[fim - ini] = arena.size();
        for (size_t k = ini; k < fim; ++k)
            r.chaves[k] = std::string_view(arena).substr(inicios[k - ini], inicios[k - ini + 1] - inicios[k - ini]);
    });
    return r;
}
