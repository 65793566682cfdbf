#pragma once

#include <QString>

#include <atomic>
#include <thread>

class QWebEnginePage;
class TfrmNavegador;

// Helpers shared by the tests that run the real engine.
namespace suporteweb {

// Sends web.whatsapp.com (any port) to the fake server and every other name
// nowhere; must run before the engine starts (the first profile).
bool apontarParaServidor(quint16 porta);
// Accepts the fake server's self-signed certificate on this page only.
void aceitarCertificadoDeTeste(QWebEnginePage* pagina);
// Loads url without calibration and waits until the load finished.
void carregar(TfrmNavegador* frm, const QString& url);
// Waits until the current document finished loading.
void esperarCarga(TfrmNavegador* frm);
// Runs a script and returns its result as text (empty after 5 s).
QString avaliar(QWebEnginePage* pagina, const QString& script);

// Samples the memory of this process and its children (the engine's
// helpers; proportional set size, so shared pages count once) from its own
// thread, keeping the peak of the sum.
class AmostraMemoria {
public:
    AmostraMemoria();
    ~AmostraMemoria();
    void parar();
    double picoGiB() const { return double(m_pico.load()) / (1024.0 * 1024.0 * 1024.0); }
    double inicialGiB() const { return double(m_inicial.load()) / (1024.0 * 1024.0 * 1024.0); }

private:
    std::atomic<bool> m_parar{false};
    std::atomic<long long> m_pico{0};
    std::atomic<long long> m_inicial{-1};
    std::thread m_fio;
};

} // namespace suporteweb
