#include "whatsapp/marcadoresonline.h"
#include "platform/assinatura.h"
#include "platform/clatualizacao.h"
#include "platform/clientehttp.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "platform/servidor.h"
#include "support/fakemensagens.h"
#include "support/servidoratualizacao.h"
#include "whatsapp/marcadores.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The update check against a local HTTPS server: build numbers, notes, the
// signed package. The clock runs fast, so a server that never answers
// costs 100 ms instead of 5 s.
class TstAtualizacao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lerBuild_data();
    void lerBuild();
    void respostas_data();
    void respostas();
    void tmCheckEncerraAbaixoDoMinimo_data();
    void tmCheckEncerraAbaixoDoMinimo();
    void semHttpsNemCertificadoNadaEPedido();
    void notas_data();
    void notas();
    void downloadLimitadoNaoEstragaOArquivo();
    void assinatura_data();
    void assinatura();
    void pacote_data();
    void pacote();
    void lerManifesto_data();
    void lerManifesto();
    void obterMarcadores_data();
    void obterMarcadores();
    void marcadoresOnline_data();
    void marcadoresOnline();

private:
    QByteArray assinar(const QByteArray& dados, const QString& chave);
    void manifestoAssinado(const QByteArray& pacote, int build, QByteArray* manifesto, QByteArray* assinatura);
    void respostaDoServidor(const QByteArray& caminho, const QString& qual);

    // One server for the whole run: a path defined in one row is still answered in the next unless
    // it is redefined or removed, and pedidos() keeps growing.
    ServidorAtualizacao m_servidor{300};
    // Holds publica.pem and privada.pem from the script, plus the scratch file that assinar()
    // signs; removed with the test object.
    QTemporaryDir m_chaves;
    QByteArray m_publica;
    // Optional so that init() can replace the folder: emplace() destroys the previous
    // QTemporaryDir, which deletes its contents, before making the next.
    std::optional<QTemporaryDir> m_programa;
};

