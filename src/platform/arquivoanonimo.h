#pragma once

#include <QByteArray>
#include <QString>

// A file written in full before it gets its name, so that a crash at any
// moment leaves the target as it was and nothing beside it: a file without
// a name in the target's folder (O_TMPFILE), which the kernel takes away
// with the process. Where the file system has no nameless files, a named
// ".NOME.XXXXXXXX.tmp" beside the target instead, which limparSobras()
// removes on the next write of that target. Either way the descriptor
// holds a lock for the file's whole life, so a leftover of a writer that
// died can be told from a file still being written.
class ArquivoAnonimo {
public:
    explicit ArquivoAnonimo(const QString& alvo);
    ~ArquivoAnonimo(); // discards the file unless it was placed
    ArquivoAnonimo(const ArquivoAnonimo&) = delete;
    ArquivoAnonimo& operator=(const ArquivoAnonimo&) = delete;

    bool aberto() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // A path that opens this same file, for code that writes by name.
    const QByteArray& caminhoEscrita() const { return m_caminho; }
    // Writes all of dados at the current position.
    bool escrever(const char* dados, qint64 tamanho);

    // Flushed to disk, the file becomes the target, replacing it.
    bool substituir(QString* erro);
    // Flushed to disk, the file becomes the target only if no file has that
    // name; an existing one is never replaced.
    bool criar(QString* erro);

    // Named leftovers of the target's writers that died.
    static void limparSobras(const QString& alvo);

private:
    QByteArray novoNome() const;
    bool falhar(QString* erro);
    void descartar();

    QString m_alvo;
    int m_fd = -1;
    QByteArray m_caminho;
    QByteArray m_nome; // the named file, while there is one
};

// bytes written as alvo through an ArquivoAnonimo: alvo holds the old bytes
// or the new ones at any moment, with the old file's permissions, and a
// crash leaves nothing beside it. False with the reason in erro.
bool gravarArquivoInteiro(const QString& alvo, const QByteArray& bytes, QString* erro);
