#include "platform/arquivoanonimo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString prefixoSobras(const QFileInfo& alvo) { return QStringLiteral(".") + alvo.fileName() + QLatin1Char('.'); }

} // namespace

ArquivoAnonimo::ArquivoAnonimo(const QString& alvo) : m_alvo(QFileInfo(alvo).absoluteFilePath())
{
    const QByteArray pasta = QFile::encodeName(QFileInfo(m_alvo).absolutePath());
#ifdef O_TMPFILE
    m_fd = ::open(pasta.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
        // Opened again through /proc by whoever writes by name.
        m_caminho = "/proc/self/fd/" + QByteArray::number(m_fd);
        if (::access(m_caminho.constData(), W_OK) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
#endif
    if (m_fd < 0) {
        m_nome = novoNome();
        m_fd = ::open(m_nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        m_caminho = m_nome;
        if (m_fd < 0)
            m_nome.clear();
    }
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        descartar();
}

ArquivoAnonimo::~ArquivoAnonimo() { descartar(); }

bool ArquivoAnonimo::escrever(const char* dados, qint64 tamanho)
{
    while (tamanho > 0) {
        const ssize_t n = ::write(m_fd, dados, size_t(tamanho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        dados += n;
        tamanho -= n;
    }
    return true;
}

bool ArquivoAnonimo::substituir(QString* erro)
{
    if (m_fd < 0 || ::fsync(m_fd) != 0)
        return falhar(erro);
    if (m_nome.isEmpty()) {
        // A nameless file cannot be renamed over another: it gets a name of
        // its own for the instant before the rename (still locked).
        const QByteArray nome = novoNome();
        if (::linkat(AT_FDCWD, m_caminho.constData(), AT_FDCWD, nome.constData(), AT_SYMLINK_FOLLOW) != 0)
            return falhar(erro);
        m_nome = nome;
    }
    if (::rename(m_nome.constData(), QFile::encodeName(m_alvo).constData()) != 0)
        return falhar(erro);
    m_nome.clear();
    descartar();
    return true;
}

bool ArquivoAnonimo::criar(QString* erro)
{
    if (m_fd < 0 || ::fsync(m_fd) != 0)
        return falhar(erro);
    const QByteArray destino = QFile::encodeName(m_alvo);
    // link() never replaces: an existing target fails with EEXIST.
    const int r = m_nome.isEmpty()
        ? ::linkat(AT_FDCWD, m_caminho.constData(), AT_FDCWD, destino.constData(), AT_SYMLINK_FOLLOW)
        : ::link(m_nome.constData(), destino.constData());
    if (r != 0)
        return falhar(erro);
    descartar();
    return true;
}

void ArquivoAnonimo::limparSobras(const QString& alvo)
{
    const QFileInfo info(alvo);
    const QString prefixo = prefixoSobras(info);
    const QDir pasta(info.absolutePath());
    const QStringList nomes = pasta.entryList({prefixo + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& nome : nomes) {
        const QStringView meio = QStringView(nome).sliced(prefixo.size(), nome.size() - prefixo.size() - 4);
        if (meio.size() != 8
            || !std::all_of(meio.begin(), meio.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); }))
            continue;
        const QByteArray caminho = QFile::encodeName(pasta.filePath(nome));
        const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Free lock: its writer is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(caminho.constData());
        ::close(fd);
    }
}

QByteArray ArquivoAnonimo::novoNome() const
{
    const QFileInfo info(m_alvo);
    return QFile::encodeName(info.absolutePath() + QLatin1Char('/') + prefixoSobras(info)
                             + QStringLiteral("%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                            QLatin1Char('0')));
}

bool ArquivoAnonimo::falhar(QString* erro)
{
    if (erro)
        *erro = QString::fromLocal8Bit(std::strerror(errno));
    descartar();
    return false;
}

void ArquivoAnonimo::descartar()
{
    if (!m_nome.isEmpty())
        ::unlink(m_nome.constData());
    m_nome.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool gravarArquivoInteiro(const QString& alvo, const QByteArray& bytes, QString* erro)
{
    ArquivoAnonimo::limparSobras(alvo);
    ArquivoAnonimo saida(alvo);
    if (!saida.aberto()) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat antigo;
    if (::stat(QFile::encodeName(alvo).constData(), &antigo) == 0)
        (void)::fchmod(saida.fd(), antigo.st_mode & 07777);
    if (!saida.escrever(bytes.constData(), bytes.size())) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return saida.substituir(erro);
}