// Runs once, before any row. A failed QVERIFY here makes Qt Test skip the test functions, so none
// runs without a server or a key.
void TstAtualizacao::initTestCase()
{
    QString erro;
    QVERIFY2(m_servidor.iniciar(&erro), qPrintable(erro));
    m_servidor.confiarNoCertificado();
    qputenv("QUORVIN_SERVIDOR", m_servidor.endereco().toString().toUtf8());
    // Five seconds times 0.02 gives the 100 ms that the timer test expects as its interval.
    relogio::definirEscala(0.02);
    // The release script makes the test's key pair, as it does the release's.
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("chaves"), m_chaves.path()});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QFile f(m_chaves.filePath(QStringLiteral("publica.pem")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    m_publica = f.readAll();
    // The code under test must check against this run's public key; otherwise the packages and
    // marker files signed by assinar() would all be refused.
    servidor::definirChavePublica(m_publica);
}

// Runs before every row. The fresh folder keeps a .sig, .anterior or marker file of one row from
// deciding the next.
void TstAtualizacao::init()
{
    m_programa.emplace();
    definirPastaPrograma(m_programa->path());
    // Replaces the opener left by pacote(), whose lambda refers to a list local to that function
    // and must not be called after it returns.
    atualizacao().definirAbridor([](const QString&) { return false; });
}

// Signs dados with the private key file chave by running the release script, and returns the bytes
// of the .sig file it leaves beside the input. Any failure gives an empty array, so callers check
// for the 64 bytes of an Ed25519 signature before relying on it.
QByteArray TstAtualizacao::assinar(const QByteArray& dados, const QString& chave)
{
    const QString arquivo = m_chaves.filePath(QStringLiteral("dados"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        return {};
    // The script is another process: closing flushes the buffered bytes, so that it signs the
    // complete data.
    f.close();
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("assinar"), chave, arquivo});
    // Leaving here on failure also avoids reading the .sig of an earlier call, since every call
    // uses the same file name.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QFile s(arquivo + QStringLiteral(".sig"));
    return s.open(QIODevice::ReadOnly) ? s.readAll() : QByteArray();
}

// The release script's manifest of pacote as build, and its signature.
void TstAtualizacao::manifestoAssinado(const QByteArray& pacote, int build, QByteArray* manifesto, QByteArray* assinatura)
{
    const QString arquivo = m_chaves.filePath(QStringLiteral("pacote.deb"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(pacote), pacote.size());
    f.close();
    QProcess p;
    p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("manifesto"),
                                     m_chaves.filePath(QStringLiteral("privada.pem")), arquivo, QString::number(build)});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QFile m(arquivo + QStringLiteral(".manifesto"));
    QFile s(arquivo + QStringLiteral(".manifesto.sig"));
    QVERIFY(m.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
    *manifesto = m.readAll();
    *assinatura = s.readAll();
}

void TstAtualizacao::lerBuild_data()
{
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<int>("esperado"); // -1: not a number
    QTest::newRow("150") << QByteArray("150") << 150;
    QTest::newRow("brancos e quebras") << QByteArray(" \t151\r\n\r\n") << 151;
    QTest::newRow("vazio") << QByteArray("") << -1;
    QTest::newRow("so brancos") << QByteArray(" \r\n") << -1;
    QTest::newRow("abc") << QByteArray("abc") << -1;
    QTest::newRow("numero com lixo") << QByteArray("151x") << -1;
    QTest::newRow("dois numeros") << QByteArray("151 152") << -1;
    QTest::newRow("sinal") << QByteArray("+151") << -1;
    // 0x97 is 151 in decimal, so a parser that accepted base prefixes would wrongly report a newer
    // build.
    QTest::newRow("hexadecimal") << QByteArray("0x97") << -1;
    // Digits only, but above 2147483647, the largest 32-bit int: it must be rejected, not wrapped
    // to some other build number.
    QTest::newRow("grande demais") << QByteArray("99999999999") << -1;
    QTest::newRow("html") << QByteArray("<html>151</html>") << -1;
}

void TstAtualizacao::lerBuild()
{
    QFETCH(QByteArray, corpo);
    QFETCH(int, esperado);
    // A start value that no row expects, so a success that forgot to write the result cannot pass.
    int build = -7;
    QCOMPARE(CLAtualizacao::lerBuild(corpo, &build), esperado >= 0);
    if (esperado >= 0)
        QCOMPARE(build, esperado);
}

// One scripted answer for a path: a body, or "mudo", "gotejando", "10mb" (151
// and 10 MB of blanks; "10mb-sem-tamanho" without Content-Length), "limite"
// and "limite+1" (151 and blanks to the 4 KB cap or one byte past it, without
// Content-Length), "404", "redirecionar-fora", "redirecionar-dentro".
void TstAtualizacao::respostaDoServidor(const QByteArray& caminho, const QString& qual)
{
    ServidorAtualizacao::Resposta r;
    if (qual == QLatin1String("mudo")) {
        r.mudo = true;
    } else if (qual.startsWith(QLatin1String("10mb")) || qual.startsWith(QLatin1String("limite"))) {
        // A number the answer would be without the cap: only the bytes
        // read past it make it no answer.
        const qint64 tamanho = qual.startsWith(QLatin1String("10mb")) ? 10 * 1024 * 1024
                               : qual == QLatin1String("limite")     ? CLAtualizacao::kLimiteBuild
                                                                     : CLAtualizacao::kLimiteBuild + 1;
        r.corpo = "151" + QByteArray(tamanho - 3, ' ');
        r.semTamanho = qual != QLatin1String("10mb");
    } else if (qual == QLatin1String("gotejando")) {
        // "151" and blanks, one byte every 50 ms of the real clock: never
        // 5 s (here 100 ms) without a byte, and about 3 minutes in all.
        r.corpo = "151" + QByteArray(4000, ' ');
        r.gotejarMs = 50;
    } else if (qual == QLatin1String("404")) {
        r.status = "404 Not Found";
    } else if (qual == QLatin1String("redirecionar-fora")) {
        r.status = "302 Found";
        r.cabecalhos = "Location: https://localhost:" + QByteArray::number(m_servidor.serverPort()) + "/b151\r\n";
        m_servidor.definir("/b151", QByteArray("151"));
    } else if (qual == QLatin1String("redirecionar-dentro")) {
        r.status = "302 Found";
        r.cabecalhos = "Location: /b151\r\n";
        m_servidor.definir("/b151", QByteArray("151"));
    } else {
        r.corpo = qual.toLatin1();
    }
    m_servidor.definir(caminho, r);
}

void TstAtualizacao::respostas_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("acima"); // the answer is a build above ours
    QTest::newRow("150") << "150" << false;
    QTest::newRow("151") << "151\r\n" << true;
    QTest::newRow("149") << "149" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("corpo de 10 MB") << "10mb" << false;
    QTest::newRow("corpo de 10 MB sem tamanho") << "10mb-sem-tamanho" << false;
    QTest::newRow("corpo no limite") << "limite" << true;
    QTest::newRow("corpo um byte além do limite") << "limite+1" << false;
    QTest::newRow("sem resposta") << "mudo" << false;
    QTest::newRow("resposta gotejando") << "gotejando" << false;
    QTest::newRow("404 com numero") << "404" << false;
    QTest::newRow("redireciona a outro servidor") << "redirecionar-fora" << false;
    QTest::newRow("redireciona no mesmo servidor") << "redirecionar-dentro" << true;
}

