#include "whatsapp/validacao.h"

#include "base/abortosilencioso.h"
#include "base/estadoprincipal.h"
#include "base/janelapasso.h"
#include "base/mensagens.h"
#include "base/texto.h"
#include "browser/navegador.h"
#include "platform/relogio.h"
#include "storage/configuracao.h"
#include "storage/datasetordenado.h"
#include "storage/tdtmprincipal.h"
#include "whatsapp/paginawhatsapp.h"
#include "whatsapp/respostasvarredura.h"

#include <QSet>

namespace {

constexpr int kTempoLimitePadrao = 30;

// An unknown field or a row outside the table reads as empty text, so callers need no range test
// of their own.
QString campo(const DatasetOrdenado& ds, int linha, const char* nome)
{
    const int c = ds.colunaCampo(QLatin1String(nome));
    if (c < 0 || linha < 0 || linha >= ds.rowCount())
        return {};
    return ds.data(ds.index(linha, c), Qt::EditRole).toString();
}

int tempoLimiteSegundos()
{
    bool ok = false;
    const int s = aparar(getConfigOuPadrao(PaginaWhatsapp::kCategoria.toString(),
                                           PaginaWhatsapp::kTempoLimiteValidacao.toString(),
                                           QString::number(kTempoLimitePadrao)))
                      .toInt(&ok);
    // A setting that is not a whole number, or is zero or negative, falls back to 30 seconds.
    return ok && s > 0 ? s : kTempoLimitePadrao;
}

bool desconectado(const QString& fonte)
{
    return fonte.contains(PaginaWhatsapp::tentandoConectar()) || fonte.contains(PaginaWhatsapp::abraOWhatsapp()) ||
           fonte.contains(PaginaWhatsapp::paraUsarIngles());
}

} // namespace

// Goes by the leading digits, not by the length as numeroConversaDireta() does: "(11) 98765-4321"
// gives 5511987654321, while "+55 11 98765-4321" gets no second 55. Without digits the result is
// empty, which the caller takes as nothing to send.
QString numeroValidacao(const QString& numero)
{
    QString d;
    d.reserve(numero.size() + 2);
    for (const QChar c : numero)
        if (c >= u'0' && c <= u'9')
            d += c;
    if (d.isEmpty())
        return d;
    if (!d.startsWith(QLatin1String("55")))
        d.prepend(QStringLiteral("55"));
    return d;
}

void dicaValidacao()
{
    exibirDica(QStringLiteral("200908"),
               QStringLiteral("Recomendamos usar uma conta secundária de Whatsapp se a lista de números para validação "
                              "for muito extensa, pois não sabemos se há alguma regra de uso do Whatsapp que proíba "
                              "essa utilização em larga escala"),
               250);
}

// The status is written just for a definite answer. After a cancel, a timeout or a lost connection
// it stays as it was, so the number can be tried again later.
ResultadoValidacao validarNumeroAtual(TdtmPrincipal& dtm, int linha)
{
    JanelaPasso& passo = janelaPasso();
    // A destructor closes the step window because there are many ways out, exceptions included.
    struct Fechar {
        JanelaPasso& p;
        ~Fechar() { p.fechar(); }
    } fechar{passo};

    const QString numero = campo(*dtm.dsNumeros(), linha, "numero");
    if (numero.isEmpty())
        return ResultadoValidacao::NaoEnviado;
    if (!navegador()->iniciado())
        navegador()->tentarIniciar();
    const QString digitos = numeroValidacao(numero);
    if (digitos.isEmpty())
        return ResultadoValidacao::NaoEnviado;
    const QString textoCampo = getConfig(PaginaWhatsapp::kCategoria.toString(),
                                         PaginaWhatsapp::kTextoCampoMensagem.toString());
    // An empty text is in every page: every number would pass as valid.
    if (textoCampo.isEmpty()) {
        msgErro(QStringLiteral("A configuração \"texto campo mensagem\" está vazia. Sem ela não há como reconhecer "
                               "um número válido; informe-a nas configurações e tente novamente"));
        throw AbortoSilencioso();
    }
    // The limit is fixed before navigating, so the load and the first three-second wait count
    // against it. It is tested after the source has been examined, so even a limit of 2 seconds
    // allows one look once the page has loaded.
    const qint64 limite = relogio::agoraMs() + qint64(tempoLimiteSegundos()) * 1000;

    passo.showStep(QStringLiteral("Validando o número: ") + digitos);
    navegador()->navegar(PaginaWhatsapp::enderecoConversaDireta(digitos), false);
    relogio::processarEventos();
    relogio::aguardarMs(3000);

    QString valido;
    for (;;) {
        // Until the new page is in, the source may be the last number's chat.
        if (!navegador()->carregando()) {
            const QString fonte = navegador()->getFonte(0, 0);
            // The order of the tests matters: the refusal text wins over the message box, and the
            // connection texts are consulted when neither answer is there.
            if (fonte.contains(PaginaWhatsapp::urlInvalido())) {
                valido = QStringLiteral("não");
                break;
            }
            if (fonte.contains(textoCampo)) {
                valido = QStringLiteral("sim");
                break;
            }
            if (desconectado(fonte)) {
                msgErro(QStringLiteral("Por favor conecte o Whatsapp no navegador para poder efetuar a validação."));
                navegador()->exibir();
                navegador()->navegar(PaginaWhatsapp::kEnderecoInicial.toString(), true);
                return ResultadoValidacao::Desconectado;
            }
        }
        // The flag is left set here, so that validarTodosNumeros() sees it before its next row,
        // reports the pause and clears it.
        if (estadoPrincipal().gCancelou)
            return ResultadoValidacao::Cancelado;
        if (relogio::agoraMs() >= limite) {
            passo.showStep(QStringLiteral("Sem resposta do WhatsApp Web"));
            return ResultadoValidacao::SemResposta;
        }
        // Processing events is what lets a cancel click arrive; it also lets the table change
        // under this loop.
        relogio::processarEventos();
        relogio::aguardarMs(1000);
    }

    const bool sim = valido == QLatin1String("sim");
    passo.showStep(sim ? QStringLiteral("Número válido!") : QStringLiteral("Número inválido"));
    // The row index dates from before the waits, during which rows may have moved; the number
    // passed with it is the text read at the start.
    dtm.gravarValidacao(numero, valido, linha);
    return sim ? ResultadoValidacao::Valido : ResultadoValidacao::Invalido;
}

