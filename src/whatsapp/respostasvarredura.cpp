/*
 * Counts a sweep's answered and unanswered numbers and asks the user whether to go on after too
 * many silences in a row. The two totals only grow, while the run of silences restarts with an
 * answer or a question.
 */
#include "whatsapp/respostasvarredura.h"

#include "base/mensagens.h"

void RespostasVarredura::respondeu()
{
    ++m_respondidos;
    m_seguidas = 0;
}

void RespostasVarredura::anotarSemResposta() { ++m_semResposta; }

bool RespostasVarredura::semResposta()
{
    ++m_semResposta;
    // Two silences pass without a word and the third asks. The run is cleared before asking, so
    // after a yes three more are needed for the next question.
    if (++m_seguidas < kSeguidasParaPerguntar)
        return true;
    m_seguidas = 0;
    return msgPergunta(pergunta()) == 6;
}

QString RespostasVarredura::resumo(const QString& um, const QString& varios) const
{
    return QStringLiteral("%1 %2, %3 sem resposta do WhatsApp Web")
        .arg(m_respondidos)
        .arg(m_respondidos == 1 ? um : varios)
        .arg(m_semResposta);
}

QString RespostasVarredura::pergunta()
{
    return QStringLiteral("Os últimos %1 números ficaram sem resposta do WhatsApp Web: a conexão com a internet ou "
                          "com o celular pode ter caído. Deseja continuar a varredura?")
        .arg(kSeguidasParaPerguntar);
}