// The same answers for the newest build (the notice) and the minimum build
// (the stop): only a number above 150 counts.
void TstAtualizacao::respostas()
{
    QFETCH(QString, resposta);
    QFETCH(bool, acima);
    respostaDoServidor("/quorvin/download/buildatual.txt", resposta);
    respostaDoServidor("/quorvin/download/buildminimo.txt", resposta);
    FakeMensagens msg;
    // An optional tells "not answered yet" from "answered false"; the wait below needs that
    // difference.
    std::optional<bool> nova;
    std::optional<bool> ok;
    atualizacao().checkUpdates([&](bool n) { nova = n; });
    atualizacao().buildOk([&](bool o) { ok = o; });
    QTRY_VERIFY(nova.has_value() && ok.has_value());
    QCOMPARE(*nova, acima);
    // The minimum check gives way on doubt: an empty, oversized, missing or silent answer still
    // reports ok, and only a readable number above the program's own build stops it.
    QCOMPARE(*ok, !acima);
    if (acima)
        QCOMPARE(msg.textos(2), QStringList{QStringLiteral("Esta versão do Quorvin não pode mais ser usada. Baixe a versão "
                                                           "mais recente no site do Quorvin e instale-a por cima da versão atual.")});
    else
        QCOMPARE(msg.exibidas.size(), 0);
    // The log is never cleared, so this holds only while the row that redirects within the server,
    // which does fetch /b151, comes after this one in the table.
    if (resposta == QLatin1String("redirecionar-fora"))
        QVERIFY(!m_servidor.pedidos().contains(QStringLiteral("/b151")));
}

void TstAtualizacao::tmCheckEncerraAbaixoDoMinimo_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<bool>("encerra");
    QTest::newRow("151 fecha") << "151" << true;
    QTest::newRow("150 segue") << "150" << false;
    // This row and the next one show that an unreadable minimum must not close the program.
    QTest::newRow("vazio segue") << "" << false;
    QTest::newRow("texto segue") << "versão nova" << false;
}

void TstAtualizacao::tmCheckEncerraAbaixoDoMinimo()
{
    QFETCH(QString, resposta);
    QFETCH(bool, encerra);
    respostaDoServidor("/quorvin/download/buildminimo.txt", resposta);
    FakeMensagens msg;
    const qsizetype antes = m_servidor.pedidos().count(QStringLiteral("/quorvin/download/buildminimo.txt"));
    int encerrado = 0;
    atualizacao().iniciarTmCheck([&] { ++encerrado; });
    QTimer* tm = atualizacao().TmCheck();
    // Five seconds of the clock, once; nothing is asked before it fires.
    QVERIFY(tm->isActive());
    QVERIFY(tm->isSingleShot());
    QCOMPARE(tm->interval(), 100);
    QCOMPARE(m_servidor.pedidos().count(QStringLiteral("/quorvin/download/buildminimo.txt")), antes);
    QTRY_COMPARE(m_servidor.pedidos().count(QStringLiteral("/quorvin/download/buildminimo.txt")), antes + 1);
    if (encerra) {
        QTRY_COMPARE(encerrado, 1);
        QCOMPARE(msg.textos(2).size(), 1);
    } else {
        QTRY_COMPARE(atualizacao().pedidosEmCurso(), 0);
        QCOMPARE(encerrado, 0);
        QCOMPARE(msg.exibidas.size(), 0);
    }
    QVERIFY(!tm->isActive());
}

