#pragma once

#include "base/abortosilencioso.h"
#include "browser/navegador.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QStringList>

#include <functional>

// A browser for workflow tests: answers page sources and texts from what the
// test gives it and records navigations and clicks. Installs itself; the
// destructor restores the silent stand-in. Header-only, usable from any
// test folder as "support/fakenavegador.h".
class FakeNavegador final : public Navegador {
public:
    FakeNavegador() { instalarNavegador(this); }
    ~FakeNavegador() override { instalarNavegador(nullptr); }

    // What the page answers: queued answers first, then the fixed one.
    QString fonte;
    QString texto;
    QQueue<QString> fontes;
    QQueue<QString> textos;
    QString enderecoCampo;
    bool janelaVisivel = true;
    // When false, calibration and clicks find no rendering window.
    bool temJanelaRenderizacao = true;
    // A navigation changes the address field to the url it loaded.
    bool navegacaoMudaEndereco = true;

    struct Navegacao {
        QString url;
        bool calibrar;
    };
    QList<Navegacao> navegacoes;
    QList<QPoint> cliques;
    // Runs after each click is recorded: a moment of a workflow that has
    // no progress steps of its own.
    std::function<void(const QPoint&)> aoClicar;
    QList<QPair<int, int>> alcances; // (alcance, pausaExtra) per getFonte
    int exibicoes = 0;
    int restauracoes = 0;
    QList<QList<int>> travamentos;

    void navegar(const QString& url, bool calibrar) override
    {
        navegacoes.append({url, calibrar});
        if (navegacaoMudaEndereco)
            enderecoCampo = url;
        if (calibrar && !temJanelaRenderizacao)
            throw AbortoSilencioso();
    }
    QString getFonte(int alcance, int pausaExtra) override
    {
        alcances.append({alcance, pausaExtra});
        return fontes.isEmpty() ? fonte : fontes.dequeue();
    }
    QString getTexto() override { return textos.isEmpty() ? texto : textos.dequeue(); }
    QString endereco() const override { return enderecoCampo; }
    QString urlAtual() const override { return enderecoCampo; }
    void cliqueNavegador(int x, int y) override
    {
        if (!temJanelaRenderizacao)
            throw AbortoSilencioso();
        cliques.append(QPoint(x, y));
        m_marcador = QPoint(x, y);
        m_marcadorVisivel = true;
        if (aoClicar)
            aoClicar(QPoint(x, y));
    }
    // Keys sent to the page, and what the page says has the focus (the
    // search box unless a test says otherwise).
    QList<int> teclasPagina;
    QString foco = QStringLiteral("Pesquisar ou começar uma nova conversa");
    void teclaPagina(int tecla) override
    {
        if (!temJanelaRenderizacao)
            throw AbortoSilencioso();
        teclasPagina.append(tecla);
    }
    QString descreverFoco() override { return foco; }
    void moverMarcador(const QPoint& p) override
    {
        m_marcador = p;
        m_marcadorVisivel = true;
    }
    QPoint posicaoMarcador() const override { return m_marcador; }
    bool marcadorVisivel() const override { return m_marcadorVisivel; }
    void setMarcadorVisivel(bool v) override { m_marcadorVisivel = v; }
    void exibir() override
    {
        ++exibicoes;
        janelaVisivel = true;
    }
    bool visible() const override { return janelaVisivel; }
    bool iniciado() const override { return true; }
    void tentarIniciar() override {}
    void restaurarLayout() override { ++restauracoes; }
    void posicionarNavegador(bool, int) override {}
    void travarJanela(int largura, int altura, int topo, int margemDireita) override
    {
        travamentos.append({largura, altura, topo, margemDireita});
    }
    // The stopwatch runs on the test's word: segundos is what it shows.
    int segundos = 0;
    void momentoStart() override { segundos = 0; }
    int momentoSegundos() const override { return segundos; }

private:
    QPoint m_marcador;
    bool m_marcadorVisivel = false;
};
