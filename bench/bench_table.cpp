#include "bench.h"
#include "carregarlista.h"

#include "table/clneggrid.h"
#include "base/texto.h"

#include <cstdio>

namespace {

RegistroBench converter({"converter", "ENTRADA SAIDA  (abre como \"Abrir\" e salva como arquivo de tabela)",
                         [](const QStringList& args) {
                             if (args.size() != 2) {
                                 std::fprintf(stderr, "uso: converter ENTRADA SAIDA\n");
                                 return 2;
                             }
                             CLNegGrid neg;
                             Grade grade;
                             bool ok;
                             {
                                 CronometroBench cronometro;
                                 // A failed load skips the save, so no output file is written for
                                 // it.
                                 ok = carregarLista(neg, grade, args[0]) && neg.salvarComo(grade, args[1], true);
                             }
                             std::printf("%d linhas de dados\n", grade.rowCount() - 1);
                             return ok ? 0 : 1;
                         }});

RegistroBench ordenar({"ordenar", "ENTRADA COLUNA SAIDA  (abre, ordena a coluna COLUNA ascendente, salva)",
                       [](const QStringList& args) {
                           bool numero = false;
                           // args[1] is read only when the count is right. Otherwise numero stays
                           // false, and a wrong count ends in the same usage message as text that
                           // is no number.
                           const int coluna = args.size() == 3 ? args[1].toInt(&numero) : -1;
                           if (!numero || coluna < 0) {
                               std::fprintf(stderr, "uso: ordenar ENTRADA COLUNA SAIDA\n");
                               return 2;
                           }
                           CLNegGrid neg;
                           Grade grade;
                           bool ok;
                           {
                               CronometroBench cronometro;
                               ok = carregarLista(neg, grade, args[0]);
                               if (ok) {
                                   // The false asks for ascending order.
                                   neg.SortStringGrid(grade, coluna, false);
                                   ok = neg.salvarComo(grade, args[2], true);
                               }
                           }
                           std::printf("%d linhas de dados\n", grade.rowCount() - 1);
                           return ok ? 0 : 1;
                       }});

// Checks a sorted table file against the collator itself: every key not
// after the next one, and equal keys ordered by their whole rows.
RegistroBench conferirOrdem({"conferir-ordem", "ARQUIVO COLUNA  (confere a ordem com o QCollator pt-BR)",
                             [](const QStringList& args) {
                                 if (args.size() != 2)
                                     return 2;
                                 const int coluna = args[1].toInt();
                                 CLNegGrid neg;
                                 Grade grade;
                                 carregarLista(neg, grade, args[0]);
                                 qint64 erros = 0;
                                 // Row 0 holds the titles, so row 1 is the first one to compare
                                 // against and the loop starts at row 2.
                                 QStringList anterior = grade.linha(1);
                                 for (int r = 2; r < grade.rowCount(); ++r) {
                                     const QStringList atual = grade.linha(r);
                                     // The key column decides first. The loop below runs only
                                     // while the rows are still equal and lets the columns decide
                                     // from 0 on: sorted by column 0, the row "ana;5" followed by
                                     // "ana;3" gives a positive cmp at column 1 and counts as out
                                     // of order.
                                     int cmp = compararIgnorandoCaixa(anterior[coluna], atual[coluna]);
                                     for (int c = 0; cmp == 0 && c < atual.size(); ++c)
                                         cmp = compararIgnorandoCaixa(anterior[c], atual[c]);
                                     // The count goes up inside the condition: && keeps
                                     // well-placed rows out of it, and misplaced rows beyond the
                                     // fifth are counted without being printed.
                                     if (cmp > 0 && ++erros <= 5)
                                         std::fprintf(stderr, "fora de ordem na linha %d: %s / %s\n", r,
                                                      qPrintable(anterior[coluna]), qPrintable(atual[coluna]));
                                     // The comparison moves on after an error too, so a stray row
                                     // is reported where the order drops and not again for all the
                                     // rows behind it.
                                     anterior = atual;
                                 }
                                 std::printf("%d linhas conferidas, %lld fora de ordem\n", grade.rowCount() - 1,
                                             static_cast<long long>(erros));
                                 return erros == 0 ? 0 : 1;
                             }});

} // namespace
