#include "recognize/formatotelefone.h"

#include "base/texto.h"

QString semSinaisDeTelefone(QStringView texto)
{
    QString resto;
    resto.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case u'(':
        case u')':
        case u'+':
        case u'-':
        case u'.':
        case u' ':
            break;
        default:
            resto.append(c);
        }
    }
    return aparar(resto);
}

QString formatarDigitosTelefone(QStringView digitos)
{
    if (digitos.isEmpty())
        return QString();
    QString saida;
    saida.reserve(20);
    if (digitos.size() >= 12 && digitos.size() <= 14) {
        saida += u'+';
        saida += digitos.first(2);
        saida += u' ';
        digitos = digitos.sliced(2);
    }
    if (digitos.startsWith(u'0'))
        digitos = digitos.sliced(1);
    if (digitos.size() == 10 || digitos.size() == 11) {
        saida += u'(';
        saida += digitos.first(2);
        saida += QLatin1String(") ");
        digitos = digitos.sliced(2);
    }
    if (digitos.size() == 9) {
        saida += digitos.first(5);
        saida += u'-';
        saida += digitos.sliced(5);
    } else if (digitos.size() == 8) {
        saida += digitos.first(4);
        saida += u'-';
        saida += digitos.sliced(4);
    } else {
        return QString();
    }
    return saida;
}

bool localComecaComZero(QStringView formatado)
{
    return formatado.contains(u'(') && formatado.indexOf(QLatin1String(" 0")) == 4;
}
