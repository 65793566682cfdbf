/*
 * Times "Formatar número" over a whole list twice, without and with an undo history, then times
 * the undo and checks the phone column it leaves. Between the two runs the column is rewritten
 * from a saved copy, so both start from the same phone values. The history exists just for the
 * second run. The stopwatch class covers the undo alone; the other times come from one
 * QElapsedTimer restarted for each phase.
 */
#include "bench.h"

#include "base/progresso.h"
#include "table/clneggrid.h"
#include "table/desfazer.h"
#include "whatsapp/telefones.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// "Formatar número" over every row of a list, then Ctrl+Z: the undo's time
// beside the tool's own, and the step's memory beside the table's. The
// phone column afterwards must equal the one loaded.
RegistroBench desfazer({"desfazer", "ENTRADA  (Formatar número na lista toda e desfaz; confere a coluna)",
                        [](const QStringList& args) {
                            if (args.size() != 1) {
                                std::fprintf(stderr, "uso: desfazer ENTRADA\n");
                                return 2;
                            }
                            CLNegGrid neg;
                            Grade grade;
                            neg.zerarGrid(grade);
                            neg.abrirCSVTurbo(grade, args[0], QString());
                            // Row 0 holds the titles, so fewer than 3 rows means fewer than two
                            // data rows, which is turned away like a list without the column.
                            const int coluna = neg.colunabyNameGetIndice(grade, QStringLiteral("whatsapp"));
                            if (coluna < 0 || grade.rowCount() < 3) {
                                std::fprintf(stderr, "sem coluna whatsapp em %s\n", qPrintable(args[0]));
                                return 1;
                            }
                            // The copy includes row 0, so original[r] belongs to grid row r in the
                            // loop below, and the final comparison covers the title too.
                            const QStringList original = grade.coluna(coluna);
                            // The tool alone first, then undone by hand, for the
                            // cost the history adds to it.
                            neg.selecionarTudo(grade);
                            QElapsedTimer t;
                            t.start();
                            formatarNumero(grade, neg);
                            const qint64 nsSemHistorico = t.nsecsElapsed();
                            for (int r = 1; r < grade.rowCount(); ++r)
                                grade.setCelula(coluna, r, original[r]);
                            // Created after the restoring loop, so those single-cell writes do not
                            // end up in the history being measured.
                            Desfazer historico(grade);
                            neg.selecionarTudo(grade);
                            t.restart();
                            {
                                // The block ends the step before the time is read, so the work
                                // done when Passo is destroyed counts as part of the tool's time
                                // with history.
                                Desfazer::Passo passo(historico, QStringLiteral("Formatar número"));
                                formatarNumero(grade, neg);
                            }
                            const qint64 nsFormatar = t.nsecsElapsed();
                            // Sizes and the count of emptied cells are read before the undo, so
                            // they describe the step as it was recorded.
                            const size_t bytesPasso = historico.bytes();
                            const size_t bytesTabela = grade.bytesTabela();
                            const qint64 esvaziadas = historico.ultimo().esvaziadas;
                            bool ok;
                            qint64 nsDesfazer;
                            {
                                // nsDesfazer is taken inside the block, before the stopwatch's
                                // destructor prints its own line.
                                CronometroBench cronometro;
                                t.restart();
                                ok = historico.desfazer();
                                nsDesfazer = t.nsecsElapsed();
                            }
                            // An undo that reports failure skips the comparison and also prints
                            // DIFERENTE.
                            ok = ok && grade.coluna(coluna) == original;
                            // The ratios share the run with history: 200 ms without it, 250 ms
                            // with it and 50 ms for the undo print 1.25x and 0.20x.
                            std::printf("%d linhas; formatar %.0f ms sem histórico, %.0f ms com (%.2fx); desfazer %.0f ms "
                                        "(%.2fx o tempo da ferramenta); passo %.1f MB = %.2fx a tabela (%.1f MB); "
                                        "%lld células esvaziadas; coluna %s\n",
                                        grade.rowCount() - 1, double(nsSemHistorico) / 1e6, double(nsFormatar) / 1e6,
                                        double(nsFormatar) / double(nsSemHistorico), double(nsDesfazer) / 1e6,
                                        double(nsDesfazer) / double(nsFormatar), double(bytesPasso) / 1e6,
                                        double(bytesPasso) / double(bytesTabela), double(bytesTabela) / 1e6,
                                        static_cast<long long>(esvaziadas), ok ? "igual à original" : "DIFERENTE");
                            return ok ? 0 : 1;
                        }});

} // namespace
