// The markers file: the built-in set, parsing (fallback to built-in values,
// unknown names, every malformed kind), loading at start-up, and the signed
// install, import and restore with a test key.
#include "platform/servidor.h"
#include "support/chavesteste.h"
#include "whatsapp/marcadores.h"
#include "whatsapp/paginawhatsapp.h"
#include "whatsapp/tabelamarcadores.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Hands back the whole file, or the marker text <ausente> when it cannot be opened. A missing file
// thus compares differently from an empty one, which would also read as no bytes.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Truncate drops the earlier content, which importarERestaurar relies on when it writes
// suporte.txt and outra.sig twice. The checks return from this helper alone: after a failure the
// calling test is marked failed but runs on.
void gravarArquivo(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dados), dados.size());
}

// Newer than the built-in set (2023060100 against 2022010100), so the version check lets it in. It
// changes a single value, recentes/bloco, and that value tells the tests which set is active.
const QByteArray kNovo = "versao=2023060100\n[recentes]\nbloco=<div data-testid=\"linha\">\n";

} // namespace

// Tests the marcadores functions, whose current set, path and note live outside this object and
// survive from one test to the next. Qt Test calls init before each test and each data row, and
// that is what keeps the rows independent of their order.
class TstMarcadores : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once before everything, init before
    // each row, and a slot ending in _data fills the table for the slot without that ending.
    void initTestCase();
    void init();
    void cleanupTestCase();
    void padrao();
    void arquivoBom();
    void desconhecidosIgnorados();
    void malformado_data();
    void malformado();
    void carregar_data();
    void carregar();
    void instalarAssinado();
    void adulteradoNadaMuda_data();
    void adulteradoNadaMuda();
    void importarERestaurar();

private:
    // One key pair for the whole run. Its public half is given to servidor, so what assinar signs
    // is accepted by the install and import functions.
    ChavesTeste m_chaves;
    // The folder is deleted with this object, taking along the markers file, its .anterior copy
    // and the files written for the import.
    QTemporaryDir m_pasta;
    QString m_arquivo;
};

// Runs before the first init, which already needs m_arquivo, and before the _data slots, one of
// which signs text with m_chaves. If the keys cannot be made, Qt Test skips the tests instead of
// running them without a key.
void TstMarcadores::initTestCase()
{
    QString erro;
    QVERIFY2(m_chaves.criar(&erro), qPrintable(erro));
    servidor::definirChavePublica(m_chaves.publica());
    m_arquivo = m_pasta.filePath(QStringLiteral("marcadores.txt"));
    marcadores::definirCaminho(m_arquivo);
}

// The files go first and carregar second: loading with no file present puts the built-in set back
// in use. In the opposite order the set installed by the previous test would stay current. The
// .anterior copy must go too, as several tests check that none was made.
void TstMarcadores::init()
{
    QFile::remove(m_arquivo);
    QFile::remove(m_arquivo + QStringLiteral(".anterior"));
    marcadores::carregar();
}

// Replaces the path and the public key set in initTestCase, so neither still refers to the
// temporary folder or the test key when the object goes away.
void TstMarcadores::cleanupTestCase()
{
    marcadores::definirCaminho(QString());
    servidor::definirChavePublica(QByteArray());
}

