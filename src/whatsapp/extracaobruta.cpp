#include "whatsapp/extracaobruta.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "recognize/dtmextrator.h"
#include "table/grade.h"
#include "whatsapp/adicionadorregistros.h"
#include "whatsapp/paginawhatsapp.h"
#include "whatsapp/varredura.h"

namespace {

// Closes the progress window on every way out, errors included.
struct FecharProgresso {
    Progresso& p;
    ~FecharProgresso() { p.fechar(); }
};

} // namespace

bool exigirNomeExtracao(const QString& nome)
{
    if (!nome.isEmpty())
        return true;
    msgErro(QStringLiteral("Você não definiu um nome para a extração"));
    return false;
}

std::optional<QString> secaoParticipantes(const QString& fonte)
{
    // With " participantes" as the label, "5 participantes", a line break, "Ana", a line break and
    // "Sair do grupo" give "Ana" and its line break: the extra 1 skips the character after the
    // label, and the text is cut where the closing label starts.
    const qsizetype i = fonte.indexOf(PaginaWhatsapp::participantes());
    if (i < 0)
        return std::nullopt;
    QString texto = fonte.mid(i + PaginaWhatsapp::participantes().size() + 1);
    qsizetype fim = texto.indexOf(PaginaWhatsapp::sairDoGrupo());
    // The second label is tried only when the first is absent, even if it occurs earlier in the
    // text.
    if (fim < 0)
        fim = texto.indexOf(PaginaWhatsapp::apagarGrupo());
    if (fim >= 0)
        texto.truncate(fim);
    else
        texto.chop(1);
    return texto;
}

ResultadoExtracao extrairNumerosBrutos(const QString& fonte, bool somenteGrupos, const QString& nomeIdentificacao,
                                       DestinoExtracao& destino)
{
    Progresso& progresso = destino.progresso;
    FecharProgresso fechar{progresso};
    ResultadoExtracao r;

    QString telefones;
    if (somenteGrupos) {
        const std::optional<QString> secao = secaoParticipantes(fonte);
        if (!secao) {
            msgErro(QStringLiteral("Não foi possível identificar os dados. Verifique se você abriu os dados do grupo e "
                                   "tente novamente"));
            r.semDados = true;
            return r;
        }
        telefones = dtmExtrator().getTelefones(*secao, false);
    } else {
        telefones = dtmExtrator().getTelefones(fonte, false);
    }

    const QStringList linhas = telefones.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    progresso.setProgress(QStringLiteral("Adicionando contatos.."), int(linhas.size()),
                          QStringLiteral("Aguarde, isso pode demorar um pouco..."));
    progresso.stepProgress(QStringLiteral("Total: ") + QString::number(linhas.size()), QStringLiteral("Encontrados: 0"));

    const QString cadastro = dataCadastro(destino.hoje);
    const QString origem = QStringLiteral("extração bruta - ") + nomeIdentificacao;
    // Busy while the run writes it, freed on every way out (an error too).
    const GradeOcupada ocupada(destino.grid);
    AdicionadorRegistros adicionador(destino.grid, destino.neg);
    for (const QString& linha : linhas) {
        if (progresso.cancelou()) {
            msgInfo(QStringLiteral("Extração cancelada"));
            r.cancelado = true;
            return r;
        }
        ++r.encontrados;
        const bool numero = ehNumero(linha);
        if (adicionador.adicionarContato({numero ? QString() : linha, numero ? linha : QString(), cadastro, origem,
                                          {{QStringLiteral("tipo"), QStringLiteral("contato")}}},
                                         QStringLiteral("whatsapp")))
            ++r.adicionados;
        progresso.stepProgress(QString(), QStringLiteral("Encontrados: ") + formatarContagem(r.encontrados),
                               QStringLiteral("Adicionados: ") + formatarContagem(r.adicionados));
    }
    // The progress window closes on the way out: the counts are told.
    progresso.fechar();
    if (r.encontrados == 0)
        msgInfo(somenteGrupos ? QStringLiteral("Nenhum número de telefone foi encontrado nos dados do grupo.")
                              : QStringLiteral("Nenhum número de telefone foi encontrado no código-fonte da página."));
    else
        msgInfo(QStringLiteral("Extração bruta concluída. ") + resumoExtracao(r));
    return r;
}
