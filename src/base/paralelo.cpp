#include "base/paralelo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {
std::atomic<size_t> g_limiteFaixas{0};

// The cores this process may run on: under taskset or a container's cpuset
// that is fewer than the machine has, and threads past it only queue.
size_t nucleosDisponiveis()
{
#if defined(__linux__)
    cpu_set_t mascara;
    CPU_ZERO(&mascara);
    if (sched_getaffinity(0, sizeof(mascara), &mascara) == 0)
        if (const int n = CPU_COUNT(&mascara); n > 0)
            return size_t(n);
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
} // namespace

void limitarFaixas(size_t n) { g_limiteFaixas = n; }

size_t faixasParalelas(size_t n, size_t minimo)
{
    // Read once: the mask does not change under a running list operation.
    static const size_t nucleos = nucleosDisponiveis();
    // Past eight pieces the memory bus, not the cores, sets the pace.
    size_t maximo = std::min<size_t>(nucleos, 8);
    if (const size_t limite = g_limiteFaixas.load(); limite > 0)
        maximo = std::min(maximo, limite);
    return std::clamp<size_t>(n / std::max<size_t>(minimo, 1), 1, maximo);
}

namespace {

// Runs fn(0..faixas-1), the last one on the calling thread.
void emParalelo(size_t faixas, const std::function<void(size_t)>& fn)
{
    if (faixas <= 1) {
        fn(0);
        return;
    }
    std::vector<std::thread> threads;
    // Sized before any thread starts, and each piece writes only its own slot, so no lock is
    // needed. An exception leaving a std::thread would end the program, hence the capture.
    std::vector<std::exception_ptr> erros(faixas);
    threads.reserve(faixas - 1);
    auto rodar = [&](size_t f) {
        try {
            fn(f);
        } catch (...) {
            erros[f] = std::current_exception();
        }
    };
    for (size_t f = 0; f + 1 < faixas; ++f)
        threads.emplace_back(rodar, f);
    rodar(faixas - 1);
    for (auto& t : threads)
        t.join();
    // Runs after every join, so no thread still uses fn or the slots. The lowest-numbered failure
    // is rethrown and the others are dropped.
    for (auto& e : erros)
        if (e)
            std::rethrow_exception(e);
}

} // namespace

void paraleloEmFaixas(size_t n, size_t minimo, const std::function<void(size_t, size_t, size_t)>& fn)
{
    const size_t faixas = faixasParalelas(n, minimo);
    // Neighbouring pieces share a boundary formula, so there are no gaps or overlaps: n = 10 in 3
    // pieces gives [0,3), [3,6), [6,10). For n = 0, fn is still called once with an empty range.
    emParalelo(faixas, [&](size_t f) { fn(n * f / faixas, n * (f + 1) / faixas, f); });
}

void paraleloPorItem(size_t n, size_t minimo, const std::function<void(size_t)>& fn)
{
    std::atomic<size_t> proximo{0};
    emParalelo(faixasParalelas(n, minimo), [&](size_t) {
        // The atomic increment hands each index to one thread only, which evens out items of
        // unequal cost. An exception ends the loop of its own thread; other threads go on taking
        // items.
        for (size_t k = proximo++; k < n; k = proximo++)
            fn(k);
    });
}

void executarEmSegundoPlano(const std::function<void()>& trabalho, const std::function<void()>& aoEsperar,
                            int intervaloMs)
{
    std::packaged_task<void()> tarefa(trabalho);
    std::future<void> fim = tarefa.get_future();
    std::thread t(std::move(tarefa));
    try {
        while (fim.wait_for(std::chrono::milliseconds(intervaloMs)) != std::future_status::ready)
            aoEsperar();
    } catch (...) {
        // The work holds references into the caller's frame: it must end
        // before the frame unwinds.
        t.join();
        throw;
    }
    t.join();
    // Rethrows on the calling thread what trabalho threw, which the packaged_task had stored.
    fim.get();
}
