#include "bench.h"

#include "platform/pastas.h"
#include "storage/tabelasql.h"
#include "storage/tdtmprincipal.h"
#include "base/texto.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// "Inserir números" on every line of ENTRADA into the kestrum.bd of the
// folder BANCO (created when missing), as the validator page does.
int numeros(const QStringList& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: numeros BANCO ENTRADA\n");
        return 2;
    }
    QDir().mkpath(args[0]);
    definirPastaPrograma(args[0]);
    int inseridos = 0;
    int linhas = 0;
    {
        CronometroBench cronometro;
        QFile f(args[1]);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(f.errorString()));
            return 1;
        }
        const QString texto = decodificarTexto(f.readAll());
        TdtmPrincipal dtm;
        inseridos = dtm.importarNumeros(texto);
        linhas = dtm.tbNumeros()->rowCount();
    }
    std::printf("%d inseridos, %d na tabela\n", inseridos, linhas);
    return 0;
}

RegistroBench registro({"numeros", "BANCO ENTRADA", numeros});

} // namespace
