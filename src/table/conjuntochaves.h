#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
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
