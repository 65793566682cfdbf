#pragma once

#include <QCollatorSortKey>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Sort keys for one column under the pt-BR case-insensitive collation.
//
// Keys made only of ASCII characters are reduced to one byte per character:
// its rank in the collation (ignorable characters dropped), so comparing two
// keys is a byte comparison that gives exactly the collator's answer. When a
// key holds anything else, every key of the column falls back to the
// collator's own sort keys.
class ChavesOrdenacao {
public:
    // The cells, in UTF-8, of the rows to sort.
    void montar(const std::vector<std::string_view>& valores);
    // <0, 0, >0 like QCollator::compare on the original texts.
    int comparar(int a, int b) const;
    bool rapidas() const { return m_rapidas; }
    // Bytes 8k..8k+7 of a fast key, big-endian and zero-padded, for cheap
    // pre-comparison: keys that agree on their first kPalavras words and are
    // no longer than that are equal.
    static constexpr int kPalavras = 3;
    quint64 prefixo(int i, int k) const;
    bool cabeNoPrefixo(int i) const;

    // Rank of an ASCII character in the collation (0 = ignorable).
    static const unsigned char* ranksAscii();
    // Fast key of an ASCII text; false when the text is not ASCII.
    static bool chaveAscii(std::string_view texto, std::string& out);

private:
    bool m_rapidas = true;
    std::string m_arena;
    std::vector<quint32> m_inicio; // size n + 1
    std::vector<QCollatorSortKey> m_chaves;
};
