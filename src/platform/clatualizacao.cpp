/*
 * Asks the server about newer and minimum builds, fetches release notes and signed markers, and
 * downloads, verifies and opens the installer package. Requests go through one ClienteHttp and
 * answer later through callbacks, so a method returns before its result exists. Those likely to be
 * asked for at start-up first pass through depoisDoInicio. For the installer the order is
 * baixarPacote, then abrirPacote, which verifies the files on disk again before opening them; a
 * failed verification deletes them, so another download is needed.
 */
#include "platform/clatualizacao.h"

#include "base/mensagens.h"
#include "base/texto.h"
#include "platform/abrirdocumento.h"
#include "platform/assinatura.h"
#include "platform/clientehttp.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "platform/servidor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const char* const kBuildAtual = "/quorvin/download/buildatual.txt";
const char* const kBuildMinimo = "/quorvin/download/buildminimo.txt";
// The installer of this platform is a Debian package; Windows builds fetch
// "/quorvin/download/quorvin-setup.exe".
#ifdef Q_OS_WIN
const char* const kPacote = "/quorvin/download/quorvin-setup.exe";
const char* const kNomePacote = "quorvin-setup.exe";
#else
const char* const kPacote = "/quorvin/download/quorvin-setup.deb";
const char* const kNomePacote = "quorvin-setup.deb";
#endif
const char* const kDestaque = "/dev-log/quorvin_dev_destaque.txt";
const char* const kLog = "/dev-log/quorvin_dev_log.txt";
const char* const kMarcadores = "/quorvin/download/marcadores.txt";
const char* const kAssinaturaMarcadores = "/quorvin/download/marcadores.txt.sig";

CLAtualizacao* g_atualizacao = nullptr;

// Tests run the clock faster; the program always waits the full time.
int msReais(int ms) { return std::max(1, int(std::lround(ms * relogio::escala()))); }

QUrl url(const char* caminho) { return servidor::endereco(QString::fromLatin1(caminho)); }

} // namespace

CLAtualizacao::CLAtualizacao(QObject* parent)
    : QObject(parent), m_cliente(new ClienteHttp(this)), m_abridor(abrirDocumento)
{
    m_tmCheck.setObjectName(QStringLiteral("TmCheck"));
    m_tmCheck.setSingleShot(true);
}

CLAtualizacao::~CLAtualizacao()
{
    // Only the shared instance clears the pointer, so destroying another one leaves it intact.
    // After clearing, the next atualizacao() call creates a new object instead of using a dangling
    // one.
    if (g_atualizacao == this)
        g_atualizacao = nullptr;
}

CLAtualizacao& atualizacao()
{
    // Created on first use and owned by the application object, which deletes it; callers must
    // not. Before the application exists the parent would be null and nothing would own it.
    if (!g_atualizacao)
        g_atualizacao = new CLAtualizacao(QCoreApplication::instance());
    return *g_atualizacao;
}

// Accepts plain decimal digits with surrounding blanks trimmed, so an HTML error page, "-5" or
// "1.2" is refused. On false, *build is left as it was.
bool CLAtualizacao::lerBuild(const QByteArray& corpo, int* build)
{
    const QString texto = aparar(QString::fromLatin1(corpo));
    // Nine digits reach at most 999999999, which fits a 32-bit int; ten could overflow in toInt.
    if (texto.isEmpty() || texto.size() > 9)
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *build = texto.toInt();
    return true;
}

// Reports true only for a readable build number above kBuild. A failed request, a malformed reply
// or an equal number all give false.
void CLAtualizacao::checkUpdates(std::function<void(bool)> pronto)
{
    depoisDoInicio([this, pronto] {
        m_cliente->obterTexto(url(kBuildAtual), kLimiteBuild, [pronto](bool ok, const QByteArray& corpo) {
            int build = 0;
            pronto(ok && lerBuild(corpo, &build) && build > kBuild);
        });
    });
}

void CLAtualizacao::depoisDoInicio(std::function<void()> pedido)
{
    // The network stack's first use (TLS back-end, proxy look-up) costs tens
    // of milliseconds on this thread; the requests asked for during the
    // start-up wait until the windows have painted.
    QTimer::singleShot(msReais(kAtrasoInicioMs), this, std::move(pedido));
}

void CLAtualizacao::buildOk(std::function<void(bool)> pronto)
{
    // A failed request or unreadable reply counts as acceptable, so being offline does not lock
    // the user out. Only a valid minimum above kBuild shows the message and gives false; a minimum
    // equal to kBuild passes.
    m_cliente->obterTexto(url(kBuildMinimo), kLimiteBuild, [pronto](bool ok, const QByteArray& corpo) {
        int minimo = 0;
        if (ok && lerBuild(corpo, &minimo) && minimo > kBuild) {
            msgErro(QStringLiteral("Esta versão do Quorvin não pode mais ser usada. Baixe a versão mais recente "
                                   "no site do Quorvin e instale-a por cima da versão atual."));
            pronto(false);
            return;
        }
        pronto(true);
    });
}

