#include "whatsapp/varredura.h"

#include "base/texto.h"

namespace {

// 1-based position of termo in texto at or after the 1-based position de;
// 0 when absent. An empty term is never found.
qsizetype acharDesde(const QString& termo, QStringView texto, qsizetype de = 1)
{
    if (termo.isEmpty())
        return 0;
    return texto.indexOf(termo, qMax<qsizetype>(de, 1) - 1) + 1;
}

// The text from the 1-based position de to the end (from the start when de
// is below 1), without copying.
QStringView restoDesde(QStringView texto, qsizetype de)
{
    const qsizetype i = qMax<qsizetype>(de, 1) - 1;
    return i >= texto.size() ? texto.last(0) : texto.sliced(i);
}

QString substituirNbsp(QString texto)
{
    if (!texto.contains(u'&'))
        return texto;
    return texto.replace(QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
}

} // namespace

int posicaoTermoAtual(int posInicio, const QString& termoAtual, const QString& codigoFonte)
{
    if (codigoFonte.size() < posInicio)
        return 0;
    const qsizetype p = acharDesde(termoAtual, codigoFonte, posInicio);
    return p == 0 ? 0 : int(p + termoAtual.size());
}

int copiarAte(int posInicio, const QString& termoAtual, const QString& codigoFonte, QString& valorObtido)
{
    if (codigoFonte.size() < posInicio)
        return 0;
    const qsizetype inicio = qMax(posInicio, 1);
    const qsizetype p = acharDesde(termoAtual, codigoFonte, inicio);
    if (p == 0)
        return 0;
    valorObtido = codigoFonte.mid(inicio - 1, p - inicio);
    return int(p + termoAtual.size());
}

QString removeTag(const QString& texto, const QString& tag)
{
    const int fimTag = posicaoTermoAtual(0, tag, texto);
    if (fimTag == 0)
        return texto;
    QString fragmento;
    if (copiarAte(fimTag - int(tag.size()), QStringLiteral(">"), texto, fragmento) == 0 || fragmento.isEmpty())
        return texto;
    if (fragmento.front().unicode() >= 0x80 || fragmento.front().isLetter()) {
        QString resultado = texto;
        return resultado.remove(fragmento, Qt::CaseInsensitive);
    }
    // No other character folds to an ASCII non-letter such as "<": only
    // the places that hold it need the case-insensitive comparison, which
    // keeps this cheap inside a walk over thousands of blocks.
    const QChar primeiro = fragmento.front();
    const QStringView t(texto);
    QString resultado;
    qsizetype copiado = 0;
    for (qsizetype i = t.indexOf(primeiro); i >= 0 && i + fragmento.size() <= t.size(); i = t.indexOf(primeiro, i)) {
        if (t.sliced(i, fragmento.size()).compare(fragmento, Qt::CaseInsensitive) == 0) {
            if (resultado.isNull())
                resultado.reserve(t.size());
            resultado.append(t.sliced(copiado, i - copiado));
            i += fragmento.size();
            copiado = i;
        } else {
            ++i;
        }
    }
    if (resultado.isNull())
        return texto;
    resultado.append(t.sliced(copiado));
    return resultado;
}

QString removeAllTags(const QString& texto)
{
    QString limpo = aparar(texto);
    limpo.remove(QChar(0x202A)).remove(QChar(0x202C)).remove(QChar(0));
    limpo = substituirNbsp(limpo);
    if (aparar(QStringView(limpo)).isEmpty())
        return limpo;
    // Most values hold no markup at all: nothing for the walk to drop.
    if (!limpo.contains(u'<') && !limpo.contains(u'>'))
        return aparar(substituirNbsp(limpo.replace(QLatin1String("\r\n"), QLatin1String(" "))));

    QString fora;
    fora.reserve(limpo.size());
    bool foraDeTag = true;
    for (const QChar c : std::as_const(limpo)) {
        if (c == u'<')
            foraDeTag = false;
        else if (c == u'>')
            foraDeTag = true;
        if (foraDeTag)
            fora.append(c);
    }
    fora.remove(u'>');
    fora.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return aparar(substituirNbsp(fora));
}

ConteudoObtido getConteudo(QStringView aFonte, int posI, const QString& blocoI, const QString& blocoF,
                           const QString& tagI, const QString& tagF)
{
    ConteudoObtido r;
    QStringView resto = restoDesde(aFonte, qsizetype(posI) + 1);
    qsizetype desloc = 0;
    QStringView bloco;
    if (!blocoI.isEmpty()) {
        const qsizetype p = acharDesde(blocoI, resto);
        if (p == 0) {
            r.gLastBloco = resto.toString();
            return r;
        }
        desloc = p + blocoI.size();
        resto = restoDesde(resto, desloc);
        r.gLastBloco = resto.toString();
        const qsizetype q = acharDesde(blocoF, resto);
        if (q > 0) {
            bloco = resto.first(q - 1);
            desloc += q + blocoF.size() - 1;
        } else {
            bloco = resto;
            desloc += resto.size();
        }
    } else {
        bloco = resto;
    }

    const qsizetype t = acharDesde(tagI, bloco);
    if (t == 0)
        return r;
    const qsizetype inicioValor = t + tagI.size();
    const QStringView depois = restoDesde(bloco, inicioValor);
    const qsizetype f = acharDesde(tagF, depois);
    if (f > 0)
        r.valor = depois.first(f - 1).toString();

    if (!blocoI.isEmpty())
        r.posicao = int(posI + desloc);
    else
        // Without a block only "found" matters; answer the position after
        // the value's end marker (or after tagI), which is at least 1.
        r.posicao = int(qMax(posI, 0) + inicioValor + (f > 0 ? f - 1 + tagF.size() : 0));
    return r;
}

ConteudoObtido getConteudo2(QStringView aFonte, int posI, const QString& blocoI, const QString& tagI,
                            const QString& tagF)
{
    ConteudoObtido r;
    const QStringView resto = restoDesde(aFonte, qsizetype(posI) + 1);
    qsizetype proxima = posI;
    QStringView bloco;
    if (!blocoI.isEmpty()) {
        const qsizetype p = acharDesde(blocoI, resto);
        if (p == 0)
            return r;
        // The character right after the marker is skipped; the block ends
        // with the first character of the next marker.
        bloco = restoDesde(resto, p + blocoI.size() + 1);
        const qsizetype seguinte = acharDesde(blocoI, bloco);
        if (seguinte > 0)
            bloco.truncate(seguinte);
        r.gLastBloco = bloco.toString();
        proxima = posI + blocoI.size() + p + bloco.size();
    } else {
        bloco = resto;
    }

    const qsizetype t = acharDesde(tagI, bloco);
    if (t == 0)
        return r;
    if (blocoI.isEmpty())
        proxima += t + tagI.size();
    const QStringView depois = restoDesde(bloco, t + tagI.size());
    const qsizetype f = acharDesde(tagF, depois);
    if (f > 0)
        r.valor = depois.first(f - 1).toString();
    if (blocoI.isEmpty())
        proxima += f;
    r.posicao = int(proxima - 1);
    return r;
}

bool ehNumero(const QString& valor)
{
    for (const QChar c : valor) {
        switch (c.unicode()) {
        case u'(':
        case u')':
        case u'+':
        case u' ':
        case u'-':
        case u'.':
            continue;
        default:
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    return true;
}
