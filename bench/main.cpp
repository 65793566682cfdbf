/*
 * Keeps the list of benchmark commands and runs the one named by the first argument, returning its
 * exit code, or 2 after a usage list when none matches. Static registration objects fill the list
 * before main starts.
 */
#include "bench.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {
// Created on first use, so registrations from other files work in any initialisation order.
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
} // namespace

RegistroBench::RegistroBench(ComandoBench c) { comandos().push_back(std::move(c)); }

CronometroBench::CronometroBench() { m_inicio = relogio().nsecsElapsed(); }
CronometroBench::~CronometroBench()
{
    std::fprintf(stderr, "%.1f ms\n", double(relogio().nsecsElapsed() - m_inicio) / 1e6);
}

int main(int argc, char* argv[])
{
    // Started first because CronometroBench subtracts two readings of this clock.
    relogio().start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty()) {
        const QString nome = args.takeFirst();
        for (const auto& c : comandos())
            if (nome == QLatin1String(c.nome))
                return c.executar(args);
    }
    std::fprintf(stderr, "uso: quorvin-bench COMANDO ARGUMENTOS\n");
    for (const auto& c : comandos())
        std::fprintf(stderr, "  %s %s\n", c.nome, c.uso);
    return 2;
}
