/*
 * Tests the unpacking done by extrairZip and the engine runtime step garantirRuntimeMotor, using
 * archives built on the spot in temporary folders. criarZip turns name and content pairs into an
 * archive, the code under test unpacks it, and ler reads the results back from disk. Refusal tests
 * look at the false result, the text of the error and the files on disk, because a refused archive
 * must leave nothing behind. The runtime tests first point the program folder at their own
 * temporary one through definirPastaPrograma, since that is where emb.zip is looked up.
 */
#include "browser/runtimemotor.h"
#include "platform/pastas.h"
#include "platform/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <list>

namespace {

// Writes an archive holding the given name -> content entries.
bool criarZip(const QString& caminho, const QList<QPair<QByteArray, QByteArray>>& entradas)
{
    int erro = 0;
    // libzip reads the buffers at zip_close: keep them alive until then.
    std::list<QByteArray> dados;
    // ZIP_TRUNCATE starts from an empty archive even if the path already holds one.
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const auto& e : entradas) {
        // Only a final forward slash makes a folder entry, and its content is ignored. A name
        // ending in a backslash goes on as a file with data, which recusaPastaComDados relies on.
        if (e.first.endsWith('/')) {
            zip_dir_add(z, e.first.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        const QByteArray& d = dados.emplace_back(e.second);
        // The last argument, 0, tells libzip not to free the buffer: it stays owned by dados.
        zip_source_t* fonte = zip_source_buffer(z, d.constData(), zip_uint64_t(d.size()), 0);
        const zip_int64_t indice = zip_file_add(z, e.first.constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (indice < 0) {
            // zip_file_add takes over the source only on success, so after a failure it must be
            // freed here, before the archive is discarded.
            zip_source_free(fonte);
            zip_discard(z);
            return false;
        }
        // Programs keep their executable bit, as a Unix zip tool stores it.
        if (e.first.endsWith("Process"))
            zip_file_set_external_attributes(z, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX, 0100755u << 16);
    }
    // The archive is written to disk only here, so a read or write failure also shows up as false.
    return zip_close(z) == 0;
}

// A file that is missing or can't be opened reads as empty, so comparing with non-empty content
// also proves that the file exists.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table for the slot of
// the same name, which then runs once per row.
class TstZip : public QObject {
    Q_OBJECT

private slots:
    // The destination does not exist beforehand, and qtwebengine_locales has no folder entry of
    // its own, so extraction has to create missing parent folders as well as the listed ones.
    void extraiPastasEArquivos()
    {
        QTemporaryDir tmp;
        const QString arquivo = tmp.filePath(QStringLiteral("emb.zip"));
        QVERIFY(criarZip(arquivo, {{"QtWebEngineProcess", "binário"},
                                   {"resources/", {}},
                                   {"resources/qtwebengine_resources.pak", "pak"},
                                   {"qtwebengine_locales/pt-BR.pak", "pt"}}));
        const QString destino = tmp.filePath(QStringLiteral("programa"));
        QString erro;
        QVERIFY2(extrairZip(arquivo, destino, &erro), qPrintable(erro));
        QCOMPARE(ler(destino + QStringLiteral("/QtWebEngineProcess")), QByteArray("binário"));
        QCOMPARE(ler(destino + QStringLiteral("/resources/qtwebengine_resources.pak")), QByteArray("pak"));
        QCOMPARE(ler(destino + QStringLiteral("/qtwebengine_locales/pt-BR.pak")), QByteArray("pt"));
    }

    void recusaEntradasQueSaemDaPasta_data()
    {
        QTest::addColumn<QByteArray>("nome");
        QTest::newRow("pai") << QByteArray("../fora.txt");
        // The first ".." only cancels "a"; the second one leaves the destination, so looking at
        // the start of the name is not enough.
        QTest::newRow("pai no meio") << QByteArray("a/../../fora.txt");
        QTest::newRow("absoluto") << QByteArray("/tmp/fora.txt");
        // On Unix a backslash is an ordinary character in a file name, yet the name must be
        // refused there too.
        QTest::newRow("barra invertida") << QByteArray("..\\fora.txt");
        QTest::newRow("unidade") << QByteArray("C:/fora.txt");
    }

    void recusaEntradasQueSaemDaPasta()
    {
        QFETCH(QByteArray, nome);
        QTemporaryDir tmp;
        const QString arquivo = tmp.filePath(QStringLiteral("emb.zip"));
        // The good entry comes first, so an extractor that checked names while writing would leave
        // bom.txt behind.
        QVERIFY(criarZip(arquivo, {{"bom.txt", "ok"}, {nome, "mau"}}));
        // Two levels below tmp, so that a "../" that got through would land in programa, still
        // inside the temporary folder, where the checks below can see it.
        const QString destino = tmp.filePath(QStringLiteral("programa/sub"));
        QString erro;
        QVERIFY(!extrairZip(arquivo, destino, &erro));
        QVERIFY(erro.contains(QStringLiteral("recusada")));
        // Checked before writing: not even the good entry lands.
        QVERIFY(!QFile::exists(destino + QStringLiteral("/bom.txt")));
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("programa/fora.txt"))));
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("fora.txt"))));
    }

    // A link already in the folder never carries a write out of it: not as
    // a folder on the way, nor as the file itself.
    void recusaCaminhoQuePassaPorLink_data()
    {
        QTest::addColumn<QByteArray>("nome");
        QTest::newRow("pasta_link") << QByteArray("lnk/x.txt");
        QTest::newRow("pasta_link_funda") << QByteArray("lnk/a/b/x.txt");
        QTest::newRow("arquivo_link") << QByteArray("alvo.txt");
        // A folder entry with the name of an existing link is refused too, although it carries no
        // content.
        QTest::newRow("pasta_sobre_link") << QByteArray("lnk/");
    }

    void recusaCaminhoQuePassaPorLink()
    {
        QFETCH(QByteArray, nome);
        QTemporaryDir tmp;
        const QString fora = tmp.filePath(QStringLiteral("fora"));
        QVERIFY(QDir().mkpath(fora));
        QFile alvo(fora + QStringLiteral("/alvo.txt"));
        QVERIFY(alvo.open(QIODevice::WriteOnly));
        alvo.write("original");
        alvo.close();
        const QString destino = tmp.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(destino));
        // lnk leads to the outside folder and alvo.txt to the file in it, so the rows cover both a
        // link on the way and a link as the final name.
        QVERIFY(QFile::link(fora, destino + QStringLiteral("/lnk")));
        QVERIFY(QFile::link(alvo.fileName(), destino + QStringLiteral("/alvo.txt")));
        const QString arquivo = tmp.filePath(QStringLiteral("emb.zip"));
        QVERIFY(criarZip(arquivo, {{"bom.txt", "ok"}, {nome, "mau"}}));
        QString erro;
        QVERIFY(!extrairZip(arquivo, destino, &erro));
        QVERIFY2(erro.contains(QStringLiteral("recusada")), qPrintable(erro));
        QVERIFY(!QFile::exists(destino + QStringLiteral("/bom.txt")));
        // Hidden entries are listed too, so any stray file or folder created through lnk would
        // show up.
        QCOMPARE(QDir(fora).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"alvo.txt"});
        QCOMPARE(ler(alvo.fileName()), QByteArray("original"));
    }

    // The clash lies within the archive: "a" is a file, while "a/b.txt" needs it as a folder. Each
    // name is acceptable alone, and "a" must still not be written.
    void recusaArquivoOndeDeveSerPasta()
    {
        QTemporaryDir tmp;
        const QString arquivo = tmp.filePath(QStringLiteral("emb.zip"));
        QVERIFY(criarZip(arquivo, {{"a", "arquivo"}, {"a/b.txt", "dentro"}}));
        const QString destino = tmp.filePath(QStringLiteral("programa"));
        QString erro;
        QVERIFY(!extrairZip(arquivo, destino, &erro));
        QVERIFY2(erro.contains(QStringLiteral("recusada")), qPrintable(erro));
        QVERIFY(!QFile::exists(destino + QStringLiteral("/a")));
    }

    // A name that ends like a folder but carries bytes is no folder: it was
    // skipped, and the extraction reported success without its content.
    void recusaPastaComDados_data()
    {
        QTest::addColumn<QByteArray>("nome");
        QTest::newRow("barra invertida") << QByteArray("2/\\");
        QTest::newRow("so barra invertida") << QByteArray("pasta\\");
    }

    void recusaPastaComDados()
    {
        QFETCH(QByteArray, nome);
        QTemporaryDir tmp;
        const QString arquivo = tmp.filePath(QStringLiteral("emb.zip"));
        QVERIFY(criarZip(arquivo, {{"a.txt", "a"}, {nome, "x"}}));
        const QString destino = tmp.filePath(QStringLiteral("programa"));
        QString erro;
        QVERIFY(!extrairZip(arquivo, destino, &erro));
        QVERIFY2(erro.contains(QStringLiteral("recusada")), qPrintable(erro));
        QVERIFY(!QFile::exists(destino + QStringLiteral("/a.txt")));
    }

    // The limit applies to the sum of the contents: each file has 600 bytes, below 1000, but
    // together they have 1200. A limit of exactly 1200 is accepted, and the earlier refusal does
    // not hinder a second attempt at the same destination.
    void recusaConteudoAlemDoLimite()
    {
        QTemporaryDir tmp;
        const QString arquivo = tmp.filePath(QStringLiteral("emb.zip"));
        QVERIFY(criarZip(arquivo, {{"a.txt", QByteArray(600, 'a')}, {"b.txt", QByteArray(600, 'b')}}));
        const QString destino = tmp.filePath(QStringLiteral("programa"));
        QString erro;
        QVERIFY(!extrairZip(arquivo, destino, &erro, 1000));
        QVERIFY2(erro.contains(QStringLiteral("tamanho permitido")), qPrintable(erro));
        QVERIFY(!QFile::exists(destino + QStringLiteral("/a.txt")));
        QVERIFY2(extrairZip(arquivo, destino, &erro, 1200), qPrintable(erro));
        QCOMPARE(ler(destino + QStringLiteral("/b.txt")), QByteArray(600, 'b'));
    }

    // The start-up's runtime step: emb.zip beside the program is unpacked
    // only when the engine's helper is nowhere to be found.
    void runtimeAusenteEDesempacotado()
    {
        QTemporaryDir programa;
        definirPastaPrograma(programa.path());
        QVERIFY(criarZip(programa.filePath(QStringLiteral("emb.zip")),
                         {{"QtWebEngineProcess", "#!/bin/sh\n"}, {"resources/qtwebengine_resources.pak", "pak"}}));
        // The path given is where the system's helper would be. Nothing exists there, so the
        // archive has to supply it.
        QVERIFY(garantirRuntimeMotor(programa.filePath(QStringLiteral("sistema/QtWebEngineProcess"))));
        // criarZip stored mode 0100755 for this name because it ends in "Process"; extraction must
        // carry the execute bit over to the disk.
        QVERIFY(QFileInfo(programa.filePath(QStringLiteral("QtWebEngineProcess"))).isExecutable());
        QVERIFY(QFile::exists(programa.filePath(QStringLiteral("resources/qtwebengine_resources.pak"))));
    }

    void runtimePresenteNaoDesempacota()
    {
        QTemporaryDir programa;
        definirPastaPrograma(programa.path());
        // The archive holds only resources, so the appearance of that folder would reveal an
        // unpacking that should not have happened.
        QVERIFY(criarZip(programa.filePath(QStringLiteral("emb.zip")), {{"resources/qtwebengine_resources.pak", "pak"}}));
        const QString sistema = programa.filePath(QStringLiteral("sistema"));
        QVERIFY(QDir().mkpath(sistema));
        // An empty file with the owner's execute bit is enough to stand for a helper already
        // installed.
        QFile auxiliar(sistema + QStringLiteral("/QtWebEngineProcess"));
        QVERIFY(auxiliar.open(QIODevice::WriteOnly));
        auxiliar.close();
        QVERIFY(auxiliar.setPermissions(auxiliar.permissions() | QFileDevice::ExeOwner));
        QVERIFY(garantirRuntimeMotor(auxiliar.fileName()));
        QVERIFY(!QFile::exists(programa.filePath(QStringLiteral("resources"))));
    }

    void runtimeSemArquivoOuArquivoHostil()
    {
        QTemporaryDir programa;
        // The program folder is one level down, so "../QtWebEngineProcess" would land in programa,
        // where the last check looks.
        definirPastaPrograma(programa.filePath(QStringLiteral("bin")));
        QVERIFY(QDir().mkpath(programa.filePath(QStringLiteral("bin"))));
        const QString ausente = programa.filePath(QStringLiteral("sistema/QtWebEngineProcess"));
        // No emb.zip exists yet, so this covers the missing archive; the second call covers one
        // that is present but refused.
        QVERIFY(!garantirRuntimeMotor(ausente));
        QVERIFY(criarZip(programa.filePath(QStringLiteral("bin/emb.zip")), {{"../QtWebEngineProcess", "x"}}));
        QVERIFY(!garantirRuntimeMotor(ausente));
        QVERIFY(!QFile::exists(programa.filePath(QStringLiteral("QtWebEngineProcess"))));
    }

    // Both a path with no file and a file that is not a zip must return false.
    void arquivoAusenteOuCorrompidoFalha()
    {
        QTemporaryDir tmp;
        QString erro;
        QVERIFY(!extrairZip(tmp.filePath(QStringLiteral("nada.zip")), tmp.path(), &erro));
        QFile lixo(tmp.filePath(QStringLiteral("lixo.zip")));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write("isto não é um zip");
        lixo.close();
        QVERIFY(!extrairZip(lixo.fileName(), tmp.filePath(QStringLiteral("x")), &erro));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstZip)
#include "tst_zip.moc"
