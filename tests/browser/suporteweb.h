#pragma once

#include <QSslCertificate>

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QMainWindow;
class QObject;
class QWebEnginePage;
class ServidorFake;
class TfrmNavegador;

// Helpers shared by the tests that run the real engine.
namespace suporteweb {

// The whole main() of a test that runs the real engine: the program folder in
// a temporary directory, the fake server on the pages of fixtures, requests
// for web.whatsapp.com sent to it, the engine started; then the test object
// made by criar runs.
int executarComServidor(int argc, char** argv, const QString& fixtures,
                        const std::function<std::unique_ptr<QObject>(ServidorFake*)>& criar);
// Sends web.whatsapp.com (any port) to the fake server and every other name
// nowhere; must run before the engine starts (the first profile).
bool apontarParaServidor(quint16 porta);
// Accepts the fake server's self-signed certificate on this page only: that
// certificate, and no other.
void aceitarCertificadoDeTeste(QWebEnginePage* pagina, const QSslCertificate& certificado);
// Loads url without calibration and waits until the load finished.
void carregar(TfrmNavegador* frm, const QString& url);
// Waits until the current document finished loading.
void esperarCarga(TfrmNavegador* frm);
// Runs a script and returns its result as text (empty after 5 s).
QString avaliar(QWebEnginePage* pagina, const QString& script);
// Sets one setting of the "whatsapp" category in the database module (the
// one stored before goes); fails the running test when it cannot.
void configurarWhatsapp(const QString& nome, const QString& valor);
// The main window as the program lays it out (an MDI frame, 1500x950) with a
// browser window of 1080x760 in it, shown; waits until the engine started
// and accepts the fake server's certificate on its page. False, with a
// warning saying where, when a step did not happen in time.
bool abrirNavegador(const QSslCertificate& certificado, QMainWindow*& principal, TfrmNavegador*& frm);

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
