#include "browser/pontos.h"

#include "base/erroconversao.h"
#include "base/inteiro.h"

void setPoint(QPoint& aPonto, const QString& textoPonto)
{
    QString texto = textoPonto;
    const qsizetype pv = texto.indexOf(u';');
    if (pv >= 0)
        texto[pv] = u',';
    const qsizetype virgula = texto.indexOf(u',');
    if (virgula < 0)
        throw ErroConversao(textoPonto);
    const QString antes = texto.left(virgula);
    const QString depois = texto.mid(virgula + 1);
    // Both parts are read before anything is stored: a bad point leaves the
    // caller's point as it was.
    const int x = strToInt(antes);
    const int y = strToInt(depois);
    aPonto = QPoint(x, y);
}
