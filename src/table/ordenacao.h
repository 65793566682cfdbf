#pragma once

#include <QCollatorSortKey>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Sort keys for one column under the pt-BR case-insensitive collation.
//
// Texts made of ASCII and the accented Latin letters of Portuguese (and of
// its neighbours: À to ÿ with one accent) get a byte key built the way the
// collator builds its own at this strength: the base letters' ranks, then,
// when some letter has an accent, a zero and one weight per character for
// its accent. Comparing two such keys byte
// by byte gives exactly the collator's answer. Any other text (emoji, curly
// quotes) is compared by the collator itself, against every other key.
class ChavesOrdenacao {
public:
    // The cells, in UTF-8, of the rows to sort; they must outlive this.
    // Paralelo spreads the work over the cores (for a whole column).
    void montar(const std::vector<std::string_view>& valores, bool paralelo = false);
    // <0, 0, >0 like QCollator::compare on the original texts.
    int comparar(int a, int b) const;
    // Whether key i has a byte key (prefixo and cabeNoPrefixo apply).
    bool rapida(int i) const { return m_lenta[size_t(i)] < 0; }

    // Bytes 8k..8k+7 of a byte key, big-endian and zero-padded, for cheap
    // pre-comparison: byte keys that agree on their first kPalavras words and
    // fit in them (cabeNoPrefixo) are equal.
    static constexpr int kPalavras = 3;
    void prefixos(int i, quint64* out) const;
    bool cabeNoPrefixo(int i) const;

    // The byte key of a text; false when it holds a character outside the
    // letters above (out is then left as it was).
    static bool chaveRapida(std::string_view texto, std::string& out);

private:
    QString texto(int i) const;

    const std::vector<std::string_view>* m_valores = nullptr;
    std::vector<std::string> m_arenas;     // one per piece built in parallel
    std::vector<std::string_view> m_chaves; // byte key of each text, in m_arenas
    std::vector<int> m_lenta;               // index into m_lentas, or -1
    std::vector<QCollatorSortKey> m_lentas;
    std::vector<QString> m_textosLentos;
};