int validarTodosNumeros(TdtmPrincipal& dtm, const GradeValidacao& grade)
{
    dicaValidacao();
    DatasetOrdenado* ds = dtm.dsNumeros();
    // A stop pressed before this sweep began was not meant for it.
    estadoPrincipal().gCancelou = false;

    // Rows shift when the user deletes, inserts, re-reads or re-sorts during
    // the waits: the sweep then starts over from the top, and the numbers it
    // already sent without an answer are not sent again.
    int mudancas = 0;
    auto contar = [&mudancas] { ++mudancas; };
    const QList<QMetaObject::Connection> ligacoes{
        QObject::connect(ds, &QAbstractItemModel::modelReset, contar),
        QObject::connect(ds, &QAbstractItemModel::layoutChanged, contar),
        QObject::connect(ds, &QAbstractItemModel::rowsRemoved, contar),
        QObject::connect(ds, &QAbstractItemModel::rowsInserted, contar)};
    struct Desligar {
        const QList<QMetaObject::Connection>& l;
        ~Desligar()
        {
            for (const QMetaObject::Connection& c : l)
                QObject::disconnect(c);
        }
    } desligar{ligacoes};

    QSet<QString> tentados;
    int enviados = 0;
    bool pausou = false;
    RespostasVarredura respostas;
    auto reabrir = [&] {
        dtm.tbNumerosAbrir();
        if (grade.irPara)
            grade.irPara(0);
    };
    try {
        for (int i = 0; i < ds->rowCount();) {
            if (estadoPrincipal().gCancelou) {
                msgInfo(QStringLiteral("A validação foi pausada por sua solicitação"));
                estadoPrincipal().gCancelou = false;
                pausou = true;
                break;
            }
            const int antes = mudancas;
            const QString numero = campo(*ds, i, "numero");
            if (aparar(campo(*ds, i, "valido")).isEmpty() && !tentados.contains(numero)) {
                if (grade.irPara)
                    grade.irPara(i);
                const ResultadoValidacao r = validarNumeroAtual(dtm, i);
                if (r != ResultadoValidacao::NaoEnviado)
                    ++enviados;
                if (r != ResultadoValidacao::Valido && r != ResultadoValidacao::Invalido)
                    tentados.insert(numero);
                if (r == ResultadoValidacao::Valido || r == ResultadoValidacao::Invalido) {
                    respostas.respondeu();
                } else if (r == ResultadoValidacao::SemResposta || r == ResultadoValidacao::Desconectado) {
                    if (!respostas.semResposta()) {
                        pausou = true;
                        break;
                    }
                }
            }
            relogio::processarEventos();
            i = mudancas == antes ? i + 1 : 0;
        }
        if (!pausou && grade.repintar) {
            try {
                grade.repintar();
            } catch (const std::exception&) {
            }
        }
    } catch (...) {
        reabrir();
        throw;
    }
    reabrir();
    if (respostas.semRespostaTotal() > 0)
        msgAviso(QStringLiteral("A varredura de validação terminou: ")
                 + respostas.resumo(QStringLiteral("número validado"), QStringLiteral("números validados"))
                 + QStringLiteral(". Os números sem resposta continuam com o campo \"válido\" vazio e podem ser "
                                  "validados de novo."));
    else if (enviados > 0)
        msgInfo(QStringLiteral("A varredura de validação foi concluída!"));
    else
        msgAviso(QStringLiteral("Atenção: Só serão validados os registros com o campo \"válido\" vazio. Você pode "
                                "clicar no botão \"Zerar status\" caso queira validar números já checados "
                                "anteriormente"));
    return enviados;
}
