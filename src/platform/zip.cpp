#include "platform/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <memory>
#include <vector>

namespace {

struct FecharZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FecharEntrada {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool falhar(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
    return false;
}

// The path an entry lands on, or empty when the entry would leave the folder.
QString destinoSeguro(const QDir& raiz, const QString& nome)
{
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || nome.startsWith(QLatin1Char('\\'))
        || (nome.size() > 1 && nome.at(1) == QLatin1Char(':')))
        return {};
    const QStringList partes = QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                   .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& parte : partes)
        if (parte == QLatin1String(".."))
            return {};
    const QString caminho = QDir::cleanPath(raiz.absoluteFilePath(partes.join(QLatin1Char('/'))));
    const QString base = QDir::cleanPath(raiz.absolutePath());
    if (caminho != base && !caminho.startsWith(base + QLatin1Char('/')))
        return {};
    return caminho;
}

} // namespace

bool extrairZip(const QString& arquivo, const QString& pastaDestino, QString* erro)
{
    int codigo = 0;
    std::unique_ptr<zip_t, FecharZip> zip(zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo));
    if (!zip)
        return falhar(erro, QStringLiteral("Não foi possível abrir %1").arg(arquivo));

    const QDir raiz(pastaDestino);
    if (!raiz.exists() && !QDir().mkpath(pastaDestino))
        return falhar(erro, QStringLiteral("Não foi possível criar %1").arg(pastaDestino));

    const zip_int64_t total = zip_get_num_entries(zip.get(), 0);
    struct Entrada {
        zip_uint64_t indice;
        QString destino;
        bool pasta;
    };
    std::vector<Entrada> entradas;
    entradas.reserve(static_cast<size_t>(total > 0 ? total : 0));
    // Every name is checked before the first byte is written, so a hostile
    // archive leaves nothing behind.
    for (zip_int64_t i = 0; i < total; ++i) {
        const char* bruto = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
        const QString destino = destinoSeguro(raiz, nome);
        if (destino.isEmpty())
            return falhar(erro, QStringLiteral("Entrada recusada no arquivo: %1").arg(nome));
        entradas.push_back({static_cast<zip_uint64_t>(i), destino, nome.endsWith(QLatin1Char('/'))});
    }

    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (const Entrada& e : entradas) {
        if (e.pasta) {
            if (!QDir().mkpath(e.destino))
                return falhar(erro, QStringLiteral("Não foi possível criar %1").arg(e.destino));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(e.destino).absolutePath()))
            return falhar(erro, QStringLiteral("Não foi possível criar a pasta de %1").arg(e.destino));
        std::unique_ptr<zip_file_t, FecharEntrada> entrada(zip_fopen_index(zip.get(), e.indice, 0));
        if (!entrada)
            return falhar(erro, QStringLiteral("Não foi possível ler %1").arg(e.destino));
        QSaveFile saida(e.destino);
        if (!saida.open(QIODevice::WriteOnly))
            return falhar(erro, QStringLiteral("Não foi possível gravar %1").arg(e.destino));
        for (;;) {
            const zip_int64_t lidos = zip_fread(entrada.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
            if (lidos < 0)
                return falhar(erro, QStringLiteral("Arquivo corrompido: %1").arg(e.destino));
            if (lidos == 0)
                break;
            if (saida.write(buffer.constData(), lidos) != lidos)
                return falhar(erro, QStringLiteral("Não foi possível gravar %1").arg(e.destino));
        }
        if (!saida.commit())
            return falhar(erro, QStringLiteral("Não foi possível gravar %1").arg(e.destino));
        zip_uint8_t opsys = 0;
        zip_uint32_t atributos = 0;
        // Keep the executable bit: the engine's helper process is run from here.
        if (zip_file_get_external_attributes(zip.get(), e.indice, 0, &opsys, &atributos) == 0
            && opsys == ZIP_OPSYS_UNIX && ((atributos >> 16) & 0111))
            QFile::setPermissions(e.destino, QFile::permissions(e.destino) | QFileDevice::ExeOwner
                                                 | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    }
    return true;
}
