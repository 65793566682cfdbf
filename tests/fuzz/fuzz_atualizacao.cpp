// The update server's answers: the build files, the notes and the signed
// manifest, down to the package check behind it. The first byte picks the
// reader; for the package check the rest is "manifest NUL package", where
// "@SHA@" in the manifest stands for the package's real hash, and the
// manifest is signed with a key of this process (bit 4 of the first byte
// spoils the signature). Properties: no crash, every input under a second,
// a build number or manifest is read exactly when it has the form, and a
// package is accepted exactly when the signed manifest names a newer build
// and its hash; a refused one leaves no file behind.
#include "fuzz/chavefuzz.h"

#include "base/texto.h"
#include "platform/clatualizacao.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

bool soDigitos(const QString& t)
{
    return !t.isEmpty() && t.size() <= 9 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void gravarOuApagar(const QString& caminho, const QByteArray& bytes)
{
    QFile::remove(caminho);
    fuzz::gravar(QStringLiteral("x"), bytes);
    QFile::rename(fuzz::pasta() + QStringLiteral("/x"), caminho);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    fuzz::criarChave();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const fuzz::Prazo prazo;
    const uint8_t seletor = dados[0];
    const QByteArray resto = fuzz::depoisDoPrimeiro(dados, tamanho);
    switch (seletor % 4) {
    case 0: {
        int build = -1;
        const bool lido = CLAtualizacao::lerBuild(resto, &build);
        const QString texto = aparar(QString::fromLatin1(resto));
        FUZZ_EXIGIR(lido == soDigitos(texto));
        if (lido)
            FUZZ_EXIGIR(build == texto.toInt() && build >= 0);
        break;
    }
    case 1: {
        // The notes are shown as they come: decoded, whatever the bytes.
        const QString texto = decodificarTexto(resto);
        FUZZ_EXIGIR(aparar(aparar(texto)) == aparar(texto));
        break;
    }
    case 2: {
        CLAtualizacao::Manifesto m;
        if (CLAtualizacao::lerManifesto(resto, &m)) {
            FUZZ_EXIGIR(m.build >= 0 && m.sha256.size() == 32);
            // What was read, written again, reads the same.
            CLAtualizacao::Manifesto outra;
            const QByteArray escrito = "build=" + QByteArray::number(m.build) + "\nsha256=" + m.sha256.toHex() + "\n";
            FUZZ_EXIGIR(CLAtualizacao::lerManifesto(escrito, &outra));
            FUZZ_EXIGIR(outra.build == m.build && outra.sha256 == m.sha256);
            FUZZ_EXIGIR(resto.contains("build=") && resto.contains("sha256="));
        }
        break;
    }
    default: {
        const qsizetype nulo = resto.indexOf('\0');
        QByteArray manifesto = nulo < 0 ? resto : resto.left(nulo);
        const QByteArray pacote = nulo < 0 ? QByteArray() : resto.mid(nulo + 1);
        const QByteArray hash = QCryptographicHash::hash(pacote, QCryptographicHash::Sha256);
        manifesto.replace("@SHA@", hash.toHex());
        QByteArray sig = fuzz::assinar(manifesto);
        const bool estragada = seletor & 0x10;
        if (estragada)
            sig[seletor % 64] = char(sig[seletor % 64] ^ 0x01);
        gravarOuApagar(CLAtualizacao::caminhoPacote(), pacote);
        gravarOuApagar(CLAtualizacao::caminhoManifesto(), manifesto);
        gravarOuApagar(CLAtualizacao::caminhoAssinatura(), sig);
        CLAtualizacao::Manifesto m;
        const bool esperado = !estragada && !pacote.isEmpty() && CLAtualizacao::lerManifesto(manifesto, &m)
                              && m.build > CLAtualizacao::kBuild && m.sha256 == hash;
        QString erro;
        const bool aceito = CLAtualizacao::verificarPacote(&erro);
        FUZZ_EXIGIR(aceito == esperado, "%s\n", qPrintable(erro));
        if (!aceito) {
            FUZZ_EXIGIR(!erro.isEmpty());
            FUZZ_EXIGIR(!QFile::exists(CLAtualizacao::caminhoPacote()));
            FUZZ_EXIGIR(!QFile::exists(CLAtualizacao::caminhoManifesto()));
            FUZZ_EXIGIR(!QFile::exists(CLAtualizacao::caminhoAssinatura()));
        }
        CLAtualizacao::apagarPacoteAntigo();
        break;
    }
    }
    return 0;
}
