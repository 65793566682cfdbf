#pragma once

#include <QStringList>

#include <functional>

// A quorvin-bench subcommand: gets its arguments (after the name), prints
// its result on stdout and returns the process exit code. The driver prints
// the time of the operation on stderr.
struct ComandoBench {
    const char* nome;
    const char* uso;
    std::function<int(const QStringList& args)> executar;
};

// Registers a subcommand from a bench_*.cpp file at static-init time.
struct RegistroBench {
    explicit RegistroBench(ComandoBench c);
};

// Subcommands call this around the operation they measure.
class CronometroBench {
public:
    CronometroBench();
    ~CronometroBench(); // prints "<ms> ms" on stderr
private:
    qint64 m_inicio;
};
