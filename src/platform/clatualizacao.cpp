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
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    ++m_adiados;
    QTimer::singleShot(msReais(kAtrasoInicioMs), this, [this, pedido = std::move(pedido)] {
        pedido();
        --m_adiados;
    });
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

bool CLAtualizacao::lerManifesto(const QByteArray& texto, Manifesto* manifesto)
{
    if (texto.size() > kLimiteManifesto)
        return false;
    QList<QByteArray> linhas = texto.split('\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (linhas.size() != 2)
        return false;
    Manifesto m;
    bool temBuild = false;
    bool temHash = false;
    for (QByteArray linha : linhas) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        const qsizetype igual = linha.indexOf('=');
        if (igual <= 0)
            return false;
        const QByteArray chave = linha.left(igual);
        const QByteArray valor = linha.mid(igual + 1);
        if (chave == "build" && !temBuild) {
            // Digits only, as in the build files, but no blanks around them.
            if (valor.isEmpty() || valor.size() > 9
                || !std::all_of(valor.begin(), valor.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            m.build = valor.toInt();
            temBuild = true;
        } else if (chave == "sha256" && !temHash) {
            if (valor.size() != 64 || !std::all_of(valor.begin(), valor.end(), [](char c) {
                    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                }))
                return false;
            m.sha256 = QByteArray::fromHex(valor);
            temHash = true;
        } else {
            return false;
        }
    }
    if (manifesto)
        *manifesto = std::move(m);
    return true;
}

QString CLAtualizacao::caminhoPacote() { return caminhoPrograma(QString::fromLatin1(kNomePacote)); }
QString CLAtualizacao::caminhoManifesto() { return caminhoPacote() + QStringLiteral(".manifesto"); }
QString CLAtualizacao::caminhoAssinatura() { return caminhoManifesto() + QStringLiteral(".sig"); }

void CLAtualizacao::apagarPacoteAntigo()
{
    QFile::remove(caminhoPacote());
    QFile::remove(caminhoManifesto());
    QFile::remove(caminhoAssinatura());
}

namespace {

// A small answer kept beside the package; none, or a failed write, leaves
// no file, and the check refuses the package.
void guardar(const QString& destino, bool ok, const QByteArray& corpo)
{
    QSaveFile f(destino);
    if (ok && f.open(QIODevice::WriteOnly) && f.write(corpo) == corpo.size())
        f.commit();
}

} // namespace

void CLAtualizacao::baixarPacote(std::function<void(qint64, qint64)> progresso, std::function<void(bool)> pronto)
{
    // A manifest or signature left from before never stands for the new package.
    QFile::remove(caminhoManifesto());
    QFile::remove(caminhoAssinatura());
    m_pacoteCancelado = false;
    const QUrl pacote = url(kPacote);
    QUrl manifesto = pacote;
    manifesto.setPath(pacote.path() + QStringLiteral(".manifesto"));
    QUrl assinatura = pacote;
    assinatura.setPath(manifesto.path() + QStringLiteral(".sig"));
    // A package already in but its manifest cut short by a cancel is no
    // package either: it is deleted, and the chain stops.
    auto cancelado = [this, pronto] {
        if (!m_pacoteCancelado)
            return false;
        apagarPacoteAntigo();
        pronto(false);
        return true;
    };
    baixarArquivo(pacote.toString(), caminhoPacote(), progresso, [this, manifesto, assinatura, pronto, cancelado](bool ok) {
        if (!ok) {
            pronto(false);
            return;
        }
        if (cancelado())
            return;
        m_cliente->obterTexto(manifesto, kLimiteManifesto,
                              [this, assinatura, pronto, cancelado](bool ok, const QByteArray& corpo) {
                                  if (cancelado())
                                      return;
                                  guardar(caminhoManifesto(), ok, corpo);
                                  m_cliente->obterTexto(assinatura, kLimiteAssinatura,
                                                        [pronto, cancelado](bool ok, const QByteArray& corpo) {
                                                            if (cancelado())
                                                                return;
                                                            guardar(caminhoAssinatura(), ok, corpo);
                                                            pronto(true);
                                                        });
                              });
    });
}

void CLAtualizacao::cancelarPacote()
{
    m_pacoteCancelado = true;
    m_cliente->abortarTudo();
}

namespace {

// At most limite bytes of a small file; false when missing, unreadable or larger.
bool lerPequeno(const QString& arquivo, qint64 limite, QByteArray* dados)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *dados = f.read(limite + 1);
    return f.error() == QFileDevice::NoError && dados->size() <= limite;
}

bool conferirPacote(QString* motivo)
{
    auto falhar = [motivo](const QString& texto) {
        *motivo = texto;
        return false;
    };
    QByteArray texto;
    QByteArray assinatura;
    if (!lerPequeno(CLAtualizacao::caminhoManifesto(), CLAtualizacao::kLimiteManifesto, &texto))
        return falhar(QStringLiteral("o manifesto da atualização não foi encontrado"));
    if (!lerPequeno(CLAtualizacao::caminhoAssinatura(), CLAtualizacao::kLimiteAssinatura, &assinatura))
        return falhar(QStringLiteral("a assinatura do manifesto não foi encontrada"));
    if (!assinaturaValida(texto, assinatura, servidor::chavePublica()))
        return falhar(QStringLiteral("a assinatura não confere"));
    CLAtualizacao::Manifesto m;
    if (!CLAtualizacao::lerManifesto(texto, &m))
        return falhar(QStringLiteral("o manifesto da atualização não é válido"));
    // A signed older release is still an older release.
    if (m.build <= CLAtualizacao::kBuild)
        return falhar(QStringLiteral("o pacote é da versão %1, que não é mais nova que a %2 em uso")
                          .arg(m.build)
                          .arg(CLAtualizacao::kBuild));
    QFile pacote(CLAtualizacao::caminhoPacote());
    if (!pacote.open(QIODevice::ReadOnly))
        return falhar(QStringLiteral("o arquivo não pôde ser lido"));
    if (pacote.size() <= 0 || pacote.size() > CLAtualizacao::kLimitePacote)
        return falhar(QStringLiteral("o tamanho do arquivo não é válido"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&pacote))
        return falhar(QStringLiteral("o arquivo não pôde ser lido"));
    if (hash.result() != m.sha256)
        return falhar(QStringLiteral("o pacote não é o que o manifesto assinado descreve"));
    return true;
}

} // namespace

bool CLAtualizacao::verificarPacote(QString* erro)
{
    QString motivo;
    if (conferirPacote(&motivo))
        return true;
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

int CLAtualizacao::pedidosEmCurso() const { return m_adiados + m_cliente->pedidosEmCurso(); }
