/*
 * Runs a mass-edit tool or a filter on a loaded list and saves the outcome as a table file, so
 * that both time and result can be compared between runs. CronometroBench covers load, tool and
 * save; the duplicate and exclusion runs also print the tool's own share through
 * cronometrarOperacao(). Columns are given as numbers from 0 and checked by coluna() before
 * anything is loaded. Wrong arguments exit with 2, a failed step with 1.
 */
#include "bench.h"
#include "carregarlista.h"

#include "base/progresso.h"
#include "table/clneggrid.h"
#include "table/edicaomassa.h"
#include "table/filtro.h"
#include "table/listaexclusao.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// The tool's own share of the time, without the load and the save (which
// belong to the file code): printed on stderr before the whole run's time.
template <typename F>
auto cronometrarOperacao(F&& operacao)
{
    // Nanoseconds are divided as a double so that short runs keep a fraction: 2340000 ns prints as
    // 2.3 ms.
    QElapsedTimer relogio;
    relogio.start();
    // The result is held in r while the time is printed, so operacao has to return a value; a
    // callable returning void does not compile here.
    auto r = operacao();
    std::fprintf(stderr, "operação: %.1f ms\n", double(relogio.nsecsElapsed()) / 1e6);
    return r;
}

// Each subcommand loads as "Abrir" does, runs the tool as its window runs it
// (scope "Em tudo") and saves the table as a table file.
bool coluna(const QString& texto, int* c)
{
    bool ok = false;
    *c = texto.toInt(&ok);
    // A failed toInt() leaves 0 in *c, which would pass for the first column, so ok must be tested
    // as well. There is no upper limit here because the table is not loaded yet.
    return ok && *c >= 0;
}

RegistroBench repetidos({"repetidos", "ENTRADA COLUNA SAIDA  (elimina repetidos pela coluna, \"Em tudo\", salva)",
                         [](const QStringList& args) {
                             int c = -1;
                             // The count is tested first, since args[1] does not exist in a
                             // shorter list.
                             if (args.size() != 3 || !coluna(args[1], &c)) {
                                 std::fprintf(stderr, "uso: repetidos ENTRADA COLUNA SAIDA\n");
                                 return 2;
                             }
                             CLNegGrid neg;
                             Grade grade;
                             bool ok;
                             int removidos = 0;
                             {
                                 CronometroBench cronometro;
                                 // The chain stops at the first failure: a tool that ends with
                                 // anything but Concluido leaves the output file unwritten. The
                                 // number of removed rows comes back through the pointer, because
                                 // the return value is taken by the outcome.
                                 ok = carregarLista(neg, grade, args[0])
                                      && cronometrarOperacao([&] {
                                             return utilDeletarColunaRepetida(grade, c, true, frmProgress(),
                                                                              &removidos);
                                         }) == ResultadoMassa::Concluido
                                      && neg.salvarComo(grade, args[2], true);
                             }
                             // rowCount() includes the title row, hence the 1 taken off: 101 rows
                             // left after the removal print as 100.
                             std::printf("%d linhas de dados, %d repetidos\n", grade.rowCount() - 1, removidos);
                             return ok ? 0 : 1;
                         }});

RegistroBench exclusao({"exclusao", "ENTRADA COLUNA ARQUIVO SAIDA  (lista de exclusão pela coluna, salva)",
                        [](const QStringList& args) {
                            int c = -1;
                            if (args.size() != 4 || !coluna(args[1], &c)) {
                                std::fprintf(stderr, "uso: exclusao ENTRADA COLUNA ARQUIVO SAIDA\n");
                                return 2;
                            }
                            CLNegGrid neg;
                            Grade grade;
                            bool ok;
                            ResultadoExclusao r;
                            {
                                CronometroBench cronometro;
                                ok = carregarLista(neg, grade, args[0]);
                                // The tool needs a loaded list. It works on grade itself, and that
                                // same table is then saved; the exit code follows the load and the
                                // save, while r supplies the count printed below.
                                if (ok) {
                                    r = cronometrarOperacao(
                                        [&] { return exclusaoAvancada(grade, c, {args[2]}, frmProgress()); });
                                    ok = neg.salvarComo(grade, args[3], true);
                                }
                            }
                            std::printf("%d linhas de dados, %d eliminadas\n", grade.rowCount() - 1, r.eliminados);
                            return ok ? 0 : 1;
                        }});

RegistroBench filtrar({"filtrar", "ENTRADA COLUNA OPERACAO VALOR SAIDA  (filtro de uma regra, salva o resultado)",
                       [](const QStringList& args) {
                           int c = -1;
                           if (args.size() != 5 || !coluna(args[1], &c)) {
                               std::fprintf(stderr, "uso: filtrar ENTRADA COLUNA OPERACAO VALOR SAIDA\n");
                               return 2;
                           }
                           CLNegGrid neg;
                           // grade is the source and resultado receives the rows that passed; the
                           // second one is what gets saved and counted.
                           Grade grade, resultado;
                           bool ok;
                           {
                               CronometroBench cronometro;
                               // The column can be checked against the real width only after the
                               // load, and it must be before celula(c, 0) is read below.
                               ok = carregarLista(neg, grade, args[0]) && c < grade.colCount();
                               if (ok) {
                                   // A rule names its column by title, so the number is turned
                                   // into the text of row 0: with the titles nome and whatsapp,
                                   // column 1 becomes "whatsapp". The false and the single rule
                                   // make this the simplest filter run.
                                   const ResultadoFiltro f = executarFiltro(
                                       grade, {RegraFiltro{grade.celula(c, 0), args[2], args[3]}}, false, frmProgress());
                                   ok = f.situacao == ResultadoFiltro::Situacao::Concluido;
                                   // Rows are copied whatever the outcome, but the save depends on
                                   // ok, so an unfinished filter writes no file.
                                   copiarLinhas(grade, f.linhas, resultado);
                                   ok = ok && neg.salvarComo(resultado, args[4], true);
                               }
                           }
                           std::printf("%d linhas no resultado\n", resultado.rowCount() - 1);
                           return ok ? 0 : 1;
                       }});

} // namespace
