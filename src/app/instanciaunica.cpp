#include "app/instanciaunica.h"

#include "app/tform1.h"
#include "base/acao.h"
#include "platform/relogio.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 kMagia = 0x51525631; // "QRV1": this protocol, version 1
constexpr char kAceito = 'k';
constexpr int kEsperaMs = 5000;
// The running program answers from its event loop, which its own start-up
// (database, browser engine) may hold for a few seconds.
constexpr int kRespostaMs = 20000;
// A client that connects and says nothing is dropped after this.
constexpr int kSilencioMs = 10000;
// A list of paths from a file manager is small; more than this is not ours.
constexpr qint64 kLimiteBytes = 4 * 1024 * 1024;

// The kernel's word on who is at the other end of a local socket.
bool mesmoUsuario(qintptr descritor)
{
    ucred credencial {};
    socklen_t tamanho = sizeof credencial;
    if (descritor < 0 || getsockopt(int(descritor), SOL_SOCKET, SO_PEERCRED, &credencial, &tamanho) != 0)
        return false;
    return credencial.uid == getuid();
}

// A socket file left by another user (possible only in the shared
// temporary folder) is neither used nor removed.
bool arquivoDeOutroUsuario(const QString& caminho)
{
    struct stat st {};
    return lstat(QFile::encodeName(caminho).constData(), &st) == 0 && st.st_uid != getuid();
}

} // namespace

InstanciaUnica::InstanciaUnica(QObject* parent) : QObject(parent) {}

InstanciaUnica::~InstanciaUnica()
{
    if (m_servidor)
        m_servidor->close();
}

QString InstanciaUnica::caminhoServidor()
{
    // Qt hands out the runtime folder only when it belongs to the user and
    // nobody else may enter it (it makes /tmp/runtime-USER otherwise).
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty())
        pasta = QDir::tempPath();
    return QDir(pasta).filePath(QStringLiteral("quorvin-%1").arg(getuid()));
}

bool InstanciaUnica::escutando() const { return m_servidor && m_servidor->isListening(); }

InstanciaUnica::Resultado InstanciaUnica::entregarOuEscutar(const QStringList& arquivos)
{
    const QString caminho = caminhoServidor();
    // Two launches at once: the second waits until the first listens.
    QLockFile trava(caminho + QStringLiteral(".lock"));
    trava.tryLock(kEsperaMs);

    if (QFileInfo::exists(caminho)) {
        if (arquivoDeOutroUsuario(caminho)) {
            qWarning("quorvin: %s pertence a outro usuário; esta janela não recebe as aberturas seguintes",
                     qPrintable(caminho));
            return Resultado::Primeira;
        }
        QLocalSocket cliente;
        cliente.connectToServer(caminho);
        if (cliente.waitForConnected(kEsperaMs)) {
            if (!mesmoUsuario(cliente.socketDescriptor()))
                return Resultado::SemResposta;
            QByteArray mensagem;
            QDataStream saida(&mensagem, QIODevice::WriteOnly);
            saida.setVersion(QDataStream::Qt_6_4);
            saida << kMagia << arquivos;
            cliente.write(mensagem);
            cliente.waitForBytesWritten(kEsperaMs);
            while (cliente.bytesAvailable() < 1 && cliente.waitForReadyRead(kRespostaMs)) {
            }
            char resposta = 0;
            if (cliente.getChar(&resposta) && resposta == kAceito)
                return Resultado::Entregue;
            return Resultado::SemResposta;
        }
        // Nobody listens there any more: a program that ended without
        // closing its socket (a crash) left it behind.
        QLocalServer::removeServer(caminho);
    }

    m_servidor = new QLocalServer(this);
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_servidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_servidor->nextPendingConnection())
            atender(s);
    });
    if (!m_servidor->listen(caminho))
        qWarning("quorvin: %s: %s", qPrintable(caminho), qPrintable(m_servidor->errorString()));
    return Resultado::Primeira;
}

void InstanciaUnica::atender(QLocalSocket* s)
{
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    const auto largar = [s] {
        s->abort();
        s->deleteLater();
    };
    if (!mesmoUsuario(s->socketDescriptor())) {
        largar();
        return;
    }
    QTimer::singleShot(std::max(1, int(kSilencioMs * relogio::escala())), s, largar);
    connect(s, &QLocalSocket::readyRead, this, [this, s, largar] {
        // Something else than this protocol is dropped at its first bytes.
        if (s->bytesAvailable() >= qint64(sizeof kMagia)) {
            quint32 cabeca = 0;
            QDataStream(s->peek(sizeof kMagia)) >> cabeca;
            if (cabeca != kMagia) {
                largar();
                return;
            }
        }
        QDataStream entrada(s);
        entrada.setVersion(QDataStream::Qt_6_4);
        entrada.startTransaction();
        QStringList arquivos;
        entrada.skipRawData(int(sizeof kMagia));
        entrada >> arquivos;
        if (!entrada.commitTransaction()) {
            if (s->bytesAvailable() > kLimiteBytes)
                largar();
            return;
        }
        s->putChar(kAceito);
        s->flush();
        s->disconnectFromServer();
        receber(arquivos);
    });
}

void InstanciaUnica::receber(const QStringList& arquivos)
{
    if (!m_destino) {
        m_pendentes << arquivos;
        return;
    }
    // Out of the socket's handler, as a drop leaves the drop handler first.
    QMetaObject::invokeMethod(
        this, [this, arquivos] { executarAcao([&] { m_destino(arquivos); }); }, Qt::QueuedConnection);
}

void InstanciaUnica::definirDestino(std::function<void(const QStringList&)> destino)
{
    m_destino = std::move(destino);
    const QList<QStringList> pendentes = std::exchange(m_pendentes, {});
    for (const QStringList& arquivos : pendentes)
        receber(arquivos);
}

QStringList arquivosDaLinhaDeComando(const QStringList& argumentos, const QString& pastaAtual)
{
    QStringList arquivos;
    const QDir pasta(pastaAtual);
    for (const QString& a : argumentos) {
        if (a.isEmpty())
            continue;
        if (a.startsWith(QLatin1String("file:"))) {
            // Another machine's file (file://servidor/...) is not ours to open.
            const QUrl url(a);
            if (url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost")))
                arquivos << url.toLocalFile();
            continue;
        }
        arquivos << QDir::cleanPath(pasta.absoluteFilePath(a));
    }
    return arquivos;
}

void abrirArquivosRecebidos(const QStringList& arquivos)
{
    TForm1* principal = Form1();
    if (!principal)
        return;
    principal->setWindowState(principal->windowState() & ~Qt::WindowMinimized);
    principal->show();
    principal->raise();
    principal->activateWindow();
    principal->abrirArquivosArrastados(arquivos);
}
