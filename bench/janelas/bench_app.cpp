// Start-up time: from the process start (as the kernel recorded it) to the
// main window's first paint, without the browser.
#include "bench.h"

#include "app/inicio.h"
#include "gui/dialogos/mensagensjanelas.h"
#include "base/progresso.h"
#include "gui/dialogos/tfrmprogress.h"
#include "table/grade.h"
#include "gui/table/gradetabela.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Milliseconds since this process was started, from /proc (10 ms ticks).
double msDesdeInicioDoProcesso()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray linha = f.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 20)
        return -1;
    const double inicio = campos[19].toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec agora {};
    clock_gettime(CLOCK_BOOTTIME, &agora);
    return (double(agora.tv_sec) + double(agora.tv_nsec) / 1e9 - inicio) * 1000.0;
}

class VigiaPintura : public QObject {
public:
    double ms = -1;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (ms < 0 && e->type() == QEvent::Paint && o->objectName() == QLatin1String("Form1"))
            ms = msDesdeInicioDoProcesso();
        return false;
    }
};

int inicio(const QStringList&)
{
    // Offline: the update requests go to a closed local port, never out.
    if (!qEnvironmentVariableIsSet("QUORVIN_SERVIDOR"))
        qputenv("QUORVIN_SERVIDOR", "https://127.0.0.1:9");
    // The start-up creates its data folders under the working directory.
    QTemporaryDir trabalho;
    QDir::setCurrent(trabalho.path());
    VigiaPintura vigia;
    qApp->installEventFilter(&vigia);
    const double antes = msDesdeInicioDoProcesso();
    OpcoesInicio opcoes;
    opcoes.navegador = false;
    iniciarQuorvin(opcoes);
    const double fim = msDesdeInicioDoProcesso();
    qApp->removeEventFilter(&vigia);
    std::printf("processo até o início da sequência: %.0f ms\n", antes);
    std::printf("processo até a janela principal pintada: %.0f ms\n", vigia.ms);
    std::printf("processo até o fim da sequência (inclui a pausa de 1 s): %.0f ms\n", fim);
    // Processor time of every thread so far: a pause that sleeps costs none.
    rusage uso {};
    getrusage(RUSAGE_SELF, &uso);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    std::printf("CPU até o fim da sequência: %.0f ms (usuário %.0f, sistema %.0f)\n",
                ms(uso.ru_utime) + ms(uso.ru_stime), ms(uso.ru_utime), ms(uso.ru_stime));
    std::fflush(stdout);
    // Leave without tearing the windows down one by one.
    _exit(vigia.ms < 0 ? 1 : 0);
}

RegistroBench registro({"inicio", "(sem argumentos)", inicio});

} // namespace

namespace {

// A column tool's loop in miniature: one cell of a shown table rewritten and
// one progress step per row, with the real progress window.
RegistroBench passos({"passos", "LINHAS  (um passo de progresso por linha reescrita numa tabela visível)",
                      [](const QStringList& args) {
                          bool ok = false;
                          const int linhas = args.size() == 1 ? args[0].toInt(&ok) : 0;
                          if (!ok || linhas <= 0) {
                              std::fprintf(stderr, "uso: passos LINHAS\n");
                              return 2;
                          }
                          criarFrmProgress();
                          Grade grade(3, linhas + 1);
                          for (int r = 1; r <= linhas; ++r)
                              grade.setLinha(r, {QStringLiteral("Ana"), QStringLiteral("11987654321"), QString()});
                          GradeTabela tabela(&grade);
                          tabela.resize(1200, 800);
                          tabela.show();
                          QApplication::processEvents();
                          {
                              CronometroBench cronometro;
                              frmProgress().setProgress(QStringLiteral("Alterando números..."), linhas);
                              for (int r = 1; r <= linhas; ++r) {
                                  grade.setCelula(1, r, QStringLiteral("5511987654321"));
                                  frmProgress().stepProgress(QString(), QStringLiteral("Processados: ") + QString::number(r));
                              }
                              frmProgress().fechar();
                          }
                          std::printf("%d linhas\n", linhas);
                          return 0;
                      }});

} // namespace