// Parses the built-in text as if it were a file and compares the result with the ready-made
// built-in set, so the text and the set cannot drift apart. It then pins a few values literally,
// because two equal but wrong copies would pass the first comparison.
void TstMarcadores::padrao()
{
    Marcadores m;
    QString erro;
    QVERIFY2(marcadores::analisar(marcadores::textoPadrao(), &m, &erro), qPrintable(erro));
    const Marcadores& p = marcadores::padrao();
    QCOMPARE(p.versao, 2022010100);
    QCOMPARE(m.versao, p.versao);
    // The expected names are in alphabetical order, the order in which keys() yields them. A new
    // built-in table has to be added here as well.
    QCOMPARE(m.tabelas.keys(), (QStringList{"grupo_business", "grupo_normal", "listagem_grupos", "pagina", "recentes"}));
    // Walks the built-in tables and looks each one up in the parsed set. A table absent from m
    // would give no lines there and fail the comparison.
    for (auto t = p.tabelas.cbegin(); t != p.tabelas.cend(); ++t)
        QCOMPARE(m.tabela(t.key()).linhas(), t->linhas());
    QCOMPARE(p.valor(QStringLiteral("recentes"), u"bloco"), QStringLiteral("<div class=\"_3OvU8\">"));
    QCOMPARE(p.valor(QStringLiteral("recentes"), u"contato_fim"), QStringLiteral("\""));
    QCOMPARE(p.valor(QStringLiteral("grupo_business"), u"slogan_start"),
             QStringLiteral("\"_1qB8f\"><span dir=\"auto\" title=\""));
    QCOMPARE(p.valor(QStringLiteral("listagem_grupos"), u"nome_grupo"),
             QStringLiteral("<div class=\"_3q9s6\"><span dir=\"auto\" title=\""));
    // The leading space of the participant section's start is kept.
    QCOMPARE(PaginaWhatsapp::participantes(), QStringLiteral(" participantes"));
    QCOMPARE(PaginaWhatsapp::urlInvalido(), QStringLiteral("url é inválido."));
    // init found no file, so the set in use must be the built-in one and the origin its fixed
    // name, not a path.
    QCOMPARE(marcadores::atuais().versao, p.versao);
    QCOMPARE(marcadores::origem(), QStringLiteral("padrão"));
    // Every page text the workflows ask for has a value.
    for (const QString& t : {PaginaWhatsapp::telefoneCompartilhado(), PaginaWhatsapp::paraUsarIngles(),
                             PaginaWhatsapp::paraUsar(), PaginaWhatsapp::conversas(), PaginaWhatsapp::tentandoConectar(),
                             PaginaWhatsapp::abraOWhatsapp(), PaginaWhatsapp::sairDoGrupo(),
                             PaginaWhatsapp::apagarGrupo(), PaginaWhatsapp::dadosDoGrupo(),
                             PaginaWhatsapp::dadosDoContato(), PaginaWhatsapp::recado()})
        QVERIFY(!t.isEmpty());
    // Goes through the accessor the workflows use, which reads the current set, not the padrao()
    // object compared above.
    QCOMPARE(marcadoresRecentes().valor(u"data_conversa_fim"), QStringLiteral("</div>"));
}

// Shows how a line is split: at the first '=' and nowhere else, so bloco=<div data-x="a=b"> gives
// the name bloco and the value <div data-x="a=b">. The CR is dropped from the line end, CR LF and
// plain LF may be mixed in one file, and of two lines with the same name the later wins, here
// CHATS.
void TstMarcadores::arquivoBom()
{
    // CR LF lines, a comment, a value holding '=' and quotes, a name given twice.
    const QByteArray texto = "# marcadores de teste\r\n\r\nversao=2023060100\r\n[recentes]\r\n"
                             "bloco=<div data-x=\"a=b\">\r\ncontato= <span title=\"\r\n"
                             "[pagina]\nconversas=Conversas\nconversas=CHATS\n";
    Marcadores m;
    QString erro;
    QVERIFY2(marcadores::analisar(texto, &m, &erro), qPrintable(erro));
    QCOMPARE(m.versao, 2023060100);
    QCOMPARE(m.valor(QStringLiteral("recentes"), u"bloco"), QStringLiteral("<div data-x=\"a=b\">"));
    // The blank after '=' belongs to the value. Trimming it would change the text searched for in
    // the page.
    QCOMPARE(m.valor(QStringLiteral("recentes"), u"contato"), QStringLiteral(" <span title=\""));
    QCOMPARE(m.valor(QStringLiteral("pagina"), u"conversas"), QStringLiteral("CHATS"));
    // What the file leaves out keeps the built-in value.
    const Marcadores& p = marcadores::padrao();
    QCOMPARE(m.valor(QStringLiteral("recentes"), u"data_conversa"), p.valor(QStringLiteral("recentes"), u"data_conversa"));
    QCOMPARE(m.valor(QStringLiteral("pagina"), u"recado"), QStringLiteral("Recado"));
    QCOMPARE(m.tabela(QStringLiteral("grupo_normal")).linhas(), p.tabela(QStringLiteral("grupo_normal")).linhas());
    // Named values overwrite the built-in entry in place: bloco and contato change, yet the table
    // has as many lines as before.
    QCOMPARE(m.tabela(QStringLiteral("recentes")).linhas().size(), p.tabela(QStringLiteral("recentes")).linhas().size());
}

