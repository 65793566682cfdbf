#include "whatsapp/tabelamarcadores.h"

QString TabelaMarcadores::valor(QStringView nome) const
{
    for (const QString& linha : m_linhas) {
        // Splitting at the first "=" keeps later ones in the value: bloco=<div class="x"> yields
        // <div class="x">. Names must match exactly, blanks included.
        const qsizetype igual = linha.indexOf(u'=');
        if (igual >= 0 && QStringView(linha).first(igual) == nome)
            return linha.mid(igual + 1);
    }
    return {};
}
