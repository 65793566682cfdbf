/*
 * Runs the phone recognition over a text, or the single-number check over its lines, and prints
 * the results on stdout so that two runs can be compared. Both subcommands read the input with
 * lerTexto(), work on strings in memory under the stopwatch and hand the result to imprimir()
 * after the stopwatch has ended.
 */
#include "bench.h"

#include "recognize/dtmextrator.h"
#include "base/texto.h"
#include "whatsapp/telefones.h"

#include <QFile>

#include <cstdio>

namespace {

// Puts the decoded content of the one file in args into texto. With a wrong argument count or a
// file that can't be opened it writes the reason on stderr, leaves texto as it was and returns
// false, and the callers exit with 1.
bool lerTexto(const QStringList& args, QString& texto)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "falta o arquivo de entrada\n");
        return false;
    }
    QFile f(args.first());
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.first()), qPrintable(f.errorString()));
        return false;
    }
    texto = decodificarTexto(f.readAll());
    return true;
}

// Writes UTF-8 whatever the locale. The length is passed along, so a zero character inside the
// text does not cut the output short.
void imprimir(const QString& texto)
{
    const QByteArray saida = texto.toUtf8();
    std::fwrite(saida.constData(), 1, size_t(saida.size()), stdout);
}

// The scan alone is timed; reading and decoding the file are not.
RegistroBench telefones({"telefones", "ENTRADA  (números reconhecidos no texto, um por linha)",
                         [](const QStringList& args) {
                             QString texto;
                             if (!lerTexto(args, texto))
                                 return 1;
                             QString resultado;
                             {
                                 CronometroBench cronometro;
                                 resultado = dtmExtrator().getTelefones(texto, false);
                             }
                             imprimir(resultado);
                             return 0;
                         }});

RegistroBench formatar({"formatar", "ENTRADA  (verificarTelefone de cada linha, um resultado por linha)",
                        [](const QStringList& args) {
                            QString texto;
                            if (!lerTexto(args, texto))
                                return 1;
                            // A text that ends in a line break splits into one extra empty piece:
                            // "a\nb\n" gives three. That last piece is dropped to keep one result
                            // per input line; blank lines further up stay and are checked too.
                            QStringList linhas = texto.split(u'\n');
                            if (!linhas.isEmpty() && linhas.last().isEmpty())
                                linhas.removeLast();
                            QString resultado;
                            {
                                CronometroBench cronometro;
                                // Room for 20 characters per line is set aside at once, so that
                                // growing the string adds little to the measured time.
                                resultado.reserve(linhas.size() * 20);
                                for (const QString& linha : std::as_const(linhas)) {
                                    // Splitting at \n leaves the \r of a Windows line break on the
                                    // line. One such character is cut off through a view, and the
                                    // text is copied just once, by toString().
                                    const QStringView semCr = QStringView(linha).endsWith(u'\r')
                                                                  ? QStringView(linha).chopped(1)
                                                                  : QStringView(linha);
                                    resultado += verificarTelefone(semCr.toString());
                                    resultado += u'\n';
                                }
                            }
                            imprimir(resultado);
                            return 0;
                        }});

} // namespace