// A file with tables or names that the built-in set lacks still parses, and its known names take
// effect. The unknown ones are dropped, not stored, so asking for them gives an empty table or an
// empty value instead of an error.
void TstMarcadores::desconhecidosIgnorados()
{
    const QByteArray texto = "versao=2030010100\n[recentes]\nbloco_novo=<li>\nbloco=<li class=\"c\">\n"
                             "[tabela_futura]\nqualquer=coisa\n";
    Marcadores m;
    QString erro;
    QVERIFY2(marcadores::analisar(texto, &m, &erro), qPrintable(erro));
    QVERIFY(!m.tabelas.contains(QStringLiteral("tabela_futura")));
    QVERIFY(m.tabela(QStringLiteral("tabela_futura")).linhas().isEmpty());
    QVERIFY(m.valor(QStringLiteral("recentes"), u"bloco_novo").isEmpty());
    QCOMPARE(m.valor(QStringLiteral("recentes"), u"bloco"), QStringLiteral("<li class=\"c\">"));
    QCOMPARE(m.tabelas.keys(), marcadores::padrao().tabelas.keys());
}

void TstMarcadores::malformado_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("motivo");
    const QString semVersao = QStringLiteral("falta a linha versao= antes da primeira tabela");
    QTest::newRow("vazio") << QByteArray() << semVersao;
    QTest::newRow("so comentarios") << QByteArray("# nada\n\n") << semVersao;
    QTest::newRow("tabela antes da versao") << QByteArray("[recentes]\nversao=2023\nbloco=x\n") << semVersao;
    const QString versaoInvalida = QStringLiteral("linha 1: versão inválida");
    QTest::newRow("versao zero") << QByteArray("versao=0\n[recentes]\n") << versaoInvalida;
    QTest::newRow("versao negativa") << QByteArray("versao=-5\n") << versaoInvalida;
    QTest::newRow("versao com sinal") << QByteArray("versao=+5\n") << versaoInvalida;
    QTest::newRow("versao com espaco") << QByteArray("versao= 2023\n") << versaoInvalida;
    QTest::newRow("versao texto") << QByteArray("versao=nova\n") << versaoInvalida;
    QTest::newRow("versao grande demais") << QByteArray("versao=99999999999999999999\n") << versaoInvalida;
    QTest::newRow("versao vazia") << QByteArray("versao=\n") << versaoInvalida;
    QTest::newRow("versao repetida") << QByteArray("versao=1\nversao=2\n")
                                     << QStringLiteral("linha 2: a versão aparece mais de uma vez");
    QTest::newRow("nome antes da tabela") << QByteArray("versao=2023\nbloco=x\n[recentes]\n")
                                          << QStringLiteral("linha 2: nome=valor antes de qualquer [tabela]");
    QTest::newRow("linha solta") << QByteArray("versao=2023\n[recentes]\nbloco\n")
                                 << QStringLiteral("linha 3: não é [tabela] nem nome=valor");
    QTest::newRow("nome vazio") << QByteArray("versao=2023\n[recentes]\n=x\n")
                                << QStringLiteral("linha 3: não é [tabela] nem nome=valor");
    QTest::newRow("cabecalho vazio") << QByteArray("versao=2023\n[]\n")
                                     << QStringLiteral("linha 2: não é [tabela] nem nome=valor");
    QTest::newRow("valor vazio") << QByteArray("versao=2023\n[recentes]\r\nbloco=\r\n")
                                 << QStringLiteral("linha 3: o valor de \"bloco\" está vazio");
    QTest::newRow("nao utf8") << QByteArray("versao=2023\n[pagina]\nrecado=Reca\xe7o\n")
                              << QStringLiteral("o arquivo de marcadores não está em UTF-8");
    // A sequence cut by the file's end is as broken as one cut mid-file.
    QTest::newRow("utf8 cortado no fim") << QByteArray("versao=2023\n[recentes]\nbloco=<div \xe4")
                                         << QStringLiteral("o arquivo de marcadores não está em UTF-8");
    QTest::newRow("utf8 de 4 bytes cortado no fim") << QByteArray("versao=2023\n[recentes]\nbloco=<div \xf0\x9f\x98")
                                                    << QStringLiteral("o arquivo de marcadores não está em UTF-8");
    QByteArray grande = "versao=2023\n[recentes]\n# ";
    grande += QByteArray(256 * 1024, 'x');
    QTest::newRow("grande demais") << grande << QStringLiteral("o arquivo de marcadores passa de 256 KiB");
}

