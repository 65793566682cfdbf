#include "suporteweb.h"

#include "servidorfake.h"

#include "gui/browser/frmnavegador.h"
#include "gui/browser/motor.h"
#include "platform/pastas.h"
#include "storage/tdtmprincipal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

#include <dlfcn.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <set>

namespace suporteweb {

int executarComServidor(int argc, char** argv, const QString& fixtures,
                        const std::function<std::unique_ptr<QObject>(ServidorFake*)>& criar)
{
    prepararMotor();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's GL driver is unloaded with Qt's last GL context, before the leak
    // report, which then cannot name the memory the driver keeps. Pinned
    // here, it stays loaded and tests/sanitizers/lsan.supp names it.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    definirPastaPrograma(pasta.path());
    ServidorFake servidor(fixtures);
    QString erro;
    if (!servidor.iniciar(&erro) || !apontarParaServidor(servidor.porta()) || !iniciarMotor(&erro)) {
        qCritical("%s", qPrintable(erro));
        return 1;
    }
    const std::unique_ptr<QObject> teste = criar(&servidor);
    return QTest::qExec(teste.get(), argc, argv);
}

void configurarWhatsapp(const QString& nome, const QString& valor)
{
    QSqlQuery q(dtmPrincipal().fdConnection());
    q.prepare(QStringLiteral("delete from tbconfig where categoria = 'whatsapp' and nome = ?"));
    q.addBindValue(nome);
    QVERIFY(q.exec());
    q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor) values ('whatsapp', ?, ?)"));
    q.addBindValue(nome);
    q.addBindValue(valor);
    QVERIFY(q.exec());
}

bool abrirNavegador(const QSslCertificate& certificado, QMainWindow*& principal, TfrmNavegador*& frm)
{
    principal = new QMainWindow;
    auto* area = new QMdiArea;
    principal->setCentralWidget(area);
    principal->resize(1500, 950);
    frm = new TfrmNavegador;
    frm->setJanelaPrincipal(principal);
    area->addSubWindow(frm)->resize(1080, 760);
    principal->show();
    if (!QTest::qWaitForWindowExposed(principal)) {
        qWarning("a janela principal não apareceu");
        return false;
    }
    TfrmNavegador* navegador = frm;
    if (!QTest::qWaitFor([navegador] { return navegador->iniciado(); }, 20000)) {
        qWarning("o navegador não iniciou em 20 s");
        return false;
    }
    aceitarCertificadoDeTeste(frm->pagina(), certificado);
    return true;
}

bool apontarParaServidor(quint16 porta)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"MAP web.whatsapp.com 127.0.0.1:" + QByteArray::number(porta)
             + ", MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\"";
    return qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void aceitarCertificadoDeTeste(QWebEnginePage* pagina, const QSslCertificate& certificado)
{
    QObject::connect(pagina, &QWebEnginePage::certificateError, pagina, [certificado](const QWebEngineCertificateError& e) {
        const QString host = e.url().host();
        // Both the host and the certificate must match. The emptiness check has to come before
        // first(), which needs a non-empty list.
        if ((host == QLatin1String("web.whatsapp.com") || host == QLatin1String("127.0.0.1"))
            && !e.certificateChain().isEmpty() && e.certificateChain().first() == certificado) {
            // The signal hands over a const reference, while accepting needs an object that can be
            // changed; the copy stands for the same error.
            QWebEngineCertificateError aceitar = e;
            aceitar.acceptCertificate();
        }
    });
}

namespace {
// Returns in silence when the time runs out, so callers must check the outcome themselves. Events
// are processed here because the awaited signals and callbacks arrive through them.
void esperar(const std::function<bool()>& pronto, int ms)
{
    QDeadlineTimer prazo(ms);
    while (!pronto() && !prazo.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}
} // namespace

void carregar(TfrmNavegador* frm, const QString& url)
{
    bool terminou = false;
    // Connected before navegar so that an early finish is not missed.
    auto c = QObject::connect(frm->pagina(), &QWebEnginePage::loadFinished, frm, [&](bool) { terminou = true; });
    frm->navegar(url, false);
    esperar([&] { return terminou; }, 20000);
    // The lambda writes to a local variable by reference; left connected, a later load would write
    // to it after this function has returned.
    QObject::disconnect(c);
    esperarCarga(frm);
}

void esperarCarga(TfrmNavegador* frm)
{
    // The deadline is checked only between questions, and each may take 5 s: one asked at 19.9 s
    // can stretch the wait to nearly 25 s.
    esperar([&] { return avaliar(frm->pagina(), QStringLiteral("document.readyState")) == QLatin1String("complete"); },
            20000);
}

QString avaliar(QWebEnginePage* pagina, const QString& script)
{
    // Shared with the callback, which may still come after the wait was given up and then writes
    // to live memory. The optional tells "no answer yet" from an empty answer, but the caller gets
    // an empty string for both.
    auto slot = std::make_shared<std::optional<QString>>();
    pagina->runJavaScript(script, [slot](const QVariant& v) { *slot = v.toString(); });
    esperar([&] { return slot->has_value(); }, 5000);
    return slot->value_or(QString());
}

namespace {

// Proportional set size: pages shared between the processes (the engine's
// libraries, shared memory for frames) are counted once in the sum.
long long residente(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    // A process that has ended meanwhile, or may not be read, counts as 0.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The value is in kB: "Pss: 2048 kB" gives 2048 * 1024 = 2097152 bytes. The colon keeps lines
    // such as "Pss_Anon:" from matching.
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("Pss:"))
            return linha.mid(4).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

long long arvoreResidente(pid_t raiz)
{
    std::set<pid_t> familia{raiz};
    // Children may have children (zygote, renderers): repeat until stable.
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const QString& nome : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const pid_t pid = pid_t(nome.toInt(&ok));
            if (!ok || familia.count(pid))
                continue;
            QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray stat = f.readAll();
            // The process name stands in brackets and may itself hold spaces or brackets, so
            // fields are counted from the last one. "812 (a b) S 700" leaves "S" and "700", and
            // index 1 is the parent.
            const QList<QByteArray> depois = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (familia.count(pid_t(depois.value(1).toInt()))) {
                familia.insert(pid);
                mudou = true;
            }
        }
    }
    long long total = 0;
    for (pid_t p : familia)
        total += residente(p);
    return total;
}

} // namespace

// The thread starts in the initializer list, so the members it uses must be declared before m_fio.
// A negative m_inicial means no sample has been taken yet. Samples lie at least 200 ms apart, so a
// shorter peak can go unseen.
AmostraMemoria::AmostraMemoria()
    : m_fio([this] {
          const pid_t eu = getpid();
          while (!m_parar.load()) {
              const long long agora = arvoreResidente(eu);
              if (m_inicial.load() < 0)
                  m_inicial.store(agora);
              if (agora > m_pico.load())
                  m_pico.store(agora);
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
          }
      })
{
}

AmostraMemoria::~AmostraMemoria() { parar(); }

void AmostraMemoria::parar()
{
    m_parar.store(true);
    // The destructor calls this again after an explicit parar, and a thread can be joined only
    // once. Destroying a thread not yet joined would terminate the program.
    if (m_fio.joinable())
        m_fio.join();
}

} // namespace suporteweb
