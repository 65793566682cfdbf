/*
 * Looks up markup texts by name in name=value lines and picks the table an extraction needs from
 * the markers in use.
 */
#include "whatsapp/tabelamarcadores.h"

#include "whatsapp/marcadores.h"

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

TabelaMarcadores marcadoresRecentes() { return marcadores::atuais().tabela(QStringLiteral("recentes")); }

TabelaMarcadores marcadoresGrupo(ContaWhatsapp conta)
{
    return marcadores::atuais().tabela(conta == ContaWhatsapp::Business ? QStringLiteral("grupo_business")
                                                                        : QStringLiteral("grupo_normal"));
}

TabelaMarcadores marcadoresListagemGrupos() { return marcadores::atuais().tabela(QStringLiteral("listagem_grupos")); }
