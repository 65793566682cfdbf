#pragma once

#include <QString>

// What a sweep over WhatsApp Web (validating or completing number after
// number) tells at its end, and its stop when the page stops answering: a
// dropped connection would otherwise make every remaining number wait out
// its whole time limit without a word.
class RespostasVarredura {
public:
    static constexpr int kSeguidasParaPerguntar = 3;

    void respondeu();
    // A number went unanswered. After kSeguidasParaPerguntar in a row asks
    // whether to go on; false when the sweep is to stop.
    bool semResposta();
    // The same, counted only: the sweep ends anyway (it was cancelled).
    void anotarSemResposta();

    int respondidos() const { return m_respondidos; }
    int semRespostaTotal() const { return m_semResposta; }
    // "2 números validados, 3 sem resposta do WhatsApp Web": the words for
    // one and for many of what was answered.
    QString resumo(const QString& um, const QString& varios) const;

    static QString pergunta();

private:
    int m_respondidos = 0;
    int m_semResposta = 0;
    int m_seguidas = 0;
};