// The 7 is a value no parse of these rows could produce. Finding it again, with no tables beside
// it, shows that a failed analisar leaves the output object as it was and not half filled.
void TstMarcadores::malformado()
{
    QFETCH(QByteArray, texto);
    QFETCH(QString, motivo);
    Marcadores m;
    m.versao = 7;
    QString erro;
    QVERIFY(!marcadores::analisar(texto, &m, &erro));
    QVERIFY2(erro.startsWith(motivo), qPrintable(erro));
    QCOMPARE(m.versao, 7);
    QVERIFY(m.tabelas.isEmpty());
}

// The versao column tells which set must win: 2022010100 means the built-in one was kept. Values
// are written as qint64(...) because Qt Test requires the type streamed in to match the column's
// type exactly, and a plain int would not.
void TstMarcadores::carregar_data()
{
    QTest::addColumn<QByteArray>("conteudo"); // "<ausente>": no file
    QTest::addColumn<qint64>("versao");
    QTest::addColumn<QString>("nota");
    QTest::newRow("sem arquivo") << QByteArray("<ausente>") << qint64(2022010100) << QString();
    QTest::newRow("bom") << kNovo << qint64(2023060100) << QString();
    QTest::newRow("malformado") << QByteArray("versao=2023060100\nlixo\n") << qint64(2022010100)
                                << QStringLiteral("linha 2: não é [tabela] nem nome=valor");
    QTest::newRow("vazio") << QByteArray() << qint64(2022010100)
                           << QStringLiteral("falta a linha versao= antes da primeira tabela");
    // Well formed, but 2021010100 is below the built-in 2022010100. An outdated file must not
    // displace newer built-in markers.
    QTest::newRow("mais antigo que o padrao") << QByteArray("versao=2021010100\n[recentes]\nbloco=<li>\n")
                                              << qint64(2022010100) << QStringLiteral("mais antiga");
}

// A missing file is a normal start and leaves no note. A file that is present but refused falls
// back to the built-in set and leaves a note with the reason and the path.
void TstMarcadores::carregar()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(qint64, versao);
    QFETCH(QString, nota);
    if (conteudo != "<ausente>")
        gravarArquivo(m_arquivo, conteudo);
    // init loaded before this row's file was written, so the load has to be repeated.
    marcadores::carregar();
    QCOMPARE(marcadores::atuais().versao, versao);
    if (nota.isEmpty()) {
        QVERIFY2(marcadores::nota().isEmpty(), qPrintable(marcadores::nota()));
    } else {
        QVERIFY2(marcadores::nota().contains(nota), qPrintable(marcadores::nota()));
        QVERIFY(marcadores::nota().contains(m_arquivo));
    }
    // Origin and bloco follow from the version: any other number than the built-in one can only
    // have come from the file.
    const bool doArquivo = versao != 2022010100;
    QCOMPARE(marcadores::origem(), doArquivo ? m_arquivo : QStringLiteral("padrão"));
    QCOMPARE(marcadoresRecentes().valor(u"bloco"),
             doArquivo ? QStringLiteral("<div data-testid=\"linha\">") : QStringLiteral("<div class=\"_3OvU8\">"));
}

