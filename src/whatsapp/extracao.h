#pragma once

#include <QDate>
#include <QString>

class CLNegGrid;
class Grade;
class Progresso;

// What every extraction over a page source works on: the contact table, its
// operations, the progress reporter it steps and polls, and the day written
// as "cadastro". Plain data, so the extractions run without windows or
// browser (the replay subcommand, tests, fuzzing).
struct DestinoExtracao {
    Grade& grid;
    CLNegGrid& neg;
    Progresso& progresso;
    QDate hoje;
};

struct ResultadoExtracao {
    int encontrados = 0;
    int adicionados = 0;
    bool cancelado = false;
    // The page did not hold what the extraction needs (its message was shown).
    bool semDados = false;
    // A page with content in which the extraction's row marker never
    // occurs: WhatsApp Web's markup probably changed and the markers in use
    // no longer match it. The window tells the user; the logic shows nothing.
    bool marcadoresNaoConferem = false;
};

// "Encontrados: N / Adicionados: M", the counts a run ends with.
QString resumoExtracao(const ResultadoExtracao& r);

// The mismatch above: fonte has content and marcador occurs nowhere in it.
bool semMarcador(QStringView fonte, const QString& marcador);

// Today's date as "cadastro" shows it: the user locale's short date.
QString dataCadastro(const QDate& hoje);

// "cadastro", "nome" and "whatsapp" to positions 0, 1 and 2.
void moverColunasPrincipais(Grade& grid, CLNegGrid& neg);

// Closes the progress window when the scope is left by an exception, so an
// error never leaves it open; a normal end leaves it as the run set it.
class FecharProgressoSeErro {
public:
    explicit FecharProgressoSeErro(Progresso& p);
    ~FecharProgressoSeErro();
    FecharProgressoSeErro(const FecharProgressoSeErro&) = delete;
    FecharProgressoSeErro& operator=(const FecharProgressoSeErro&) = delete;

private:
    Progresso& m_p;
    int m_excecoes;
};

