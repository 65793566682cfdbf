#include "whatsapp/tabelamarcadores.h"

QString TabelaMarcadores::valor(QStringView nome) const
{
    for (const QString& linha : m_linhas) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual >= 0 && QStringView(linha).first(igual) == nome)
            return linha.mid(igual + 1);
    }
    return {};
}

TabelaMarcadores marcadoresRecentes()
{
    return TabelaMarcadores({
        QStringLiteral("bloco=<div class=\"_3OvU8\">"),
        QStringLiteral("contato=<span dir=\"auto\" title=\""),
        QStringLiteral("contato_fim=\""),
        QStringLiteral("ultima_conversa=class=\"Hy9nV\" title=\""),
        QStringLiteral("ultima_conversa_fim=\""),
        QStringLiteral("data_conversa=<div class=\"_1i_wG\">"),
        QStringLiteral("data_conversa_fim=</div>"),
    });
}

TabelaMarcadores marcadoresGrupo(ContaWhatsapp conta)
{
    const bool business = conta == ContaWhatsapp::Business;
    return TabelaMarcadores({
        QStringLiteral("group_name_start=dir=\"ltr\" style=\"margin: 0px;\">"),
        QStringLiteral("group_name_end=</div>"),
        QStringLiteral("block_tag=<div class=\"_3OvU8\"><div role=\"gridcell\""),
        QStringLiteral("body_start=participantes</h1>"),
        QStringLiteral("body_end=</html>"),
        business ? QStringLiteral("contact_start=<span class=\"_3q9s6\"><span dir=\"auto\" title=\"")
                 : QStringLiteral("contact_start=<div class=\"zoWT4\"><span dir=\"auto\" title=\""),
        QStringLiteral("contact_end=\""),
        QStringLiteral("name_start=<span dir=\"auto\" class=\"emoji-texttt i0jNr\">"),
        QStringLiteral("name_end=</span>"),
        business ? QStringLiteral("slogan_start=\"_1qB8f\"><span dir=\"auto\" title=\"")
                 : QStringLiteral("slogan_start=class=\"_1qB8f\"><span dir=\"auto\" title=\""),
        QStringLiteral("slogan_end=\""),
    });
}

TabelaMarcadores marcadoresListagemGrupos()
{
    return TabelaMarcadores({
        QStringLiteral("nome_grupo=<div class=\"_3q9s6\"><span dir=\"auto\" title=\""),
        QStringLiteral("nome_grupo_end=\""),
    });
}
