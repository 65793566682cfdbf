#include "platform/zip.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

// zip_discard closes the archive without writing anything back to it.
struct FecharZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FecharEntrada {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// A file descriptor closed on every path out.
class Descritor {
public:
    explicit Descritor(int fd = -1) : m_fd(fd) {}
    ~Descritor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    // The source is left at -1, so its destructor does not close the descriptor that moved here.
    Descritor(Descritor&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    // Swapping hands the old descriptor to the temporary on the right, whose destructor closes it.
    Descritor& operator=(Descritor&& o) noexcept
    {
        std::swap(m_fd, o.m_fd);
        return *this;
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool falhar(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
    return false;
}

// What the first pass learned about an entry. The parts are already normalised, the size is 0 for
// a folder, and indice finds the entry again for reading.
struct Entrada {
    zip_uint64_t indice;
    QString nome;
    QStringList partes;
    bool pasta;
    bool executavel;
    zip_uint64_t tamanho;
};

// The parts of an entry's name below the folder, or empty when the name
// would leave it.
QStringList partesSeguras(const QString& nome)
{
    // A colon in second place marks a drive, as in "C:x", so a name like "a:b" is refused too.
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || nome.startsWith(QLatin1Char('\\'))
        || (nome.size() > 1 && nome.at(1) == QLatin1Char(':')) || nome.contains(QChar(0)))
        return {};
    QStringList partes;
    // Backslashes count as separators, so "a\..\b" is refused just like "a/../b", while "./a//b/"
    // gives the parts a and b.
    for (const QString& parte : QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'))) {
        if (parte.isEmpty() || parte == QLatin1String("."))
            continue;
        if (parte == QLatin1String(".."))
            return {};
        partes.append(parte);
    }
    return partes;
}

enum class Tipo { Nada, Pasta, Arquivo, Outro };

// lstat reports a link itself, so a link to a folder comes back as Outro and not as Pasta.
Tipo tipoSemSeguir(const QByteArray& caminho)
{
    struct stat st;
    if (::lstat(caminho.constData(), &st) != 0)
        return Tipo::Nada;
    if (S_ISDIR(st.st_mode))
        return Tipo::Pasta;
    if (S_ISREG(st.st_mode))
        return Tipo::Arquivo;
    return Tipo::Outro; // a link, a device, a pipe
}

// What the folder already holds along the entry's path: every part before
// the last must be a real folder (or not exist yet), the last one nothing,
// a real file for a file or a real folder for a folder.
bool caminhoLivre(const QByteArray& raiz, const Entrada& e)
{
    QByteArray caminho = raiz;
    for (qsizetype i = 0; i < e.partes.size(); ++i) {
        caminho += '/' + QFile::encodeName(e.partes[i]);
        const Tipo t = tipoSemSeguir(caminho);
        // Below a missing part nothing can exist, so the remaining parts need no look.
        if (t == Tipo::Nada)
            return true;
        const bool ultima = i == e.partes.size() - 1;
        if (!ultima || e.pasta) {
            if (t != Tipo::Pasta)
                return false;
        } else if (t != Tipo::Arquivo) {
            return false;
        }
    }
    return true;
}

// Opens (creating when missing) the folder of the parts below dirfd,
// refusing to pass through a link.
Descritor abrirPasta(int raiz, const QStringList& partes, qsizetype quantas)
{
    // Works on a duplicate, so closing the result leaves the caller's root open; with quantas 0
    // the duplicate itself is returned.
    Descritor atual(::fcntl(raiz, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; i < quantas && atual.fd() >= 0; ++i) {
        const QByteArray nome = QFile::encodeName(partes[i]);
        // An existing name is accepted here because the open below fails unless it is a real
        // folder.
        if (::mkdirat(atual.fd(), nome.constData(), 0755) != 0 && errno != EEXIST)
            return Descritor();
        // The right side runs first, so openat still uses the parent's descriptor; the assignment
        // then closes the parent.
        atual = Descritor(::openat(atual.fd(), nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return atual;
}

} // namespace

bool extrairZip(const QString& arquivo, const QString& pastaDestino, QString* erro, qint64 limiteBytes)
{
    int codigo = 0;
    std::unique_ptr<zip_t, FecharZip> zip(zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo));
    if (!zip)
        return falhar(erro, QStringLiteral("Não foi possível abrir %1").arg(arquivo));

    if (!QDir(pastaDestino).exists() && !QDir().mkpath(pastaDestino))
        return falhar(erro, QStringLiteral("Não foi possível criar %1").arg(pastaDestino));
    const QByteArray raiz = QFile::encodeName(QDir(pastaDestino).absolutePath());
    const Descritor pastaRaiz(::open(raiz.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (pastaRaiz.fd() < 0)
        return falhar(erro, QStringLiteral("Não foi possível criar %1").arg(pastaDestino));

    // Every name and size is checked before the first byte is written, so a
    // hostile archive leaves nothing behind.
    const zip_int64_t total = zip_get_num_entries(zip.get(), 0);
    std::vector<Entrada> entradas;
    entradas.reserve(size_t(total > 0 ? total : 0));
    QSet<QString> arquivos;
    QSet<QString> pastas;
    zip_uint64_t declarado = 0;
    for (zip_int64_t i = 0; i < total; ++i) {
        const auto indice = zip_uint64_t(i);
        const char* bruto = zip_get_name(zip.get(), indice, ZIP_FL_ENC_GUESS);
        Entrada e{indice, bruto ? QString::fromUtf8(bruto) : QString(), {}, false, false, 0};
        e.partes = partesSeguras(e.nome);
        e.pasta = e.nome.endsWith(QLatin1Char('/')) || e.nome.endsWith(QLatin1Char('\\'));
        zip_stat_t st;
        zip_stat_init(&st);
        if (e.partes.isEmpty() || zip_stat_index(zip.get(), indice, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return falhar(erro, QStringLiteral("Entrada recusada no arquivo: %1").arg(e.nome));
        // A folder holds no bytes of its own: one that does is a file under
        // a folder's name, and skipping it would report a whole extraction
        // without its content.
        if (e.pasta && st.size != 0)
            return falhar(erro, QStringLiteral("Entrada recusada no arquivo: %1").arg(e.nome));
        e.tamanho = e.pasta ? 0 : st.size;
        if (e.tamanho > zip_uint64_t(limiteBytes) || declarado + e.tamanho > zip_uint64_t(limiteBytes))
            return falhar(erro, QStringLiteral("O conteúdo de %1 passa do tamanho permitido").arg(arquivo));
        declarado += e.tamanho;
        if (!caminhoLivre(raiz, e))
            return falhar(erro, QStringLiteral("Entrada recusada no arquivo: %1").arg(e.nome));
        for (qsizetype k = 1; k < e.partes.size(); ++k)
            pastas.insert(e.partes.mid(0, k).join(QLatin1Char('/')));
        (e.pasta ? pastas : arquivos).insert(e.partes.join(QLatin1Char('/')));
        zip_uint8_t opsys = 0;
        zip_uint32_t atributos = 0;
        // Keep the executable bit: the engine's helper process is run from here.
        e.executavel = zip_file_get_external_attributes(zip.get(), indice, 0, &opsys, &atributos) == 0
            && opsys == ZIP_OPSYS_UNIX && ((atributos >> 16) & 0111);
        entradas.push_back(std::move(e));
    }
    for (const QString& p : std::as_const(pastas))
        if (arquivos.contains(p))
            return falhar(erro, QStringLiteral("Entrada recusada no arquivo: %1").arg(p));

    QByteArray buffer(1 << 16, Qt::Uninitialized);
    int temporarios = 0;
    for (const Entrada& e : entradas) {
        const QString destino = QString::fromUtf8(raiz) + QLatin1Char('/') + e.partes.join(QLatin1Char('/'));
        const Descritor pasta = abrirPasta(pastaRaiz.fd(), e.partes, e.pasta ? e.partes.size() : e.partes.size() - 1);
        if (pasta.fd() < 0)
            return falhar(erro, QStringLiteral("Não foi possível criar a pasta de %1").arg(destino));
        if (e.pasta)
            continue;
        std::unique_ptr<zip_file_t, FecharEntrada> entrada(zip_fopen_index(zip.get(), e.indice, 0));
        if (!entrada)
            return falhar(erro, QStringLiteral("Não foi possível ler %1").arg(destino));
        // Written beside the target under a fresh name, then renamed over
        // it: a crash leaves the old file, and a rename replaces a link
        // instead of writing through it.
        const QByteArray nome = QFile::encodeName(e.partes.last());
        const QByteArray temporario = "." + nome.left(64) + ".quorvin-" + QByteArray::number(::getpid()) + '-'
            + QByteArray::number(++temporarios);
        const Descritor saida(::openat(pasta.fd(), temporario.constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, e.executavel ? 0755 : 0644));
        if (saida.fd() < 0)
            return falhar(erro, QStringLiteral("Não foi possível gravar %1").arg(destino));
        auto desistir = [&](const QString& texto) {
            ::unlinkat(pasta.fd(), temporario.constData(), 0);
            return falhar(erro, texto);
        };
        zip_uint64_t escritos = 0;
        for (;;) {
            const zip_int64_t lidos = zip_fread(entrada.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (lidos < 0)
                return desistir(QStringLiteral("Arquivo corrompido: %1").arg(destino));
            if (lidos == 0)
                break;
            escritos += zip_uint64_t(lidos);
            if (escritos > e.tamanho)
                return desistir(QStringLiteral("Arquivo corrompido: %1").arg(destino));
            for (zip_int64_t feito = 0; feito < lidos;) {
                const ssize_t n = ::write(saida.fd(), buffer.constData() + feito, size_t(lidos - feito));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return desistir(QStringLiteral("Não foi possível gravar %1").arg(destino));
                feito += n;
            }
        }
        if (e.executavel && ::fchmod(saida.fd(), 0755) != 0)
            return desistir(QStringLiteral("Não foi possível gravar %1").arg(destino));
        if (::renameat(pasta.fd(), temporario.constData(), pasta.fd(), nome.constData()) != 0)
            return desistir(QStringLiteral("Não foi possível gravar %1").arg(destino));
    }
    return true;
}