void TstAtualizacao::semHttpsNemCertificadoNadaEPedido()
{
    // A plain-http server setting is refused outright.
    qputenv("QUORVIN_SERVIDOR", "http://127.0.0.1:" + QByteArray::number(m_servidor.serverPort()));
    QVERIFY(servidor::base().isEmpty());
    // Read before both halves and compared at the very end, so neither the refused setting nor the
    // untrusted server may cause a request here.
    const qsizetype antes = m_servidor.pedidos().size();
    std::optional<bool> nova;
    atualizacao().checkUpdates([&](bool n) { nova = n; });
    // Even with no usable server the callback must come, with false; a caller waiting for it would
    // otherwise hang.
    QTRY_VERIFY(nova.has_value());
    QVERIFY(!*nova);
    // The variable belongs to the whole process; left as it was, the following tests would find no
    // server.
    qputenv("QUORVIN_SERVIDOR", m_servidor.endereco().toString().toUtf8());
    // A server whose certificate nobody trusts gets no request through.
    ServidorAtualizacao estranho(30);
    QString erro;
    QVERIFY2(estranho.iniciar(&erro), qPrintable(erro));
    // The path has a good answer ready, so a false result comes from the certificate and not from
    // a missing page.
    estranho.definir("/x", QByteArray("151"));
    ClienteHttp cliente;
    std::optional<bool> ok;
    QUrl url = estranho.endereco();
    url.setPath(QStringLiteral("/x"));
    cliente.obterTexto(url, 100, [&](bool o, const QByteArray&) { ok = o; });
    QTRY_VERIFY(ok.has_value());
    QVERIFY(!*ok);
    // The TLS handshake fails before any HTTP is sent, so the path asked for never reaches the
    // server.
    QVERIFY(estranho.pedidos().isEmpty());
    QCOMPARE(m_servidor.pedidos().size(), antes);
}

void TstAtualizacao::notas_data()
{
    QTest::addColumn<bool>("presentes");
    QTest::addColumn<bool>("servidorNoAr");
    QTest::newRow("presentes") << true << true;
    QTest::newRow("ausentes") << false << true;
    QTest::newRow("servidor fora do ar") << true << false;
}

void TstAtualizacao::notas()
{
    QFETCH(bool, presentes);
    QFETCH(bool, servidorNoAr);
    if (presentes) {
        m_servidor.definir("/dev-log/quorvin_dev_destaque.txt", QStringLiteral("Novidade: validação mais rápida").toUtf8());
        m_servidor.definir("/dev-log/quorvin_dev_log.txt", QByteArray("build 151\r\n- ajustes\r\n"));
    } else {
        m_servidor.remover("/dev-log/quorvin_dev_destaque.txt");
        m_servidor.remover("/dev-log/quorvin_dev_log.txt");
    }
    if (!servidorNoAr)
        qputenv("QUORVIN_SERVIDOR", "https://127.0.0.1:9");
    QStringList recebidos;
    const qsizetype antes = m_servidor.pedidos().size();
    atualizacao().obterNotas([&](const QString& t) { recebidos << QStringLiteral("destaque:") + t; },
                             [&](const QString& t) { recebidos << QStringLiteral("log:") + t; });
    if (servidorNoAr)
        QTRY_COMPARE(m_servidor.pedidos().size(), antes + 2);
    // Both answers handled, or both requests failed.
    QTRY_COMPARE(atualizacao().pedidosEmCurso(), 0);
    qputenv("QUORVIN_SERVIDOR", m_servidor.endereco().toString().toUtf8());
    recebidos.sort();
    if (presentes && servidorNoAr)
        QCOMPARE(recebidos, (QStringList{QStringLiteral("destaque:Novidade: validação mais rápida"),
                                         QStringLiteral("log:build 151\r\n- ajustes\r\n")}));
    else
        QCOMPARE(recebidos, QStringList());
}

// A download that passes its limit must leave an existing destination as it was: 10 MiB are
// offered against a cap of 1 MiB, and the three bytes "bom" have to survive.
void TstAtualizacao::downloadLimitadoNaoEstragaOArquivo()
{
    m_servidor.definir("/grande", QByteArray(10 * 1024 * 1024, 'x'));
    const QString destino = m_programa->filePath(QStringLiteral("bom.bin"));
    QFile f(destino);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("bom");
    f.close();
    ClienteHttp cliente;
    QUrl url = m_servidor.endereco();
    url.setPath(QStringLiteral("/grande"));
    std::optional<bool> ok;
    cliente.baixarArquivo(url, destino, 1024 * 1024, {}, [&](bool o) { ok = o; });
    QTRY_VERIFY(ok.has_value());
    QVERIFY(!*ok);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("bom"));
    // The listing must show the old file alone, so a partial download left beside it under another
    // name fails the test.
    QCOMPARE(QDir(m_programa->path()).entryList(QDir::Files), QStringList{QStringLiteral("bom.bin")});
}

