#include "whatsapp/extracaorecentes.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/adicionadorregistros.h"
#include "whatsapp/marcadores.h"
#include "whatsapp/varredura.h"

#include <QHash>
#include <QLocale>

QString reescreverDataConversa(const QString& data)
{
    // A date needs digits; times, weekdays and "Ontem" are the common case
    // and need no parse.
    if (!std::any_of(data.cbegin(), data.cend(), [](QChar c) { return c.isDigit(); }))
        return data;
    // The default locale decides the order of day and month: under a day-first one "05/03/2022"
    // becomes "2022-03-05". A text with digits that is no date, such as "14:32", fails the parse
    // and comes back as it was.
    const QDate d = QLocale().toDate(data, QLocale::ShortFormat);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : data;
}

QString previaConversa(const QString& previa)
{
    QString p = previa;
    // Line feeds are replaced before the cut, so the limit holds for the stored text. A marker can
    // be cut in two: 398 characters and a line feed grow to 407 and end in " [" after the cut.
    p.replace(QLatin1Char('\n'), QLatin1String(" [enter] "));
    if (p.size() > 400)
        p.truncate(400);
    return p;
}

ResultadoExtracao extrairConversasRecentes(const QString& fonte, DestinoExtracao& destino, bool silent)
{
    const TabelaMarcadores m = marcadoresRecentes();
    const QString bloco = m.valor(u"bloco");
    const QString contato = m.valor(u"contato");
    const QString contatoFim = m.valor(u"contato_fim");
    const QString ultima = m.valor(u"ultima_conversa");
    const QString ultimaFim = m.valor(u"ultima_conversa_fim");
    const QString dataMarca = m.valor(u"data_conversa");
    const QString dataFim = m.valor(u"data_conversa_fim");
    const QString imagem = m.valor(u"imagem");

    Progresso& progresso = destino.progresso;
    Grade& grid = destino.grid;
    CLNegGrid& neg = destino.neg;
    ResultadoExtracao r;
    r.marcadoresNaoConferem = semMarcador(fonte, bloco);
    const int total = int(fonte.size());
    if (!silent)
        progresso.setProgress(QStringLiteral("Processando os dados..."), total,
                              QStringLiteral("Total de caracteres: ") + QString::number(total));

    const QString cadastro = dataCadastro(destino.hoje);
    const QString deTotal = QStringLiteral(" de ") + QString::number(total);
    QHash<QString, QString> datas;
    {
        // Busy while the run writes it, freed on every way out (an error too).
        const GradeOcupada ocupada(grid);
        neg.ColunaCriarSeNaoExistir(grid, QStringLiteral("nome"), 100);
        AdicionadorRegistros adicionador(grid, neg);
        int pos = 0;
        while (pos < total) {
            if (progresso.cancelou()) {
                msgInfo(QStringLiteral("Processamento interrompido"), 3);
                progresso.fechar();
                r.cancelado = true;
                break;
            }
            if (!silent) {
                progresso.stepProgress(QStringLiteral("Caracteres processados: ") + QString::number(pos) + deTotal,
                                       QStringLiteral("Encontrados: ") + QString::number(r.encontrados),
                                       QStringLiteral("Adicionados: ") + QString::number(r.adicionados));
                progresso.setPosicao(pos);
            }
            const int inicio = posicaoTermoAtual(pos, bloco, fonte);
            if (inicio == 0)
                break;
            pos = inicio;
            QString texto;
            const int proximo = copiarAte(pos, bloco, fonte, texto);
            if (proximo > 0) {
                pos = proximo - int(bloco.size()) - 1;
            } else {
                texto = fonte.mid(pos - 1);
                pos = total;
            }
            texto = removeTag(texto, imagem);

            QString titulo;
            QString previa;
            QString data;
            int fimTitulo = 0;
            if (const int p = posicaoTermoAtual(0, contato, texto))
                fimTitulo = copiarAte(p, contatoFim, texto, titulo);
            if (const int p = posicaoTermoAtual(fimTitulo, ultima, texto))
                copiarAte(p, ultimaFim, texto, previa);
            if (const int p = posicaoTermoAtual(0, dataMarca, texto))
                copiarAte(p, dataFim, texto, data);

            ++r.encontrados;
            previa = removeAllTags(previa);
            titulo = removeAllTags(titulo);
            data = removeAllTags(data);
            if (!aparar(QStringView(data)).isEmpty()) {
                auto it = datas.constFind(data);
                if (it == datas.constEnd())
                    it = datas.insert(data, reescreverDataConversa(data));
                data = *it;
            }

            const bool numero = ehNumero(titulo);
            if (adicionador.adicionarContato({numero ? QString() : titulo, numero ? titulo : QString(), cadastro,
                                              QStringLiteral("conversas"),
                                              {{QStringLiteral("data últ. conversa"), data},
                                               {QStringLiteral("última conversa"), previaConversa(previa)}}}))
                ++r.adicionados;
        }
    }

    if (!silent) {
        // The legends were written before each chat: the last chat's counts
        // would never be shown.
        if (!r.cancelado) {
            progresso.setLegenda(1, QStringLiteral("Caracteres processados: ") + QString::number(total) + deTotal);
            progresso.setLegenda(2, QStringLiteral("Encontrados: ") + QString::number(r.encontrados));
            progresso.setLegenda(3, QStringLiteral("Adicionados: ") + QString::number(r.adicionados));
        }
        progresso.setPosicao(total);
        progresso.setConcluido(QStringLiteral("Processamento concluído"));
    }
    neg.AutoSizeGrid(grid);
    moverColunasPrincipais(grid, neg);
    return r;
}
