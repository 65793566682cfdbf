#include "bench.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <vector>

#ifdef QUORVIN_BENCH_JANELAS
#include <QApplication>
#else
#include <QCoreApplication>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#endif

namespace {
std::vector<ComandoBench>& comandos()
{
    static std::vector<ComandoBench> c;
    return c;
}
QElapsedTimer& relogio()
{
    static QElapsedTimer t;
    return t;
}
const ComandoBench* procurar(const char* nome)
{
    for (const auto& c : comandos())
        if (qstrcmp(nome, c.nome) == 0)
            return &c;
    return nullptr;
}
void listar()
{
    for (const auto& c : comandos())
        std::fprintf(stderr, "  %s %s\n", c.nome, c.uso);
}
int executar(const ComandoBench& c, int argc, char* argv[])
{
#ifdef QUORVIN_BENCH_JANELAS
    QApplication app(argc, argv);
#else
    // The logic needs no window system: no platform plugin is looked for at
    // start, and no font configuration is loaded at exit only to be freed
    // (tens of milliseconds of every whole-process figure).
    QCoreApplication app(argc, argv);
#endif
    return c.executar(app.arguments().mid(2));
}

// The windowed subcommands live in quorvin-bench-janelas, which alone links
// the windows and Qt WebEngine: a logic subcommand does not pay for loading
// them. A name unknown there comes back as kDesconhecido.
constexpr int kDesconhecido = 64;

#ifndef QUORVIN_BENCH_JANELAS
extern "C" char** environ;

// Runs quorvin-bench-janelas from this program's folder with the same
// arguments, and answers its exit code.
int executarJanelas(char* argv[])
{
    qputenv("QUORVIN_BENCH_ENCAMINHADO", "1");
    std::error_code erro;
    const std::filesystem::path eu = std::filesystem::read_symlink("/proc/self/exe", erro);
    const std::string programa = (eu.parent_path() / "quorvin-bench-janelas").string();
    std::vector<char*> args{const_cast<char*>(programa.c_str())};
    for (char** a = argv + 1; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = 0;
    if (erro || posix_spawn(&pid, programa.c_str(), nullptr, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "quorvin-bench-janelas não pôde ser executado: %s\n", programa.c_str());
        return kDesconhecido;
    }
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0)
        if (errno != EINTR)
            return 1;
    if (WIFSIGNALED(estado))
        return 128 + WTERMSIG(estado);
    return WEXITSTATUS(estado);
}
#endif
} // namespace

RegistroBench::RegistroBench(ComandoBench c) { comandos().push_back(std::move(c)); }

CronometroBench::CronometroBench() { m_inicio = relogio().nsecsElapsed(); }
CronometroBench::~CronometroBench()
{
    std::fprintf(stderr, "%.1f ms\n", double(relogio().nsecsElapsed() - m_inicio) / 1e6);
}

int main(int argc, char* argv[])
{
    relogio().start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* nome = argc > 1 ? argv[1] : "";
#ifdef QUORVIN_BENCH_JANELAS
    if (qstrcmp(nome, "--comandos") == 0) {
        listar();
        return 0;
    }
    if (const ComandoBench* c = procurar(nome))
        return executar(*c, argc, argv);
    // Called by quorvin-bench, which lists every subcommand itself.
    if (qEnvironmentVariableIsSet("QUORVIN_BENCH_ENCAMINHADO"))
        return kDesconhecido;
    std::fprintf(stderr, "uso: quorvin-bench-janelas COMANDO ARGUMENTOS (os outros comandos: quorvin-bench)\n");
    listar();
    return 2;
#else
    if (const ComandoBench* c = procurar(nome))
        return executar(*c, argc, argv);
    if (argc > 1) {
        const int r = executarJanelas(argv);
        if (r != kDesconhecido)
            return r;
    }
    std::fprintf(stderr, "uso: quorvin-bench COMANDO ARGUMENTOS\n");
    listar();
    char listarJanelas[] = "--comandos";
    char* args[] = {argv[0], listarJanelas, nullptr};
    executarJanelas(args);
    return 2;
#endif
}
