#include "whatsapp/completarcontato.h"

#include "base/abortosilencioso.h"
#include "base/estadoprincipal.h"
#include "base/janelapasso.h"
#include "base/mensagens.h"
#include "base/texto.h"
#include "browser/navegador.h"
#include "browser/pausa.h"
#include "platform/relogio.h"
#include "script/clscript.h"
#include "table/clneggrid.h"
#include "table/grade.h"
#include "whatsapp/paginawhatsapp.h"
#include "whatsapp/respostasvarredura.h"
#include "whatsapp/sessaowhatsapp.h"
#include "whatsapp/telefones.h"

#include <QStringList>

#include <exception>

namespace {

// Here an empty line never counts as a number.
bool ehNumero(const QString& s) { return !s.isEmpty() && EhNumeroTelefone(s); }

// Fallback for a panel whose second and third lines are not numbers; the result is empty when no
// line starts with "+".
QString primeiraLinhaComMais(const QStringList& linhas)
{
    for (const QString& l : linhas)
        if (l.startsWith(QLatin1Char('+')))
            return l;
    return {};
}

} // namespace

bool whatsappCompletarContato2(ContextoCompletar& ctx, bool forcar, bool* semResposta)
{
    if (semResposta)
        *semResposta = false;
    relogio::processarEventos();
    struct Fim {
        ~Fim()
        {
            relogio::processarEventos();
            janelaPasso().fechar();
        }
    } fim;

    const int linha = ctx.grid.row();
    const QString nomeAtual = aparar(ctx.neg.colunaByNameGetValue(ctx.grid, QStringLiteral("nome"), linha));
    const QString numeroAtual = aparar(ctx.neg.colunaByNameGetValue(ctx.grid, QStringLiteral("whatsapp"), linha));
    const QString tipo = ctx.neg.colunaByNameGetValue(ctx.grid, QStringLiteral("tipo"), linha);
    if (tipo == QLatin1String("grupo"))
        return true;
    if (!forcar && !nomeAtual.isEmpty() && !numeroAtual.isEmpty())
        return false;
    if (!irParaContatoWhatsapp(ctx.grid, ctx.neg)) {
        if (semResposta)
            *semResposta = true;
        return false;
    }

    clicarPontoWhatsapp(PaginaWhatsapp::kBarraDoContato);
    pausarSegundos(1);
    const QStringList linhas = navegador()->getTexto().split(QLatin1Char('\n'));
    const QString titulo = aparar(linhas.value(0));
    if (titulo == PaginaWhatsapp::dadosDoGrupo()) {
        ctx.neg.colunaSetValue(ctx.grid, linha, QStringLiteral("tipo"), QStringLiteral("grupo"));
        return false;
    }
    if (titulo != PaginaWhatsapp::dadosDoContato()) {
        // The info panel never opened.
        if (semResposta)
            *semResposta = true;
        return false;
    }

    const QString a = aparar(linhas.value(1));
    QString b = aparar(linhas.value(2));
    if (b == PaginaWhatsapp::recado())
        b.clear();
    QString nome;
    QString numero;
    if (ehNumero(a)) {
        numero = a;
        nome = b.startsWith(QLatin1Char('~')) ? b.mid(1) : b;
    } else if (ehNumero(b)) {
        numero = b;
        nome = a;
    } else {
        nome = a;
        numero = primeiraLinhaComMais(linhas);
        if (numero.isEmpty())
            numero = numeroAtual;
    }

    hitEsc();
    pausarSegundos(0.2);
    hitEsc();
    pausarSegundos(0.2);
    janelaPasso().showStep(QStringLiteral("Atualizando banco de dados..."));

    if ((!nome.isEmpty() && nome == ctx.gLastName) || (!numero.isEmpty() && numero == ctx.gLastNum)) {
        msgErro(QStringLiteral("O sistema provavelmente não está conseguindo pegar adequadamente os dados do contato. "
                               "Verifique se está aparecendo mensagem de bateria fraca, telefone ou computador "
                               "desconectado. Corrija e tente novamente"),
                8);
        return false;
    }

    ctx.neg.colunaSetValue(ctx.grid, linha, QStringLiteral("nome"), nome);
    ctx.neg.colunaSetValue(ctx.grid, linha, QStringLiteral("whatsapp"), numero);
    ctx.neg.colunaSetValue(ctx.grid, linha, QStringLiteral("tipo"), QStringLiteral("contato"));
    ctx.gLastName = nome;
    ctx.gLastNum = numero;
    // Going back to the search is a courtesy: the row is already written.
    try {
        pausarSegundos(0.5);
        clicarPontoWhatsapp(PaginaWhatsapp::kBotaoVoltarPesquisa);
        clicarPontoWhatsapp(PaginaWhatsapp::kBotaoVoltarPesquisa);
    } catch (const std::exception&) {
    }
    return true;
}

void whatsappCompletarTodos(ContextoCompletar& ctx)
{
    exigirWhatsappAberto(false);
    CLScript script;
    struct Fim {
        ~Fim() { janelaPasso().fechar(); }
    } fim;
    ctx.gLastName.clear();
    ctx.gLastNum.clear();
    // A stop pressed before this sweep began was not meant for it.
    estadoPrincipal().gCancelou = false;

    RespostasVarredura respostas;
    // The row count is read again at each step: rows may go meanwhile.
    for (int linha = std::max(1, ctx.grid.row()); linha < ctx.grid.rowCount(); ++linha) {
        ctx.grid.setRow(linha);
        if (aparar(navegador()->getTexto()).isEmpty()) {
            navegador()->navegar(PaginaWhatsapp::kEnderecoInicial.toString(), true);
            relogio::processarEventos();
            msgErro(QStringLiteral("Foi detectada uma falha no carregamento do Whatsapp Web"));
            if (msgPergunta(QStringLiteral("Clique em sim, para continuar o processamento, ou \"cancelar\", para parar")) != 6)
                break;
        }
        relogio::processarEventos();
        janelaPasso().showStep(QStringLiteral("Processando: ") + QString::number(linha) + QStringLiteral(" de ") +
                               QString::number(ctx.grid.rowCount() - 1));
        bool semResposta = false;
        if (whatsappCompletarContato2(ctx, false, &semResposta))
            respostas.respondeu();
        if (estadoPrincipal().gCancelou) {
            estadoPrincipal().gCancelou = false;
            if (semResposta)
                respostas.anotarSemResposta();
            msgInfo(QStringLiteral("Processamento cancelado por solicitação"));
            break;
        }
        if (semResposta && !respostas.semResposta())
            break;
    }
    if (respostas.semRespostaTotal() > 0)
        msgAviso(QStringLiteral("O preenchimento dos contatos terminou: ")
                 + respostas.resumo(QStringLiteral("contato completado"), QStringLiteral("contatos completados"))
                 + QLatin1Char('.'));
}
