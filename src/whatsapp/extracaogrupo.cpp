#include "whatsapp/extracaogrupo.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/adicionadorregistros.h"
#include "whatsapp/marcadores.h"
#include "whatsapp/varredura.h"

namespace {

// The participant list: from one character after the start of body_start
// (the whole page when it is absent) up to the first body_end after that.
QStringView corpoParticipantes(QStringView fonte, const QString& inicio, const QString& fim)
{
    // Only the first character of the start marker is skipped, so the rest of it stays in the
    // body: with "ABC" and "END", the text "xxABCyyEND" gives "BCyy". Without the end marker the
    // body is empty and the walk finds nobody.
    const qsizetype i = fonte.indexOf(inicio);
    const QStringView resto = i < 0 ? fonte : fonte.sliced(i + 1);
    const qsizetype f = resto.indexOf(fim);
    return f < 0 ? resto.first(0) : resto.first(f);
}

} // namespace

ResultadoExtracao extrairParticipantesGrupo(QStringView fonte, ContaWhatsapp conta, DestinoExtracao& destino)
{
    const TabelaMarcadores m = marcadoresGrupo(conta);
    Progresso& progresso = destino.progresso;
    Grade& grid = destino.grid;
    CLNegGrid& neg = destino.neg;
    ResultadoExtracao r;

    const QString blocoMarca = m.valor(u"block_tag");
    const QString grupo =
        getConteudo(fonte, 0, QString(), QString(), m.valor(u"group_name_start"), m.valor(u"group_name_end")).valor;
    // No participant row anywhere on the page: the "open the group's data"
    // advice would send the user after a panel that may well be open.
    if (grupo.isEmpty() && semMarcador(fonte, blocoMarca)) {
        r.marcadoresNaoConferem = true;
        moverColunasPrincipais(grid, neg);
        return r;
    }
    if (grupo.isEmpty()) {
        msgErro(QStringLiteral("Por favor exiba os dados do grupo e expanda toda a lista de contatos. Depois disso, "
                               "use novamente esta função de extração"));
        r.semDados = true;
        moverColunasPrincipais(grid, neg);
        return r;
    }

    const QStringView corpo = corpoParticipantes(fonte, m.valor(u"body_start"), m.valor(u"body_end"));
    r.marcadoresNaoConferem = semMarcador(fonte, blocoMarca) || (!corpo.isEmpty() && !corpo.contains(blocoMarca));
    const QString contatoInicio = m.valor(u"contact_start");
    const QString contatoFim = m.valor(u"contact_end");
    const QString nomeInicio = m.valor(u"name_start");
    const QString nomeFim = m.valor(u"name_end");
    const QString recadoInicio = m.valor(u"slogan_start");
    const QString recadoFim = m.valor(u"slogan_end");
    const QString cadastro = dataCadastro(destino.hoje);

    progresso.setProgress(QStringLiteral("Obtendo contatos dos grupos"), 1,
                          QStringLiteral("Aguarde, isso pode demorar um pouco..."));
    progresso.stepProgress(QStringLiteral("Encontrados: 0"));
    {
        // Busy while the run writes it, freed on every way out (an error too).
        const GradeOcupada ocupada(grid);
        AdicionadorRegistros adicionador(grid, neg);
        int pos = 1;
        for (;;) {
            if (progresso.cancelou()) {
                msgInfo(QStringLiteral("Processamento interrompido"));
                r.cancelado = true;
                break;
            }
            const ConteudoObtido contato = getConteudo2(corpo, pos, blocoMarca, contatoInicio, contatoFim);
            const int proximo = contato.posicao;
            if (proximo == 0)
                break;
            const QString& titulo = contato.valor;
            const QString& linhaTexto = contato.gLastBloco;

            QString nome;
            QString numero;
            if (ehNumero(titulo)) {
                numero = titulo;
                nome = getConteudo2(linhaTexto, 0, QString(), nomeInicio, nomeFim).valor;
            } else {
                nome = titulo;
            }
            const QString recado =
                removeAllTags(getConteudo2(linhaTexto, 0, QString(), recadoInicio, recadoFim).valor);
            nome = removeAllTags(nome);

            if (adicionador.adicionarContato({nome, numero, cadastro, QStringLiteral("grupo"),
                                              {{QStringLiteral("última conversa"), recado},
                                               {QStringLiteral("grupo"), grupo},
                                               {QStringLiteral("tipo"), QStringLiteral("contato")}}}))
                ++r.adicionados;
            ++r.encontrados;
            progresso.stepProgress(QStringLiteral("Encontrados: ") + formatarContagem(r.encontrados),
                                   QStringLiteral("Adicionados: ") + formatarContagem(r.adicionados));
            if (proximo <= pos)
                break;
            pos = proximo;
        }
    }

    progresso.stepProgress(QString(), QString(), QStringLiteral("Processamento concluído!"));
    progresso.setConcluido(QStringLiteral("Obtendo contatos dos grupos"));
    moverColunasPrincipais(grid, neg);
    return r;
}

QStringList nomesGruposListados(QStringView fonte)
{
    const TabelaMarcadores m = marcadoresListagemGrupos();
    const QString inicio = m.valor(u"nome_grupo");
    const QString fim = m.valor(u"nome_grupo_end");
    QStringList nomes;
    int pos = 1;
    for (;;) {
        const ConteudoObtido nome = getConteudo2(fonte, pos, QString(), inicio, fim);
        const int proximo = nome.posicao;
        if (proximo == 0)
            break;
        const QString valor = removeAllTags(aparar(nome.valor));
        if (!valor.isEmpty())
            nomes.append(valor);
        if (proximo <= pos)
            break;
        pos = proximo;
    }
    return nomes;
}

ResultadoExtracao preencherListagemGrupos(QStringView fonte, Grade& grid, CLNegGrid& neg)
{
    const QStringList nomes = nomesGruposListados(fonte);
    // The table is emptied even when no name was found, so the old rows do not survive a failed
    // listing.
    neg.zerarGrid(grid);
    neg.executarColar(grid, nomes.join(QStringLiteral("\r\n")));
    ResultadoExtracao r;
    r.encontrados = int(nomes.size());
    // Row 0 holds the titles, so 5 rows mean 4 added. An empty table is asked about separately
    // because it can still have a blank data row, which would count as 1.
    r.adicionados = neg.gridVazio(grid) ? 0 : grid.rowCount() - 1;
    r.marcadoresNaoConferem = semMarcador(fonte, marcadoresListagemGrupos().valor(u"nome_grupo"));
    return r;
}
