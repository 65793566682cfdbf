#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>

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

// One input's run may take at most a second of this thread's CPU time:
// checked when it goes out of scope at the end of LLVMFuzzerTestOneInput.
// CPU time, not wall time: on a loaded machine a file's sync can stall any
// run for seconds, while work that grows out of proportion with the input
// shows in the CPU it takes.
class Prazo {
public:
    Prazo() : m_inicio(agoraMs()) {}
    ~Prazo()
    {
        const qint64 gasto = agoraMs() - m_inicio;
        FUZZ_EXIGIR(gasto < 1000, "%lld ms de CPU\n", gasto);
    }
    Prazo(const Prazo&) = delete;
    Prazo& operator=(const Prazo&) = delete;

private:
    static qint64 agoraMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
    qint64 m_inicio;
};

// The bytes after the first, for the targets whose first byte is flags or
// a selector (tamanho > 0).
inline QByteArray depoisDoPrimeiro(const uint8_t* dados, size_t tamanho)
{
    return QByteArray(reinterpret_cast<const char*>(dados) + 1, qsizetype(tamanho - 1));
}

} // namespace fuzz
