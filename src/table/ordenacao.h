#pragma once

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
// quotes, other scripts) has the collator's own key (chaveColador); when one
// text of a column needs it, every text of the column gets it.
class ChavesOrdenacao {
public:
    // The cells, in UTF-8, of the rows to sort. Paralelo spreads the work
    // over the cores (for a whole column).
    void montar(const std::vector<std::string_view>& valores, bool paralelo = false);
    // <0, 0, >0 like QCollator::compare on the original texts.
    int comparar(int a, int b) const;

    // The byte key of a text; false when it holds a character outside the
    // letters above (out is then left as it was).
    static bool chaveRapida(std::string_view texto, std::string& out);
    // The collator's own sort key of a text (ICU's bytes, set up as
    // colacao() sets its collator, without the closing zero), appended to
    // out. Two such keys compare byte by byte, shorter first, exactly as the
    // collator compares their texts; the empty text has the empty key, which
    // comes before all others, as in QCollator::compare. Never comparable
    // with a chaveRapida key.
    static void chaveColador(std::string_view texto, std::string& out);

private:
    std::vector<std::string> m_arenas;     // one per piece built in parallel
    std::vector<std::string_view> m_chaves; // key of each text, in m_arenas
};