// A valid signed text is written to the markers path and becomes current at once, without a call
// to carregar.
void TstMarcadores::instalarAssinado()
{
    QString erro;
    QVERIFY2(marcadores::instalarAssinado(kNovo, m_chaves.assinar(kNovo), &erro), qPrintable(erro));
    QCOMPARE(lerArquivo(m_arquivo), kNovo);
    // Nothing was there to replace, so no previous copy may appear.
    QCOMPARE(lerArquivo(m_arquivo + QStringLiteral(".anterior")), QByteArray("<ausente>"));
    QCOMPARE(marcadores::atuais().versao, 2023060100);
    QCOMPARE(marcadoresRecentes().valor(u"bloco"), QStringLiteral("<div data-testid=\"linha\">"));
    QCOMPARE(marcadores::origem(), m_arquivo);

    // A second install keeps the file it replaces; the next start reads the new one.
    const QByteArray outro = "versao=2024010100\n[listagem_grupos]\nnome_grupo=<b title=\"\n";
    QVERIFY2(marcadores::instalarAssinado(outro, m_chaves.assinar(outro), &erro), qPrintable(erro));
    QCOMPARE(lerArquivo(m_arquivo), outro);
    QCOMPARE(lerArquivo(m_arquivo + QStringLiteral(".anterior")), kNovo);
    // Reads the set back from disk, as a start does, to show that the file and not just memory was
    // changed.
    marcadores::carregar();
    QCOMPARE(marcadores::atuais().versao, 2024010100);
    QCOMPARE(marcadoresListagemGrupos().valor(u"nome_grupo"), QStringLiteral("<b title=\""));
    // Sets do not pile up. The second file says nothing about bloco, so it returns to the built-in
    // value and not to the one from kNovo.
    QCOMPARE(marcadoresRecentes().valor(u"bloco"), QStringLiteral("<div class=\"_3OvU8\">"));
}

// Rows that must be refused, in two groups: signature and text do not belong together, or the
// signature is right and the content is not acceptable. The bom text is newer than kNovo, so its
// age cannot be the cause of a refusal.
void TstMarcadores::adulteradoNadaMuda_data()
{
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QByteArray>("assinatura");
    QTest::addColumn<QString>("motivo");
    const QByteArray bom = "versao=2025010100\n[recentes]\nbloco=<tr>\n";
    const QByteArray assinatura = m_chaves.assinar(bom);
    // The rows below change byte 10 and cut the signature to 63 bytes, which makes sense only for
    // a length of 64.
    QVERIFY(assinatura.size() == 64);
    const QString naoConfere = QStringLiteral("a assinatura dos marcadores não confere");
    QByteArray texto = bom;
    // Same length, one letter different: the signature has to cover the content and not just its
    // size.
    texto.replace("<tr>", "<td>");
    QTest::newRow("texto alterado") << texto << assinatura << naoConfere;
    QByteArray sig = assinatura;
    // Flips the lowest bit of one byte and keeps the length, so the refusal comes from the check
    // itself and not from a size test.
    sig[10] = char(sig[10] ^ 0x01);
    QTest::newRow("assinatura alterada") << bom << sig << naoConfere;
    QTest::newRow("sem assinatura") << bom << QByteArray() << naoConfere;
    QTest::newRow("assinatura cortada") << bom << assinatura.left(63) << naoConfere;
    // Signed with the right key, so these last two rows get past the signature and show that
    // parsing and the version comparison still apply.
    const QByteArray malformado = "versao=2025010100\nbloco=<tr>\n";
    QTest::newRow("assinado mas malformado")
        << malformado << m_chaves.assinar(malformado) << QStringLiteral("linha 2: nome=valor antes de qualquer [tabela]");
    const QByteArray antigo = "versao=2020010100\n[recentes]\nbloco=<tr>\n";
    QTest::newRow("assinado mas mais antigo que o padrao")
        << antigo << m_chaves.assinar(antigo) << QStringLiteral("a versão 2020010100 é mais antiga");
}

