#pragma once

#include <QByteArray>
#include <QElapsedTimer>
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

namespace fuzz {

// One input's run must end within a second: checked when it goes out of
// scope at the end of LLVMFuzzerTestOneInput.
class Prazo {
public:
    Prazo() { m_tempo.start(); }
    ~Prazo() { FUZZ_EXIGIR(m_tempo.elapsed() < 1000, "%lld ms\n", qint64(m_tempo.elapsed())); }
    Prazo(const Prazo&) = delete;
    Prazo& operator=(const Prazo&) = delete;

private:
    QElapsedTimer m_tempo;
};

// The bytes after the first, for the targets whose first byte is flags or
// a selector (tamanho > 0).
inline QByteArray depoisDoPrimeiro(const uint8_t* dados, size_t tamanho)
{
    return QByteArray(reinterpret_cast<const char*>(dados) + 1, qsizetype(tamanho - 1));
}

} // namespace fuzz