void TstAtualizacao::assinatura_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("boa") << "boa";
    QTest::newRow("um byte trocado") << "adulterado";
    QTest::newRow("sem assinatura") << "sem assinatura";
    QTest::newRow("assinatura truncada") << "truncada";
    QTest::newRow("outra chave") << "outra chave";
    QTest::newRow("chave que nao e ed25519") << "rsa";
}

// Each row spoils one ingredient, the data, the signature or the key, and asks the same verdict of
// the in-memory check and of the one that reads files. The signature is made first and the damage
// done afterwards, so it always belongs to the unspoiled data.
void TstAtualizacao::assinatura()
{
    QFETCH(QString, caso);
    const QByteArray dados = QByteArray("pacote ") + QByteArray(5000, 'p');
    QByteArray sig = assinar(dados, m_chaves.filePath(QStringLiteral("privada.pem")));
    QCOMPARE(sig.size(), 64);
    // A copy, so that swapping the key in one row leaves m_publica intact for the rest.
    QByteArray chave = m_publica;
    QByteArray conteudo = dados;
    if (caso == QLatin1String("adulterado"))
        conteudo[100] = 'q';
    else if (caso == QLatin1String("truncada"))
        sig.chop(1);
    if (caso == QLatin1String("outra chave") || caso == QLatin1String("rsa")) {
        QTemporaryDir outra;
        QProcess p;
        if (caso == QLatin1String("rsa"))
            p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("openssl genpkey -algorithm rsa -pkeyopt rsa_keygen_bits:1024 2>/dev/null | openssl pkey -pubout")});
        else
            p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("chaves"), outra.path()});
        QVERIFY(p.waitForFinished(30000));
        QFile f(outra.filePath(QStringLiteral("publica.pem")));
        // The key has to be read into memory here, since the temporary folder disappears at the
        // end of this block. The RSA variant has no file: openssl prints the public key to
        // standard output.
        chave = caso == QLatin1String("rsa") ? p.readAllStandardOutput() : (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        // Without this, a failed key generation would give an empty key, and the refusal expected
        // below would prove nothing about a foreign one.
        QVERIFY(chave.startsWith("-----BEGIN PUBLIC KEY-----"));
    }
    const QString arquivo = m_programa->filePath(QStringLiteral("p.deb"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    if (caso != QLatin1String("sem assinatura")) {
        // Declared inside the block so that its destructor closes and flushes the signature before
        // the check reads it.
        QFile s(arquivo + QStringLiteral(".sig"));
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(sig);
    }
    QString erro;
    const bool boa = caso == QLatin1String("boa");
    QCOMPARE(assinaturaValida(conteudo, caso == QLatin1String("sem assinatura") ? QByteArray() : sig, chave), boa);
    QCOMPARE(arquivoAssinado(arquivo, arquivo + QStringLiteral(".sig"), chave, 1 << 20, &erro), boa);
    // The error text is part of the contract: filled on every refusal, empty on success.
    QCOMPARE(erro.isEmpty(), boa);
    // Above the size cap nothing is read, even with a good signature.
    QVERIFY(!arquivoAssinado(arquivo, arquivo + QStringLiteral(".sig"), chave, 100));
}

void TstAtualizacao::pacote_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("build"); // in the signed manifest
    QTest::addColumn<bool>("baixado");
    QTest::addColumn<bool>("aberto");
    QTest::newRow("assinatura boa") << "boa" << 151 << true << true;
    QTest::newRow("um byte trocado") << "adulterado" << 151 << true << false;
    QTest::newRow("sem manifesto") << "sem manifesto" << 151 << true << false;
    QTest::newRow("sem assinatura") << "sem assinatura" << 151 << true << false;
    QTest::newRow("manifesto alterado") << "manifesto alterado" << 151 << true << false;
    // A server that hands out an older release, signed as it once was.
    QTest::newRow("mesma versao assinada") << "boa" << 150 << true << false;
    QTest::newRow("versao antiga assinada") << "boa" << 100 << true << false;
    QTest::newRow("pacote ausente") << "ausente" << 151 << false << false;
}