// Installs a good set first, so there is something to lose. After the refusal the file, the
// missing .anterior and the set in use must all be as that install left them.
void TstMarcadores::adulteradoNadaMuda()
{
    QFETCH(QByteArray, texto);
    QFETCH(QByteArray, assinatura);
    QFETCH(QString, motivo);
    QString erro;
    QVERIFY(marcadores::instalarAssinado(kNovo, m_chaves.assinar(kNovo), &erro));
    QVERIFY(!marcadores::instalarAssinado(texto, assinatura, &erro));
    QVERIFY2(erro.startsWith(motivo), qPrintable(erro));
    QCOMPARE(lerArquivo(m_arquivo), kNovo);
    // If the current file were moved aside before the new text was accepted, kNovo would turn up
    // here.
    QCOMPARE(lerArquivo(m_arquivo + QStringLiteral(".anterior")), QByteArray("<ausente>"));
    QCOMPARE(marcadores::atuais().versao, 2023060100);
    QCOMPARE(marcadoresRecentes().valor(u"bloco"), QStringLiteral("<div data-testid=\"linha\">"));
}

// Follows one file from import to restore, in an order that matters: each step starts from the
// file and the .anterior copy left by the step before.
void TstMarcadores::importarERestaurar()
{
    const QString arquivo = m_pasta.filePath(QStringLiteral("suporte.txt"));
    gravarArquivo(arquivo, kNovo);
    QString erro;
    // With no signature path given, the signature is looked for beside the file, under its name
    // plus .sig. None exists yet, so the import fails and the built-in set stays.
    QVERIFY(!marcadores::importar(arquivo, QString(), &erro));
    QVERIFY2(erro.contains(QStringLiteral("suporte.txt.sig não foi encontrada")), qPrintable(erro));
    QCOMPARE(marcadores::atuais().versao, 2022010100);

    gravarArquivo(arquivo + QStringLiteral(".sig"), m_chaves.assinar(kNovo));
    QVERIFY2(marcadores::importar(arquivo, QString(), &erro), qPrintable(erro));
    QCOMPARE(marcadores::atuais().versao, 2023060100);
    QCOMPARE(lerArquivo(m_arquivo), kNovo);

    // The signature given by name; a wrong one changes nothing.
    const QString outraSig = m_pasta.filePath(QStringLiteral("outra.sig"));
    const QByteArray mais = "versao=2026010100\n[recentes]\nbloco=<p>\n";
    gravarArquivo(arquivo, mais);
    // This signature is genuine but belongs to kNovo, not to the text now in suporte.txt.
    gravarArquivo(outraSig, m_chaves.assinar(kNovo));
    QVERIFY(!marcadores::importar(arquivo, outraSig, &erro));
    QCOMPARE(marcadores::atuais().versao, 2023060100);
    gravarArquivo(outraSig, m_chaves.assinar(mais));
    // suporte.txt.sig still holds the signature of kNovo, so success here shows that the path
    // passed in is used and not the file beside the text.
    QVERIFY2(marcadores::importar(arquivo, outraSig, &erro), qPrintable(erro));
    QCOMPARE(marcadores::atuais().versao, 2026010100);
    QCOMPARE(lerArquivo(m_arquivo + QStringLiteral(".anterior")), kNovo);

    // Restoring moves the markers file to .anterior, replacing the older copy there: it held kNovo
    // and now holds mais. The built-in set is current straight away.
    QVERIFY2(marcadores::restaurarPadrao(&erro), qPrintable(erro));
    QVERIFY(!QFile::exists(m_arquivo));
    QCOMPARE(lerArquivo(m_arquivo + QStringLiteral(".anterior")), mais);
    QCOMPARE(marcadores::atuais().versao, 2022010100);
    QCOMPARE(marcadores::origem(), QStringLiteral("padrão"));
    QCOMPARE(marcadoresRecentes().valor(u"bloco"), QStringLiteral("<div class=\"_3OvU8\">"));
    // A fresh load finds no file, so the restore lasts beyond this run and leaves no note.
    marcadores::carregar();
    QCOMPARE(marcadores::atuais().versao, 2022010100);
    QVERIFY(marcadores::nota().isEmpty());
    // Nothing to restore: still fine.
    QVERIFY(marcadores::restaurarPadrao(&erro));
}

// Makes a main with a core application and no GUI. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstMarcadores)
#include "tst_marcadores.moc"
