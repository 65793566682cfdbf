/*
 * Loads a list and writes it out as a workbook or as text, with one stopwatch over load and export
 * together. The workbook run also follows the process memory through /proc, where the order of the
 * readings matters: resident size before the load, resident size after it, a reset of the peak
 * counter, the export, and then the peak. Both runs load through carregar() and show no progress.
 */
#include "bench.h"

#include "base/progresso.h"
#include "table/clneggrid.h"
#include "table/clnegoffice.h"
#include "table/exportacao.h"

#include <QFile>

#include <cstdio>

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 elsewhere.
long memoriaKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the match end at the field's full name. What follows it, such as "  5120
    // kB", is trimmed and cut at the first blank, which leaves 5120.
    const QByteArray chave = QByteArray(campo) + ':';
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(chave))
            return linha.mid(chave.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts the peak-memory count afresh (Linux: "5" to clear_refs resets VmHWM).
void zerarPico()
{
    // If the file can't be opened nothing is reset, and VmHWM then still includes any higher peak
    // reached during the load.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Clears grade and loads entrada into it. An empty grid afterwards is what counts as failure here,
// so a file that opens but gives no rows is refused as well.
bool carregar(Grade& grade, const QString& entrada)
{
    CLNegGrid neg;
    neg.zerarGrid(grade);
    neg.abrirCSVTurbo(grade, entrada, QString());
    return !neg.gridVazio(grade);
}

// "Salvar para Excel" over a list loaded as "Abrir" loads it. Prints the
// rows, the worksheets, and the memory: the process after the load, the
// table's own growth, and the peak while the workbook was written.
RegistroBench xlsx({"xlsx", "ENTRADA SAIDA  (abre como \"Abrir\" e grava a planilha .xlsx)",
                    [](const QStringList& args) {
                        if (args.size() != 2) {
                            std::fprintf(stderr, "uso: xlsx ENTRADA SAIDA\n");
                            return 2;
                        }
                        Grade grade;
                        // Read before the load, so depoisCarga - antes is the growth of the whole
                        // process while loading, not just the bytes of the cells.
                        const long antes = memoriaKb("VmRSS");
                        CLNegOffice::Resultado r;
                        long depoisCarga = 0;
                        {
                            CronometroBench cronometro;
                            if (!carregar(grade, args[0])) {
                                std::fprintf(stderr, "nada carregado de %s\n", qPrintable(args[0]));
                                return 1;
                            }
                            // The resident size is read first and the peak reset next, directly
                            // before the export. Resetting any earlier would let the load's own
                            // peak show up as the export's.
                            depoisCarga = memoriaKb("VmRSS");
                            zerarPico();
                            r = CLNegOffice().exportGridToExcel(grade, args[1], progressoSilencioso());
                        }
                        const long pico = memoriaKb("VmHWM");
                        std::printf("%d linhas de dados, %d planilha(s)\n", grade.rowCount() - 1, r.planilhas);
                        // /proc counts in kB and needs 1024 to give MB, while bytesArmazenados()
                        // counts bytes and needs 1048576. With 204800 kB after the load and a peak
                        // of 307200 kB this prints 200.0 MB, 300.0 MB and 1.50x. The ratio is 0
                        // when no resident size could be read.
                        std::printf("memória: tabela %.1f MB (arena %.1f MB), processo após carga %.1f MB, "
                                    "pico na gravação %.1f MB (%.2fx o processo após a carga)\n",
                                    double(depoisCarga - antes) / 1024, double(grade.bytesArmazenados()) / 1048576,
                                    double(depoisCarga) / 1024, double(pico) / 1024,
                                    depoisCarga > 0 ? double(pico) / double(depoisCarga) : 0.0);
                        // The figures above are printed for a failed export too; the message and
                        // the exit code tell the two cases apart.
                        if (!r.ok)
                            std::fprintf(stderr, "falhou: %s\n", qPrintable(r.erro));
                        return r.ok ? 0 : 1;
                    }});

// "Salvar em texto" without the dialogs: the built file written as is.
RegistroBench textoExportado({"exportar-texto", "ENTRADA SAIDA  (abre e grava como \"Salvar em texto\")",
                              [](const QStringList& args) {
                                  if (args.size() != 2)
                                      return 2;
                                  Grade grade;
                                  bool ok;
                                  {
                                      CronometroBench cronometro;
                                      ArquivoExportacao saida;
                                      QString erro;
                                      // The steps stop at the first failure, so the output file is
                                      // not touched unless rows were loaded and the text was
                                      // built.
                                      ok = carregar(grade, args[0]) && montarTexto(grade, progressoSilencioso(), &saida)
                                           && gravarArquivo(args[1], saida.bytes, &erro);
                                  }
                                  std::printf("%d linhas de dados\n", grade.rowCount() - 1);
                                  return ok ? 0 : 1;
                              }});

} // namespace