// The whole path: the old package goes, the new one, its manifest and the
// manifest's signature arrive, only a package that the signed manifest
// names as a newer build is opened; a refused one is deleted.
void TstAtualizacao::pacote()
{
    QFETCH(QString, caso);
    QFETCH(int, build);
    QFETCH(bool, baixado);
    QFETCH(bool, aberto);
    const QByteArray pacote = QByteArray("!<arch>\ndebian-binary ") + QByteArray(300000, 'd');
    QByteArray manifesto;
    QByteArray sigManifesto;
    manifestoAssinado(pacote, build, &manifesto, &sigManifesto);
    QVERIFY(manifesto.startsWith("build=" + QByteArray::number(build) + "\nsha256="));
    QCOMPARE(sigManifesto.size(), 64);
    QByteArray servido = pacote;
    if (caso == QLatin1String("adulterado"))
        servido[200000] = 'e';
    if (caso == QLatin1String("manifesto alterado"))
        manifesto.replace("build=151", "build=152");
    if (caso == QLatin1String("ausente"))
        m_servidor.remover("/quorvin/download/quorvin-setup.deb");
    else
        m_servidor.definir("/quorvin/download/quorvin-setup.deb", servido);
    // The package's own signature, as releases once carried it, is good in
    // every case: it says nothing about which build the package is.
    m_servidor.definir("/quorvin/download/quorvin-setup.deb.sig", assinar(pacote, m_chaves.filePath(QStringLiteral("privada.pem"))));
    if (caso == QLatin1String("sem manifesto"))
        m_servidor.remover("/quorvin/download/quorvin-setup.deb.manifesto");
    else
        m_servidor.definir("/quorvin/download/quorvin-setup.deb.manifesto", manifesto);
    if (caso == QLatin1String("sem assinatura"))
        m_servidor.remover("/quorvin/download/quorvin-setup.deb.manifesto.sig");
    else
        m_servidor.definir("/quorvin/download/quorvin-setup.deb.manifesto.sig", sigManifesto);

    QFile velho(CLAtualizacao::caminhoPacote());
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.write("pacote antigo");
    velho.close();
    CLAtualizacao::apagarPacoteAntigo();
    QVERIFY(!QFile::exists(CLAtualizacao::caminhoPacote()));

    QStringList abertos;
    atualizacao().definirAbridor([&](const QString& alvo) {
        abertos << alvo;
        return true;
    });
    qint64 maiorProgresso = 0;
    std::optional<bool> ok;
    atualizacao().baixarPacote([&](qint64 feitos, qint64) { maiorProgresso = std::max(maiorProgresso, feitos); },
                               [&](bool o) { ok = o; });
    QTRY_VERIFY(ok.has_value());
    QCOMPARE(*ok, baixado);
    if (baixado)
        QCOMPARE(maiorProgresso, qint64(servido.size()));
    QString erro;
    QCOMPARE(CLAtualizacao::verificarPacote(&erro), aberto);
    QCOMPARE(atualizacao().abrirPacote(), aberto);
    QCOMPARE(abertos, aberto ? QStringList{CLAtualizacao::caminhoPacote()} : QStringList());
    QCOMPARE(QFile::exists(CLAtualizacao::caminhoPacote()), aberto);
    if (aberto) {
        QFile f(CLAtualizacao::caminhoPacote());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pacote);
    } else {
        QVERIFY(!erro.isEmpty());
        if (build <= CLAtualizacao::kBuild)
            QCOMPARE(erro, QStringLiteral("o pacote é da versão %1, que não é mais nova que a 150 em uso").arg(build));
        QVERIFY(!QFile::exists(CLAtualizacao::caminhoManifesto()));
        QVERIFY(!QFile::exists(CLAtualizacao::caminhoAssinatura()));
    }
}