void CLAtualizacao::iniciarTmCheck(std::function<void()> encerrar)
{
    // Drops the connection of an earlier call, which would otherwise also fire and run its old
    // encerrar. A repeated call thus replaces the callback and restarts the wait.
    m_tmCheck.disconnect(this);
    // The wait follows the clock scale: at 0.001, 5000 ms become 5 ms, and msReais never goes
    // below 1.
    m_tmCheck.setInterval(msReais(5000));
    connect(&m_tmCheck, &QTimer::timeout, this, [this, encerrar] {
        m_tmCheck.stop();
        buildOk([encerrar](bool ok) {
            if (!ok && encerrar)
                encerrar();
        });
    });
    m_tmCheck.start();
}

void CLAtualizacao::obterNotas(std::function<void(const QString&)> destaque, std::function<void(const QString&)> log)
{
    // Wraps a receiver so that a failed request or blank text never reaches it; whatever it showed
    // before stays. The two notes are requested separately, so one can arrive without the other.
    auto entregar = [](std::function<void(const QString&)> destino) {
        return [destino](bool ok, const QByteArray& corpo) {
            const QString texto = ok ? decodificarTexto(corpo) : QString();
            if (!aparar(texto).isEmpty() && destino)
                destino(texto);
        };
    };
    depoisDoInicio([this, d = entregar(std::move(destaque)), l = entregar(std::move(log))] {
        m_cliente->obterTexto(url(kDestaque), kLimiteNotas, d);
        m_cliente->obterTexto(url(kLog), kLimiteNotas, l);
    });
}

// Calls pronto only when both text and signature arrived non-empty; otherwise it stays silent, so
// callers cannot wait for an answer. The signature is passed on unchecked, for the receiver to
// verify against exactly these bytes.
void CLAtualizacao::obterMarcadores(std::function<void(const QByteArray&, const QByteArray&)> pronto)
{
    depoisDoInicio([this, pronto] {
        m_cliente->obterTexto(url(kMarcadores), kLimiteMarcadores, [this, pronto](bool ok, const QByteArray& texto) {
            // No file on the server (or no server): the signature is not asked.
            if (!ok || texto.isEmpty())
                return;
            m_cliente->obterTexto(url(kAssinaturaMarcadores), kLimiteAssinatura,
                                  [pronto, texto](bool ok, const QByteArray& assinatura) {
                                      if (ok && !assinatura.isEmpty() && pronto)
                                          pronto(texto, assinatura);
                                  });
        });
    });
}

void CLAtualizacao::baixarArquivo(const QString& aURL, const QString& aDestino,
                                  std::function<void(qint64, qint64)> progresso, std::function<void(bool)> pronto)
{
    m_cliente->baixarArquivo(QUrl(aURL), aDestino, kLimitePacote, std::move(progresso), std::move(pronto));
}

QString CLAtualizacao::caminhoPacote() { return caminhoPrograma(QString::fromLatin1(kNomePacote)); }
QString CLAtualizacao::caminhoAssinatura() { return caminhoPacote() + QStringLiteral(".sig"); }

void CLAtualizacao::apagarPacoteAntigo()
{
    QFile::remove(caminhoPacote());
    QFile::remove(caminhoAssinatura());
}

void CLAtualizacao::baixarPacote(std::function<void(qint64, qint64)> progresso, std::function<void(bool)> pronto)
{
    // A signature left from before never stands for the new package.
    QFile::remove(caminhoAssinatura());
    const QUrl pacote = url(kPacote);
    QUrl assinatura = pacote;
    // Extends the path alone, giving for example "/quorvin/download/quorvin-setup.deb.sig" on the
    // same server.
    assinatura.setPath(pacote.path() + QStringLiteral(".sig"));
    baixarArquivo(pacote.toString(), caminhoPacote(), progresso, [this, assinatura, pronto](bool ok) {
        if (!ok) {
            pronto(false);
            return;
        }
        m_cliente->obterTexto(assinatura, 1024, [pronto](bool ok, const QByteArray& corpo) {
            if (ok) {
                QFile f(caminhoAssinatura());
                // A partly written signature is removed, so verification reports it as missing
                // rather than as not matching.
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(corpo) != corpo.size())
                    f.remove();
            }
            // True means the package was downloaded, even if its signature was not;
            // verificarPacote decides later and fails when the signature file is absent.
            pronto(true);
        });
    });
}

bool CLAtualizacao::verificarPacote(QString* erro)
{
    QString motivo;
    if (arquivoAssinado(caminhoPacote(), caminhoAssinatura(), servidor::chavePublica(), kLimitePacote, &motivo))
        return true;
    // Deletes both files so that a refused package cannot be opened later from disk. The reason
    // was already captured in motivo and is unaffected.
    apagarPacoteAntigo();
    if (erro)
        *erro = motivo;
    return false;
}

// The short circuit keeps the opener from running unless verification has just succeeded; false
// covers both a refused package and a failed opening.
bool CLAtualizacao::abrirPacote() { return verificarPacote() && abrir(caminhoPacote()); }

// The opener is a replaceable function, abrirDocumento by default; an empty one gives false
// instead of throwing.
bool CLAtualizacao::abrir(const QString& alvo) { return m_abridor && m_abridor(alvo); }
