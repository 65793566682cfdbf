#pragma once

#include <cstddef>
#include <functional>

// Pure work spread over the processor's cores. The functions must touch no
// widget and no shared state but their own range; they run to the end (an
// exception in one is rethrown here once all have finished).

// How many pieces a job of n items is cut into, each at least minimo items
// (1 when the job is small or the machine has one core).
size_t faixasParalelas(size_t n, size_t minimo);

// Test hook: at most n pieces per job (0 restores the machine's count). A
// test that cancels half-way needs a load that lasts long enough to have a
// half-way; on many cores a million lines are read before the first event.
void limitarFaixas(size_t n);

// Calls fn(inicio, fim, faixa) for consecutive ranges covering [0, n), one
// per piece, in parallel; returns when all are done.
void paraleloEmFaixas(size_t n, size_t minimo, const std::function<void(size_t, size_t, size_t)>& fn);

// Calls fn(k) for every k in [0, n), items handed out one by one to as many
// threads as there are pieces of at least minimo items.
void paraleloPorItem(size_t n, size_t minimo, const std::function<void(size_t)>& fn);

// Runs trabalho on a worker thread while the calling thread calls
// aoEsperar every intervaloMs until it ends: the user-interface thread keeps
// stepping its progress (and so running events) during long pure work.
void executarEmSegundoPlano(const std::function<void()>& trabalho, const std::function<void()>& aoEsperar,
                            int intervaloMs = 15);