void TstAtualizacao::lerManifesto_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("build"); // -1: refused
    const QByteArray hash(64, 'a');
    QTest::newRow("bom") << "build=151\nsha256=" + hash + "\n" << 151;
    QTest::newRow("crlf e sem quebra no fim") << "build=152\r\nsha256=" + hash << 152;
    QTest::newRow("ordem trocada") << "sha256=" + hash + "\nbuild=153\n" << 153;
    QTest::newRow("vazio") << QByteArray() << -1;
    QTest::newRow("sem hash") << QByteArray("build=151\n") << -1;
    QTest::newRow("build repetido") << "build=151\nbuild=152\nsha256=" + hash << -1;
    QTest::newRow("hash curto") << "build=151\nsha256=" + hash.left(63) << -1;
    QTest::newRow("hash nao hexadecimal") << "build=151\nsha256=" + QByteArray(64, 'g') << -1;
    QTest::newRow("build com sinal") << "build=+151\nsha256=" + hash << -1;
    QTest::newRow("build com branco") << "build= 151\nsha256=" + hash << -1;
    QTest::newRow("build grande demais") << "build=9999999999\nsha256=" + hash << -1;
    QTest::newRow("linha a mais") << "build=151\nsha256=" + hash + "\nnotas=x\n" << -1;
    QTest::newRow("linha vazia no meio") << "build=151\n\nsha256=" + hash << -1;
}

void TstAtualizacao::lerManifesto()
{
    QFETCH(QByteArray, texto);
    QFETCH(int, build);
    CLAtualizacao::Manifesto m;
    m.build = -7;
    QCOMPARE(CLAtualizacao::lerManifesto(texto, &m), build >= 0);
    QCOMPARE(m.build, build >= 0 ? build : -7);
    if (build >= 0)
        QCOMPARE(m.sha256, QByteArray(32, char(0xaa)));
}

void TstAtualizacao::obterMarcadores_data()
{
    QTest::addColumn<QString>("texto");      // what the server answers for each file
    QTest::addColumn<QString>("assinatura");
    QTest::addColumn<bool>("entregue");
    // "sig" is no real signature. It is delivered all the same, because this step only fetches and
    // leaves verification to whoever installs the file.
    QTest::newRow("os dois") << "versao=2023010100\n" << "sig" << true;
    QTest::newRow("sem arquivo") << "404" << "sig" << false;
    QTest::newRow("sem assinatura") << "versao=2023010100\n" << "404" << false;
    QTest::newRow("arquivo vazio") << "" << "sig" << false;
    QTest::newRow("arquivo acima do limite") << "300k" << "sig" << false;
    QTest::newRow("sem resposta") << "mudo" << "sig" << false;
}

// The fetch only: both files arrive together or nothing arrives; the
// signature is not even asked for when the file is missing.
void TstAtualizacao::obterMarcadores()
{
    QFETCH(QString, texto);
    QFETCH(QString, assinatura);
    QFETCH(bool, entregue);
    const QByteArray arquivo = "/quorvin/download/marcadores.txt";
    const QByteArray sig = "/quorvin/download/marcadores.txt.sig";
    if (texto == QLatin1String("300k"))
        m_servidor.definir(arquivo, QByteArray(300 * 1024, 'm'));
    else
        respostaDoServidor(arquivo, texto);
    respostaDoServidor(sig, assinatura);
    const qsizetype antes = m_servidor.pedidos().count(QString::fromLatin1(sig));
    const qsizetype antesArquivo = m_servidor.pedidos().count(QString::fromLatin1(arquivo));
    int chamadas = 0;
    QByteArray recebido;
    QByteArray recebidaAssinatura;
    atualizacao().obterMarcadores([&](const QByteArray& t, const QByteArray& a) {
        ++chamadas;
        recebido = t;
        recebidaAssinatura = a;
    });
    if (entregue) {
        QTRY_COMPARE(chamadas, 1);
        QCOMPARE(recebido, texto.toLatin1());
        QCOMPARE(recebidaAssinatura, assinatura.toLatin1());
    } else {
        QTRY_COMPARE(m_servidor.pedidos().count(QString::fromLatin1(arquivo)), antesArquivo + 1);
        QTRY_COMPARE(atualizacao().pedidosEmCurso(), 0);
        QCOMPARE(chamadas, 0);
    }
    const bool pediuAssinatura = m_servidor.pedidos().count(QString::fromLatin1(sig)) > antes;
    QCOMPARE(pediuAssinatura, texto == QLatin1String("versao=2023010100\n"));
}

void TstAtualizacao::marcadoresOnline_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<qint64>("versao"); // of the file on the server
    QTest::addColumn<bool>("instalado");
    QTest::newRow("mais nova e assinada") << "boa" << qint64(2023060100) << true;
    QTest::newRow("um byte trocado") << "adulterado" << qint64(2023060100) << false;
    QTest::newRow("assinada por outra chave") << "outra chave" << qint64(2023060100) << false;
    QTest::newRow("malformada e assinada") << "malformada" << qint64(2023060100) << false;
    // Correctly signed, as is the next row: only the version stands against them. 2022030100 is
    // below the 2022060100 in use, and an equal version is not newer either.
    QTest::newRow("mais antiga que a em uso") << "boa" << qint64(2022030100) << false;
    QTest::newRow("igual a em uso") << "boa" << qint64(2022060100) << false;
    QTest::newRow("sem servidor") << "sem servidor" << qint64(2023060100) << false;
}

