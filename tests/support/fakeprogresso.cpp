/*
 * Keeps what the code under test reports as progress in public fields that a test reads
 * afterwards. An operation begins in setProgress, which resets captions, step count and cancel
 * flag; stepProgress then counts, may raise the flag and runs the test's hook last.
 */
#include "fakeprogresso.h"

FakeProgresso::FakeProgresso() { instalarProgresso(this); }
FakeProgresso::~FakeProgresso() { instalarProgresso(nullptr); }

void FakeProgresso::setProgress(const QString& op, int valorMax, const QString& l1, const QString& l2,
                                const QString& l3, int)
{
    // Comes first because it also clears operacao and lowers the cancel flag.
    zerarLegendas();
    inicios.append({op, valorMax, {l1, l2, l3}});
    operacao = op;
    legendas[0] = l1;
    legendas[1] = l2;
    legendas[2] = l3;
    passos = 0;
    aberto = true;
    if (aoIniciar)
        aoIniciar();
}

void FakeProgresso::stepProgress(const QString& l1, const QString& l2, const QString& l3, int)
{
    ++passos;
    ++passosTotais;
    const QString* novas[3] = {&l1, &l2, &l3};
    // An empty caption leaves the one shown before.
    for (int i = 0; i < 3; ++i)
        if (!novas[i]->isEmpty())
            legendas[i] = *novas[i];
    // Equality raises the flag once; code that lowers it is not cancelled again by later steps.
    if (cancelarNoPasso > 0 && passos == cancelarNoPasso)
        m_cancelou = true;
    if (aoPassar)
        aoPassar(passos);
}

void FakeProgresso::setConcluido(const QString& legendaPrincipal)
{
    concluido = legendaPrincipal;
    operacao = legendaPrincipal;
}

void FakeProgresso::zerarLegendas()
{
    for (auto& l : legendas)
        l.clear();
    operacao.clear();
    m_cancelou = false;
}

void FakeProgresso::fechar()
{
    aberto = false;
    ++fechamentos;
    if (aoFechar)
        aoFechar();
}

void FakeProgresso::setLegenda(int numero, const QString& texto)
{
    if (numero >= 1 && numero <= 3)
        legendas[numero - 1] = texto;
}
