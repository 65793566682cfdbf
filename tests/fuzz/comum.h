#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstdio>

// Shared by the fuzz targets: one offscreen application for the process,
// silent messages and progress, the clock at scale 0 and a private folder.
namespace fuzz {

// Call from LLVMFuzzerInitialize.
void iniciar(int* argc, char*** argv);
// A folder of this process, empty at start; removed at exit.
QString pasta();
// Writes bytes to a file in pasta() and returns its path.
QString gravar(const QString& nome, const QByteArray& bytes);
QByteArray ler(const QString& caminho);

} // namespace fuzz

// A property that does not hold is a finding: print it and abort, so
// libFuzzer saves the input.
#define FUZZ_EXIGIR(cond, ...)                                                                                    \
    do {                                                                                                          \
        if (!(cond)) {                                                                                            \
            std::fprintf(stderr, "Propriedade violada: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                \
            std::fprintf(stderr, "" __VA_ARGS__);                                                                 \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (0)
