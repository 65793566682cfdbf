#pragma once

#include "base/mensagens.h"

// The real windows behind the message seam; installed once at start-up.
class MensagensJanelas final : public Mensagens {
public:
    int exibirMensagem(int tipo, const QString& texto, int tempoSeg, int altura) override;
    void exibirDica(const QString& id, const QString& texto, int altura) override;
    QString obterValor(const QString& prompt, const QString& inicial) override;
    QString caixaTexto(const QString& titulo, const QString& prompt, const QString& padrao, bool* ok) override;
    bool ctrlPressionado() override;
    int selecionarColuna(const QString& titulo, const QStringList& itens, int indiceDefault) override;
    int selecionarFolha(const QString& titulo, const QStringList& itens, int indiceDefault) override;
    QString getFileSelect(const QString& pasta, const QString& extensao, const QString& filtro,
                          bool multiselect) override;
    QString getFileSave(const QString& pastaPadrao, const QString& arquivo, const QString& extensao) override;
    int exibirEntrada(const QString& titulo, const QString& descricao, QString* texto, bool modal) override;
};

// Installs one process-wide MensagensJanelas.
void instalarMensagensJanelas();