// A local file of version 2022060100 is in use; the server offers another.
// Only a newer file with the release's signature replaces it (the old one
// kept), and the notice comes once: the next check finds nothing newer.
void TstAtualizacao::marcadoresOnline()
{
    QFETCH(QString, caso);
    QFETCH(qint64, versao);
    QFETCH(bool, instalado);
    const QString local = m_programa->filePath(QStringLiteral("marcadores.txt"));
    marcadores::definirCaminho(local);
    const QByteArray antigo = "versao=2022060100\n[recentes]\nbloco=<div class=\"antigo\">\n";
    QFile f(local);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(antigo);
    f.close();
    marcadores::carregar();
    QCOMPARE(marcadores::atuais().versao, qint64(2022060100));

    const QByteArray novo = "# geração 2023\nversao=" + QByteArray::number(versao) +
                            "\n[recentes]\nbloco=<div data-testid=\"cell-frame-container\">\n";
    QByteArray servido = novo;
    QByteArray sig = assinar(novo, m_chaves.filePath(QStringLiteral("privada.pem")));
    QCOMPARE(sig.size(), 64);
    if (caso == QLatin1String("adulterado")) {
        servido[servido.indexOf("cell")] = 'C';
    } else if (caso == QLatin1String("malformada")) {
        servido = novo + "linha sem igual\n";
        sig = assinar(servido, m_chaves.filePath(QStringLiteral("privada.pem")));
    } else if (caso == QLatin1String("outra chave")) {
        QTemporaryDir outra;
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(QUORVIN_SCRIPTS "/assinar.sh"), QStringLiteral("chaves"), outra.path()});
        QVERIFY(p.waitForFinished(30000));
        sig = assinar(novo, outra.filePath(QStringLiteral("privada.pem")));
        QCOMPARE(sig.size(), 64);
    }
    m_servidor.definir("/quorvin/download/marcadores.txt", servido);
    m_servidor.definir("/quorvin/download/marcadores.txt.sig", sig);
    if (caso == QLatin1String("sem servidor"))
        qputenv("QUORVIN_SERVIDOR", "https://127.0.0.1:9");

    for (int vez = 1; vez <= 2; ++vez) {
        const qsizetype antes = m_servidor.pedidos().count(QStringLiteral("/quorvin/download/marcadores.txt.sig"));
        QList<qint64> avisos;
        atualizarMarcadoresOnline([&](qint64 v) { avisos << v; });
        if (caso != QLatin1String("sem servidor"))
            QTRY_COMPARE(m_servidor.pedidos().count(QStringLiteral("/quorvin/download/marcadores.txt.sig")), antes + 1);
        // The answers handled (and the file installed or refused).
        QTRY_COMPARE(atualizacao().pedidosEmCurso(), 0);
        QCOMPARE(avisos, instalado && vez == 1 ? QList<qint64>{versao} : QList<qint64>());
    }
    qputenv("QUORVIN_SERVIDOR", m_servidor.endereco().toString().toUtf8());

    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), instalado ? novo : antigo);
    f.close();
    const QString anterior = local + QStringLiteral(".anterior");
    QCOMPARE(QFile::exists(anterior), instalado);
    if (instalado) {
        QFile a(anterior);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), antigo);
    }
    QCOMPARE(marcadores::atuais().versao, instalado ? versao : qint64(2022060100));
    QCOMPARE(marcadores::atuais().valor(QStringLiteral("recentes"), u"bloco"),
             instalado ? QStringLiteral("<div data-testid=\"cell-frame-container\">") : QStringLiteral("<div class=\"antigo\">"));
    // What is in use is also what the next start reads.
    marcadores::carregar();
    QCOMPARE(marcadores::atuais().versao, instalado ? versao : qint64(2022060100));
    marcadores::definirCaminho(QString());
}

// Builds a QCoreApplication instead of a GUI one: the tests need an event loop for network and
// timers, but no display.
QTEST_GUILESS_MAIN(TstAtualizacao)
#include "tst_atualizacao.moc"
