/*
 * Keeps a virtual clock: real elapsed time plus whatever part of the waits the scale cut away.
 * Both kinds of wait last the scaled length and add the remainder to one shared state, which
 * agoraMs() reads.
 */
#include "platform/relogio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace relogio {
namespace {

struct Estado {
    QElapsedTimer real;
    double escala = 1.0;
    // Sleep time that was skipped because of the scale.
    qint64 saltadoMs = 0;
    Estado() { real.start(); }
};

Estado& estado()
{
    static Estado e;
    return e;
}

} // namespace

qint64 agoraMs()
{
    Estado& e = estado();
    return e.real.elapsed() + e.saltadoMs;
}

void dormirMs(int ms)
{
    if (ms <= 0)
        return;
    Estado& e = estado();
    const qint64 real = qint64(std::llround(ms * e.escala));
    if (real > 0)
        QThread::msleep(ulong(real));
    // At scale 0.1 a request of 500 sleeps 50 ms and adds 450 here, so agoraMs() still advances by
    // about 500.
    e.saltadoMs += ms - real;
}

void aguardarMs(int ms)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        dormirMs(ms);
        return;
    }
    Estado& e = estado();
    const qint64 real = ms > 0 ? qint64(std::llround(ms * e.escala)) : 0;
    QEventLoop laco;
    // Zero or negative ms still runs the loop with a 0 ms timer, so waiting events get a turn.
    QTimer::singleShot(int(real), Qt::PreciseTimer, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::AllEvents);
    if (ms > 0)
        e.saltadoMs += ms - real;
}

void processarEventos()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void definirEscala(double escala)
{
    estado().escala = qBound(0.0, escala, 1.0);
}

double escala()
{
    return estado().escala;
}

} // namespace relogio
