#pragma once

#include "base/mensagens.h"

#include <QList>
#include <QQueue>
#include <QVariant>

// Scripted stand-in for the message windows. Records every text shown and
// answers questions and prompts from a queue; a question nobody scripted
// fails the running test.
class FakeMensagens final : public Mensagens {
public:
    struct Exibida {
        int tipo;      // 1..6, or 5 for tips
        QString texto;
        int tempoSeg;
        int altura;
        QString dicaId; // tips only
    };

    FakeMensagens();   // installs itself
    ~FakeMensagens() override; // restores the silent stand-in

    // Answers, consumed in order by whichever prompt comes next: an int for
    // questions and the column chooser, a QString for value prompts, file
    // dialogs and input boxes (a null QString cancels an input box).
    void responder(const QVariant& resposta) { m_respostas.enqueue(resposta); }
    bool ctrl = false;

    QList<Exibida> exibidas;
    QStringList textos() const;
    // Texts of one kind only (1 information, 2 error, ...).
    QStringList textos(int tipo) const;
    int pendentes() const { return int(m_respostas.size()); }
    void limpar();

    int exibirMensagem(int tipo, const QString& texto, int tempoSeg, int altura) override;
    void exibirDica(const QString& id, const QString& texto, int altura) override;
    QString obterValor(const QString& prompt, const QString& inicial) override;
    QString caixaTexto(const QString& titulo, const QString& prompt, const QString& padrao, bool* ok) override;
    bool ctrlPressionado() override { return ctrl; }
    int selecionarColuna(const QString& titulo, const QStringList& itens, int indiceDefault) override;
    QString getFileSelect(const QString& pasta, const QString& extensao, const QString& filtro,
                          bool multiselect) override;
    QString getFileSave(const QString& pastaPadrao, const QString& arquivo, const QString& extensao) override;
    int exibirEntrada(const QString& titulo, const QString& descricao, QString* texto, bool modal) override;

    // What the last prompt was shown with (title, items...), for assertions.
    QString ultimoPrompt;
    QStringList ultimosItens;

private:
    QVariant proxima(const char* oQue);
    QQueue<QVariant> m_respostas;
};
