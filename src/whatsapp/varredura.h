#pragma once

#include <QString>
#include <QStringView>

// Cutting values out of a page source between fixed marker texts, and
// cleaning them. Positions are 1-based character (UTF-16) indexes; 0 means
// not found, or nothing more. Searches are exact and case-sensitive unless
// said otherwise. The main window and the contact manager window expose
// these as their own methods by forwarding here.

// Position just after the first occurrence of termoAtual that begins at or
// after posInicio (0 counts as 1); 0 when there is none or posInicio lies
// past the end.
int posicaoTermoAtual(int posInicio, const QString& termoAtual, const QString& codigoFonte);

// Like posicaoTermoAtual from posInicio (at least 1), and sets valorObtido to
// the text from posInicio up to the occurrence. Leaves valorObtido unchanged
// when it returns 0.
int copiarAte(int posInicio, const QString& termoAtual, const QString& codigoFonte, QString& valorObtido);

// Removes every copy (ignoring case) of the first opening fragment of tag, up
// to but not including its ">".
QString removeTag(const QString& texto, const QString& tag);

// Markup to plain text: tags, directional marks, NULs and &nbsp; go.
QString removeAllTags(const QString& texto);

// What a cut found: the position to go on from (0: nothing found), the
// value between the tags (empty when not found, or when tagF is missing) and
// gLastBloco, the block the value was looked for in (empty without a block
// marker).
struct ConteudoObtido {
    int posicao = 0;
    QString valor;
    QString gLastBloco;
};

// Cuts the value between tagI and tagF, inside the block between blocoI and
// blocoF when blocoI is given; the search starts at posI + 1. With a block
// marker the position is the one in aFonte just past blocoF (past the end
// when blocoF is missing) and gLastBloco the text that followed blocoI (the
// whole rest when blocoI is missing); the position is 0 when nothing was
// found. aFonte is only read: a view keeps a walk over a long page free of
// copies of its rest.
ConteudoObtido getConteudo(QStringView aFonte, int posI, const QString& blocoI, const QString& blocoF,
                           const QString& tagI, const QString& tagF);

// Steps through repeated blocks that each begin with blocoI: cuts the value
// of one block, gLastBloco being that block, and gives the position from
// which the next call finds the next block; 0 when there is no further block
// or the block lacks tagI.
ConteudoObtido getConteudo2(QStringView aFonte, int posI, const QString& blocoI, const QString& tagI,
                            const QString& tagF);

// The same for a whole string (literals included).
inline ConteudoObtido getConteudo(const QString& aFonte, int posI, const QString& blocoI, const QString& blocoF,
                                  const QString& tagI, const QString& tagF)
{
    return getConteudo(QStringView(aFonte), posI, blocoI, blocoF, tagI, tagF);
}
inline ConteudoObtido getConteudo2(const QString& aFonte, int posI, const QString& blocoI, const QString& tagI,
                                   const QString& tagF)
{
    return getConteudo2(QStringView(aFonte), posI, blocoI, tagI, tagF);
}

// True when, ignoring "(", ")", "+", " ", "-" and ".", only digits remain
// (also when nothing remains).
bool ehNumero(const QString& valor);
