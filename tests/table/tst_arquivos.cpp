/*
 * Exercises loading, saving, pasting, copying and deleting table contents through CLNegGrid, and
 * LeitorTexto on its own. A test that needs a file writes it into the folder init makes afresh,
 * runs the operation with fake messages and progress in place, and then compares cells or bytes,
 * the messages shown and the state left behind: table no longer busy, progress closed. The fakes
 * install themselves when constructed, so they must be declared before the operation runs. Tests
 * with big inputs build the expected result in a plain loop, to hold against work the program does
 * in pieces.
 */
#include "support/gradeteste.h"
#include "support/acessocomum.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "platform/pastas.h"
#include "table/clneggrid.h"
#include "table/leitortexto.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <sys/resource.h>

namespace {

// Encodes text behind its byte order mark, one code unit at a time, so a character beyond U+FFFF
// goes out as its two surrogates. U+00E3 becomes E3 00 when le is true and 00 E3 otherwise.
QByteArray utf16(const QString& s, bool le)
{
    QByteArray out = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (le)
            out.append(char(u & 0xFF)).append(char(u >> 8));
        else
            out.append(char(u >> 8)).append(char(u & 0xFF));
    }
    return out;
}

} // namespace

// Lets a data table hold a Selecao in a column and QFETCH read it back.
Q_DECLARE_METATYPE(Selecao)

class TstArquivos : public QObject {
    Q_OBJECT
private slots:
    void init();
    void carregar_data();
    void carregar();
    void carregarFalhas_data();
    void carregarFalhas();
    void naoELista_data();
    void naoELista();
    void carregarAnexaSemTitulos();
    void carregarCancelado();
    void linhaEnormeECrNaFronteira();
    void linhaLarga_data();
    void linhaLarga();
    void linhasLongasNaLarguraDaPrimeira();
    void varreduraNasFronteiras_data();
    void varreduraNasFronteiras();
    void carregarGrande_data();
    void carregarGrande();
    void carregarArquivoQueEncolheu_data();
    void carregarArquivoQueEncolheu();
    void leitorArquivoEsvaziado_data();
    void leitorArquivoEsvaziado();
    void salvarFormato();
    void salvarIdaEVolta();
    void salvarIdaEVoltaUltimoTituloVazio();
    void salvarGrande_data();
    void salvarGrande();
    void salvarLarga();
    void salvarSobreExistente();
    void salvarCanceladoOuFalho();
    void salvarSobreSomenteLeitura();
    void salvarSemEspaco();
    void colar_data();
    void colar();
    void colarCancelado();
    void colarGrande_data();
    void colarGrande();
    void copiar();
    void copiarMuitasLinhasComoCelulaACelula_data();
    void copiarMuitasLinhasComoCelulaACelula();
    void apagar_data();
    void apagar();
    void ocupadaDurante_data();
    void ocupadaDurante();

private:
    QString gravar(const QByteArray& bytes, const QString& nome = QStringLiteral("entrada.txt"));
    // A fresh folder per test: a file one test made unreadable or read-only
    // never reaches the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row. Replacing m_dir
// deletes the previous folder with its contents. The program's folder has to follow the new one:
// salvarFormato expects "dados" to appear inside it after a save.
void TstArquivos::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    definirPastaPrograma(m_dir->path());
}

// Returns the path even when the write fails, after marking the running test as failed. A second
// call with the same name overwrites the first file. carregarFalhas counts on the default name,
// since its expected messages contain "entrada.txt".
QString TstArquivos::gravar(const QByteArray& bytes, const QString& nome)
{
    const QString caminho = m_dir->filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("não foi possível gravar ") + caminho), __FILE__, __LINE__);
    return caminho;
}

// Expected rows are in the form textoLinhas gives, title row first. Loaded tables come out at
// least four columns wide here, hence the trailing bars. The title row stays "whatsapp" unless the
// first line is taken as the titles, and the first line with text sets the width: with five fields
// there, a later line of seven loses its last two.
void TstArquivos::carregar_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("delimitador");
    QTest::addColumn<QStringList>("esperado");
    const QString cedilha = QStringLiteral("ção");
    QTest::newRow("titulos nome e whatsapp")
        << QByteArray("nome;whatsapp\r\nAna;5511\r\n") << "" << QStringList{"nome|whatsapp||", "Ana|5511||"};
    QTest::newRow("numeros sem titulo")
        << QByteArray("5511\n5522\n") << "" << QStringList{"whatsapp|||", "5511|||", "5522|||"};
    // The tab wins although a comma comes first in the line, so "a,b" stays one cell.
    QTest::newRow("tab vence virgula")
        << QByteArray("a,b\tc\nd,e\tf") << "" << QStringList{"whatsapp|||", "a,b|c||", "d,e|f||"};
    QTest::newRow("campos a mais caem")
        << QByteArray("a;b;c;d;e\n1;2;3;4;5;6;7") << ""
        << QStringList{"whatsapp||||", "a|b|c|d|e", "1|2|3|4|5"};
    // Exactly one blank after a delimiter goes with it: "a;  b" still keeps one blank before the
    // b. A blank before the delimiter belongs to the cell, as in "a ".
    QTest::newRow("branco apos delimitador")
        << QByteArray("a; b\na ;b\na;  b") << "" << QStringList{"whatsapp|||", "a|b||", "a |b||", "a| b||"};
    // Quotes are dropped without protecting what they enclose, so the delimiter inside "a;b"
    // splits it and the line gives three cells.
    QTest::newRow("aspas somem e o delimitador divide")
        << QByteArray("\"a;b\";\"c\"\n") << "" << QStringList{"whatsapp|||", "a|b|c|"};
    // Blank lines at the start and end of the file vanish, while one between two lines of text
    // keeps its place as an empty row. Blanks around a line are trimmed.
    QTest::newRow("linha em branco no meio")
        << QByteArray("\n\n x;y \r\n\r\n z;w\n\n\n") << "" << QStringList{"whatsapp|||", "x|y||", "|||", "z|w||"};
    // Lines longer than one 16-byte look at once, their breaks, quotes and
    // delimiters on either side of the cuts.
    QTest::newRow("linhas longas, aspas entre linhas simples")
        << QByteArray("  abcdefghijklmnop;qrstuvwxyz0123456789; fim  \r\nabcdefghijklmno;\" b\";c\rzyxwvutsrqponmlk; ;j\n")
        << "" << QStringList{"whatsapp|||", "abcdefghijklmnop|qrstuvwxyz0123456789|fim|", "abcdefghijklmno|b|c|",
                             "zyxwvutsrqponmlk||j|"};
    QTest::newRow("so CR")
        << QByteArray("a;1\rb;2\rc;3") << "" << QStringList{"whatsapp|||", "a|1||", "b|2||", "c|3||"};
    QTest::newRow("delimitador dado")
        << QByteArray("a;b|c\n") << "|" << QStringList{"whatsapp|||", "a;b|c||"};
    // Five fields and a closing delimiter make five columns, not six. Saving relies on this rule
    // when the last title is empty; see salvarIdaEVoltaUltimoTituloVazio.
    QTest::newRow("delimitador final nao alarga")
        << QByteArray("a;b;c;d;e;\n") << "" << QStringList{"whatsapp||||", "a|b|c|d|e"};
    QTest::newRow("delimitador final com branco nao alarga")
        << QByteArray("a;b;c;d;e; \n1;2;3;4;5;6") << "" << QStringList{"whatsapp||||", "a|b|c|d|e", "1|2|3|4|5"};
    // A tab among the blanks that end the first line chooses the tab, unless
    // the line is the file's only one (the whole text is trimmed first).
    QTest::newRow("tab no fim da primeira linha")
        << QByteArray("a;b\t \nc;d\n") << "" << QStringList{"whatsapp|||", "a;b|||", "c;d|||"};
    QTest::newRow("tab no fim da unica linha") << QByteArray("a;b\t \n") << "" << QStringList{"whatsapp|||", "a|b||"};
    QTest::newRow("espaco dado como delimitador")
        << QByteArray("a  b c d e\n") << " " << QStringList{"whatsapp||||", "a|b|c|d|e"};
    QTest::newRow("utf-8 com bom")
        << (QByteArray("\xEF\xBB\xBF") + QStringLiteral("Nome;João\n").toUtf8()) << ""
        << QStringList{"Nome|João||", "|||"};
    // E3 followed by a plain "o" is not valid UTF-8, so the whole file is read as Windows-1252,
    // where byte 80 is the euro sign.
    QTest::newRow("windows-1252")
        << QByteArray("x;Jo\xE3o \x80\r\n") << "" << QStringList{"whatsapp|||", "x|João €||"};
    QTest::newRow("utf-16 le")
        << utf16(QStringLiteral("e-mail\tx\r\n") + cedilha + QStringLiteral("\t\U0001F600\r\n"), true) << ""
        << QStringList{"e-mail|x||", cedilha + QStringLiteral("|\U0001F600||")};
    QTest::newRow("utf-16 be")
        << utf16(QStringLiteral("a;") + cedilha, false) << "" << QStringList{"whatsapp|||", "a|" + cedilha + "||"};
    // The length is given because the literal starts with a zero byte, which would otherwise end
    // it. In little-endian order the two bytes are U+D800, half of a pair with nothing after it,
    // and it must come out as U+FFFD.
    QTest::newRow("utf-16 termina num surrogate solto")
        << (utf16(QStringLiteral("a;b\r\n"), true) + QByteArray("\x00\xD8", 2)) << ""
        << QStringList{"whatsapp|||", "a|b||", QString(QChar(0xFFFD)) + "|||"};
    // C3 announces a second byte that never comes. The file therefore counts as Windows-1252, in
    // which C3 alone is a letter.
    QTest::newRow("utf-8 invalido") << QByteArray("ab;\xC3\n", 5) << ""
                                    << QStringList{QStringLiteral("whatsapp|||"), QStringLiteral("ab|Ã||")};
}

// Loads one small file into a reset table. Besides the rows it checks what a good load leaves
// behind: no message, a table that is free again, one progress operation begun and closed, and the
// first data row as the current one.
void TstArquivos::carregar()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, delimitador);
    QFETCH(QStringList, esperado);
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    QVERIFY(n.abrirCSVTurbo(g, gravar(bytes), delimitador));
    QCOMPARE(textoLinhas(g), esperado);
    QCOMPARE(msg.exibidas.size(), 0);
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
    QCOMPARE(progresso.inicios.size(), 1);
    QCOMPARE(progresso.inicios[0].operacao, QStringLiteral("Carregando dados..."));
    QCOMPARE(g.row(), 1);
}

// Workbooks and binary files are known by their first bytes, whatever
// their names: nothing of them reaches the table. A broken workbook says
// so; other binaries say how a spreadsheet's data comes in.
void TstArquivos::naoELista_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("trecho"); // empty: loads as a list
    const QByteArray zip("PK\x03\x04\x14\x00\x06\x00", 8);
    // The three archives share their first bytes; the entry name after them decides the message. A
    // workbook's own entries are reported as a broken spreadsheet, lista.txt as an ordinary
    // archive.
    QTest::newRow("xlsx") << zip + QByteArray("[Content_Types].xml") + QByteArray(200, '\0') << "incompleta ou corrompida";
    QTest::newRow("ods") << zip + QByteArray("mimetypeapplication/vnd.oasis.opendocument.spreadsheet")
                         << "incompleta ou corrompida";
    QTest::newRow("zip") << zip + QByteArray("lista.txt") + QByteArray(100, '\0') << "compactado";
    QTest::newRow("xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
                         << "corrompida";
    QTest::newRow("pdf") << QByteArray("%PDF-1.7\n1 0 obj\n") << "binário";
    QTest::newRow("nul") << QByteArray("a\0b;c\n", 7) << "binário";
    // Zero bytes make a file binary only when no byte order mark comes first: this row and the
    // next contain them and still load. The literal is split after \xFE so that the "a" is not
    // read as another hex digit.
    QTest::newRow("utf-16 com bom") << QByteArray("\xFF\xFE" "a\0n\0a\0;\0x\0\r\0\n\0", 16) << "";
    QTest::newRow("utf-8 com bom e nul") << QByteArray("\xEF\xBB\xBF\"a\0b\";\"c\"\r\n", 14) << "";
    QTest::newRow("texto chamado pk") << QByteArray("PKs;5511\n") << "";
}

// An empty trecho means the bytes must load as a list without any message. Otherwise exactly one
// error is expected, containing trecho, and the table must still have its single column and no
// data.
void TstArquivos::naoELista()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, trecho);
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    n.abrirCSVTurbo(g, gravar(bytes), QString());
    if (trecho.isEmpty()) {
        QCOMPARE(msg.exibidas.size(), 0);
        QVERIFY(!n.gridVazio(g));
        return;
    }
    QCOMPARE(msg.textos(2).size(), 1);
    QVERIFY2(msg.textos(2).first().contains(trecho), qPrintable(msg.textos(2).first()));
    const bool planilhaQuebrada = trecho.contains(QStringLiteral("corrompida"));
    // Checked in both directions: the Ctrl+V hint must be in the message for other binaries and
    // must be absent when the workbook itself is broken.
    QCOMPARE(msg.textos(2).first().contains(QStringLiteral("Ctrl+V")), !planilhaQuebrada);
    QCOMPARE(g.colCount(), 1);
    QVERIFY(n.gridVazio(g));
}

// mensagem is the start of the expected error. Where it ends in ": " the path follows, and
// carregarFalhas then also checks that the message ends in the file's name.
void TstArquivos::carregarFalhas_data()
{
    QTest::addColumn<QString>("qual");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("ausente") << "ausente" << "Não foi possível abrir o arquivo: ";
    QTest::newRow("pasta") << "pasta" << "Não foi possível abrir o arquivo: ";
    QTest::newRow("vazio") << "vazio" << "O arquivo entrada.txt está vazio";
    QTest::newRow("em branco") << "branco" << "O arquivo entrada.txt está vazio";
    QTest::newRow("sem leitura") << "sem leitura" << "Não foi possível abrir o arquivo: ";
}

// Puts "antes" into the table before a load that must fail. A load that cleared the table, added a
// row or widened it before noticing the failure would show up in the comparison at the end.
void TstArquivos::carregarFalhas()
{
    QFETCH(QString, qual);
    QFETCH(QString, mensagem);
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    g.setCelula(0, 1, QStringLiteral("antes"));
    QString caminho;
    // Filled only for the unreadable file and emptied right after the load, so the checks run with
    // the usual rights. If a check returns early, its destructor gives the rights back.
    std::optional<AcessoComum> acesso;
    if (qual == "ausente") {
        caminho = m_dir->filePath("sumiu.txt");
    } else if (qual == "pasta") {
        caminho = m_dir->filePath("uma pasta");
        QDir().mkpath(caminho);
    } else if (qual == "vazio") {
        caminho = gravar(QByteArray());
    } else if (qual == "branco") {
        // The control byte at the end counts as blank too: this file must be reported as empty,
        // not loaded as one odd cell.
        caminho = gravar(QByteArray(" \r\n\t\r\n \x01"));
    } else {
        caminho = gravar("a;b");
        // The folder lets everybody through; only the file is closed.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        QVERIFY(QFile::setPermissions(caminho, QFileDevice::Permissions()));
        acesso.emplace();
        // Tests the set-up, not the program: if this user could still read the file, the load
        // would succeed and the case would show nothing about a refused read.
        QVERIFY2(!QFile(caminho).open(QIODevice::ReadOnly), "the file without permissions is still readable");
    }
    const bool carregou = n.abrirCSVTurbo(g, caminho, QString());
    acesso.reset();
    QVERIFY(!carregou);
    QCOMPARE(msg.textos(2).size(), 1);
    QVERIFY2(msg.textos(2).first().startsWith(mensagem), qPrintable(msg.textos(2).first()));
    if (mensagem.endsWith(": "))
        QVERIFY(msg.textos(2).first().endsWith(QFileInfo(caminho).fileName()));
    // A file that brings no rows leaves the table exactly as it was.
    QCOMPARE(textoLinhas(g), (QStringList{"whatsapp", "antes"}));
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
}

// Loads the same file twice. The first load finds only the placeholder title and turns the line
// "nome;whatsapp" into the titles. The second finds titles and data already there, so it appends
// that line as an ordinary row instead of promoting it or dropping it.
void TstArquivos::carregarAnexaSemTitulos()
{
    FakeMensagens msg;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    const QString caminho = gravar("nome;whatsapp\r\nAna;5511\r\n");
    n.abrirCSVTurbo(g, caminho, QString());
    n.abrirCSVTurbo(g, caminho, QString());
    QCOMPARE(textoLinhas(g), (QStringList{"nome|whatsapp||", "Ana|5511||", "nome|whatsapp||", "Ana|5511||"}));
}

void TstArquivos::carregarCancelado()
{
    FakeMensagens msg;
    FakeProgresso progresso;
    progresso.cancelarNoPasso = 2; // raised at the step of line 1000
    QByteArray bytes("nome;whatsapp\n");
    for (int i = 0; i < 2500; ++i)
        bytes += "x;" + QByteArray::number(i) + "\n";
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    // The rows read before the cancel are in the table: it changed.
    QVERIFY(n.abrirCSVTurbo(g, gravar(bytes), QString()));
    QCOMPARE(msg.textos(1), QStringList{"Procedimento cancelado"});
    // Line 1000 was stored before the flag was seen; no header promotion.
    QCOMPARE(g.rowCount(), 1002);
    // Promotion of the first line to titles is left out after a cancel: "whatsapp" remains on top
    // and "nome" stays in row 1 as data.
    QCOMPARE(g.celula(0, 0), QStringLiteral("whatsapp"));
    QCOMPARE(g.celula(0, 1), QStringLiteral("nome"));
    // The file has one title line and 2500 others. At one step per thousand lines the maximum is
    // 2501 / 1000 = 2.
    QCOMPARE(progresso.inicios[0].valorMax, 2);
    QCOMPARE(progresso.inicios[0].legendas[0], QStringLiteral("Total de linhas: 2.501"));
    QCOMPARE(progresso.legendas[1], QStringLiteral("Processados: 1.000"));
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
}

void TstArquivos::linhaEnormeECrNaFronteira()
{
    // A CR LF cut by the reader's piece boundary, then one 20 MB line.
    const qint64 pedaco = LeitorTexto::kTamanhoPedaco;
    // "x;" and pedaco - 3 letters are pedaco - 1 bytes, so the CR is the last byte of the first
    // piece and the LF opens the second. A reader that took them for two breaks would add a blank
    // row.
    QByteArray bytes = "x;" + QByteArray(pedaco - 3, 'a');
    bytes += "\r\nb;c\r\n";
    bytes += QByteArray(20 << 20, 'z');
    bytes += "\r\n";
    FakeMensagens msg;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    n.abrirCSVTurbo(g, gravar(bytes), QString());
    // The title row and three lines. A fourth data row would mean the divided CR LF was counted
    // twice.
    QCOMPARE(g.rowCount(), 4);
    // The full length shows that neither a letter was lost at the cut nor the CR kept in the cell.
    QCOMPARE(g.celula(1, 1).size(), pedaco - 3);
    QCOMPARE(g.linha(2), (QStringList{"b", "c", "", ""}));
    QCOMPARE(g.celula(0, 3).size(), qsizetype(20 << 20));
    QCOMPARE(msg.exibidas.size(), 0);
}

// A list saved as one line of numbers: over a million columns, the line
// longer than several load ranges together, read in many pieces.
void TstArquivos::linhaLarga_data()
{
    QTest::addColumn<QByteArray>("ultimo"); // the line's last field
    QTest::addColumn<bool>("outraLinha");   // a short second line follows
    QTest::addColumn<bool>("titulo");       // the line becomes the titles
    QTest::addColumn<bool>("enfeitada");    // quotes and blanks around the numbers
    QTest::newRow("so numeros") << QByteArray() << false << false << false;
    QTest::newRow("seguida de outra linha") << QByteArray() << true << false << false;
    // A title word in the very last field is enough to make the whole line the titles, so the load
    // has to look at all of the line before deciding.
    QTest::newRow("palavra de titulo no fim") << QByteArray("WhatsApp") << false << true << false;
    QTest::newRow("acento no fim sem titulo") << QByteArray("S\xC3\xA3o Paulo") << false << false << false;
    QTest::newRow("aspas e brancos") << QByteArray("\" fim\"") << true << false << true;
}

void TstArquivos::linhaLarga()
{
    QFETCH(QByteArray, ultimo);
    QFETCH(bool, outraLinha);
    QFETCH(bool, titulo);
    QFETCH(bool, enfeitada);
    const int numeros = 1200000; // 16.8 MB
    QByteArray bytes;
    // The longest form is a quote, a blank, 13 digits, a quote and a comma, 17 bytes, so 18 per
    // number never forces a new allocation.
    bytes.reserve(numeros * 18 + 64);
    for (int i = 0; i < numeros; ++i) {
        // Each number has 13 digits: the first is 5511910000000 and the last 5511911199999. The
        // check below rebuilds them by plain addition.
        const QByteArray numero = "55119" + QByteArray::number(10000000 + i);
        // A blank after the delimiter goes with it; a quote goes anywhere;
        // a blank inside the quotes after the delimiter goes too (the
        // quotes go first), one before the delimiter stays.
        if (enfeitada && i % 4 == 1)
            bytes += ' ' + numero + ',';
        else if (enfeitada && i % 4 == 2)
            bytes += "\" " + numero + "\",";
        else if (enfeitada && i % 4 == 3 && i + 1 < numeros)
            bytes += numero + " ,";
        else
            bytes += numero + ',';
    }
    bytes += ultimo; // empty: the line ends in the delimiter
    if (outraLinha)
        bytes += "\r\nfim,1,2\r\n";
    // With ultimo empty the line ends in a comma, which opens no further column.
    const int colunas = numeros + (ultimo.isEmpty() ? 0 : 1);
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    QVERIFY(n.abrirCSVTurbo(g, gravar(bytes), QString()));
    QCOMPARE(msg.exibidas.size(), 0);
    QCOMPARE(g.colCount(), colunas);
    const int linha = titulo ? 0 : 1;
    // Two rows in both shapes of a lone line: the placeholder title with the line below it, or the
    // line as titles with one blank row added.
    QCOMPARE(g.rowCount(), outraLinha ? 3 : 2);
    const QStringList celulas = g.linha(linha);
    QCOMPARE(celulas.size(), colunas);
    for (int i = 0; i < numeros; ++i) {
        const QString esperada = QString::number(5511910000000LL + i)
                                 + (enfeitada && i % 4 == 3 && i + 1 < numeros ? QStringLiteral(" ") : QString());
        // Compared in a loop so that a failure names the column instead of merely saying that two
        // very long lists differ.
        if (celulas[i] != esperada)
            QFAIL(qPrintable(QStringLiteral("coluna %1: %2 / %3").arg(i).arg(celulas[i], esperada)));
    }
    if (!ultimo.isEmpty())
        QCOMPARE(celulas[numeros], QString::fromUtf8(ultimo).remove(QLatin1Char('"')).trimmed());
    if (titulo)
        QVERIFY(g.linhaEmBranco(1));
    else
        QCOMPARE(g.celula(0, 0), QStringLiteral("whatsapp"));
    if (outraLinha)
        QCOMPARE(g.linha(2).mid(0, 4), (QStringList{"fim", "1", "2", ""}));
}

// Long lines after a short first one keep its width: their fields past it
// are dropped, and a long line of empty fields is a blank row.
void TstArquivos::linhasLongasNaLarguraDaPrimeira()
{
    // The first line fixes the width at five; each line after it is far longer, in fields, than
    // the table is wide.
    QByteArray bytes = "a,b,c,d,e\n";
    for (int i = 0; i < 1000000; ++i)
        bytes += QByteArray::number(i) + ',';
    // The line break closes the million numbers. What follows is a line of commas alone, more than
    // six million of them, which must become one blank row.
    bytes += "\n,,";
    bytes += QByteArray(6 << 20, ',');
    bytes += "\n";
    // Only the first three fields hold a number, and the closing x lies far beyond the fifth
    // column. The row must read 0, 1, 2 and two empty cells, with the x dropped and not moved into
    // the table.
    for (int i = 0; i < 1000000; ++i)
        bytes += i < 3 ? QByteArray::number(i) + ',' : QByteArray(",");
    bytes += "x\n";
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    QVERIFY(n.abrirCSVTurbo(g, gravar(bytes), QString()));
    QCOMPARE(msg.exibidas.size(), 0);
    QCOMPARE(textoLinhas(g), (QStringList{"whatsapp||||", "a|b|c|d|e", "0|1|2|3|4", "||||", "0|1|2||"}));
}

// A big file is split into rows in pieces at once: every kind of line
// break, blank lines inside and after the text, quotes and blanks around
// cells come out as one line after the other would give them.
// The scan counts and checks big files in ranges of whole 256 KiB pieces:
// characters and CR LF pairs cut at every piece boundary count as whole, and
// one cut character deep in the file still makes it Windows-1252.
void TstArquivos::varreduraNasFronteiras_data()
{
    QTest::addColumn<QByteArray>("cortado"); // put across every boundary
    QTest::addColumn<bool>("estragar");      // one of them loses its last byte
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x98\x80") << false;
    QTest::newRow("emoji cortado no meio do arquivo") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("cr lf") << QByteArray("\r\n") << false;
    QTest::newRow("a com til") << QByteArray("\xC3\xA3") << false;
}

// Builds a file in which the bytes of cortado straddle each 256 KiB boundary, counting its lines
// on the way, and compares that count and the encoding with what LeitorTexto finds when it opens
// the file. No table is involved.
void TstArquivos::varreduraNasFronteiras()
{
    QFETCH(QByteArray, cortado);
    QFETCH(bool, estragar);
    constexpr int kPedaco = 256 << 10;
    const int pedacos = 48; // 12 MiB: several ranges on any machine
    QByteArray bytes;
    bytes.reserve(pedacos * kPedaco + 64);
    qint64 linhas = 0;
    for (int k = 1; k <= pedacos; ++k) {
        const qsizetype onde = qsizetype(k) * kPedaco - 1; // the boundary cuts after its first byte
        // A line takes at most 10 + 22 + 1 = 33 bytes. Stopping 40 short of the target therefore
        // never passes it, and the number of y's added next is always positive.
        while (bytes.size() + 40 < onde) {
            bytes += "linha;5511";
            bytes += QByteArray(qsizetype(bytes.size() % 23), 'x');
            bytes += '\n';
            ++linhas;
        }
        bytes += QByteArray(onde - bytes.size(), 'y');
        // Only the middle boundary gets the damaged character. The missing byte does not move the
        // later boundaries, since onde is worked out from k and not from the bytes written so far.
        if (estragar && k == pedacos / 2)
            bytes += cortado.left(cortado.size() - 1);
        else
            bytes += cortado;
        if (cortado == "\r\n")
            ++linhas; // the pair ends the line of y's
    }
    bytes += "fim\n";
    // "fim" is a line of its own after a CR LF. In the other cases the y's before an inner
    // boundary run into the next "linha;5511", which the loop has already counted, so only the
    // last stretch is left to add.
    linhas += cortado == "\r\n" ? 1 : 0;
    if (cortado != "\r\n")
        linhas += 1; // the y's and the cut characters run into "fim"
    LeitorTexto leitor;
    QVERIFY(leitor.abrir(gravar(bytes)));
    // The line count must be the same whether the file is found to be UTF-8 or, through one
    // incomplete character, Windows-1252.
    QCOMPARE(leitor.linhas(), linhas);
    QCOMPARE(leitor.codificacao(), estragar ? Codificacao::Windows1252 : Codificacao::Utf8);
}

void TstArquivos::carregarGrande_data()
{
    QTest::addColumn<QString>("codificacao");
    QTest::addColumn<int>("cancelarNoPasso");
    QTest::newRow("utf-8") << "utf-8" << 0;
    QTest::newRow("windows-1252, primeiro byte inválido no fim") << "windows-1252" << 0;
    // Step 200 is at line 199000: the lines up to it stay, in order, and
    // the first line is not promoted.
    QTest::newRow("utf-8, cancelado") << "utf-8" << 200;
    QTest::newRow("windows-1252, cancelado") << "windows-1252" << 200;
}

// Writes 300000 lines with mixed breaks, blank lines and quotes, and the rows they should give,
// side by side. The leading blank line must leave no row, and the line with "whatsapp" becomes the
// titles when nothing is cancelled.
void TstArquivos::carregarGrande()
{
    QFETCH(QString, codificacao);
    QFETCH(int, cancelarNoPasso);
    const char* quebras[] = {"\r\n", "\n", "\r"};
    QByteArray bytes = "  \r\n nome;whatsapp\r\n";
    QStringList esperado{"nome|whatsapp||"};
    for (int i = 0; i < 300000; ++i) {
        // The blank line starts with a space so that its LF cannot pair with a CR that ended the
        // line before; the two would then count as a single break and the row would be missing.
        if (i % 1000 == 7) {
            bytes += QByteArray(" ") + quebras[i % 3]; // a blank line: an empty row
            esperado << "|||";
        }
        const QByteArray nome = i % 11 == 0 ? QByteArray() : "Jo\xC3\xA3o " + QByteArray::number(i);
        bytes += " \"" + nome + "\"; " + QByteArray::number(5511 * qint64(i)) + ";x" + QByteArray(i % 50, 'y');
        bytes += quebras[(i / 3) % 3];
        esperado << QString::fromUtf8(nome) + "|" + QString::number(5511 * qint64(i)) + "|x"
                        + QString(i % 50, QLatin1Char('y')) + "|";
    }
    // One byte at the far end decides how the whole file is read, after 300000 lines of valid
    // UTF-8. Rows already split on the first assumption would be wrong.
    if (codificacao == "windows-1252") {
        // Read as Windows-1252: the UTF-8 pairs become two characters each.
        bytes += "fim\xE9;1";
        // Latin-1 stands in for Windows-1252 here: the two differ only from 80 to 9F, and the
        // bytes of the accented letter, C3 and A3, lie outside that range.
        for (QString& e : esperado)
            e = QString::fromLatin1(e.toUtf8());
        esperado << QStringLiteral("fim\u00e9|1||");
    }
    // These closing breaks and blanks must add no rows.
    bytes += "\r\n\n  \r\n";
    FakeMensagens msg;
    FakeProgresso progresso;
    progresso.cancelarNoPasso = cancelarNoPasso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    QVERIFY(n.abrirCSVTurbo(g, gravar(bytes), QString()));
    if (cancelarNoPasso) {
        QCOMPARE(msg.textos(1), QStringList{"Procedimento cancelado"});
        esperado = esperado.mid(0, (cancelarNoPasso - 1) * 1000 + 1);
        esperado.prepend(QStringLiteral("whatsapp|||"));
    } else {
        // The first line was promoted to titles.
        QCOMPARE(msg.exibidas.size(), 0);
    }
    const QStringList lido = textoLinhas(g);
    QCOMPARE(lido.size(), esperado.size());
    for (int i = 0; i < lido.size(); ++i)
        QVERIFY2(lido[i] == esperado[i], qPrintable(QStringLiteral("linha %1: %2 / %3").arg(i).arg(lido[i], esperado[i])));
}

void TstArquivos::carregarArquivoQueEncolheu_data()
{
    QTest::addColumn<QString>("codificacao");
    QTest::newRow("utf-8") << "utf-8";
    QTest::newRow("windows-1252") << "windows-1252";
    QTest::newRow("utf-16 le") << "utf-16 le";
}

// The program may keep the rows it read before the end went missing, but it has to report the
// error once and must not fill the table up to the number of lines it had counted.
void TstArquivos::carregarArquivoQueEncolheu()
{
    // Another program cuts the file down after the load has counted its
    // lines and read the first piece: the lines it no longer has must not
    // come in as blank rows.
    QFETCH(QString, codificacao);
    const QString modelo = QStringLiteral("Jo\u00e3o;") + QString(480, QLatin1Char('a')) + QStringLiteral("\r\n");
    QString texto;
    for (int i = 0; i < 20000; ++i)
        texto += modelo;
    QByteArray bytes;
    if (codificacao == "utf-8")
        bytes = texto.toUtf8();
    else if (codificacao == "windows-1252")
        bytes = texto.toLatin1();
    else
        bytes = utf16(texto, true);
    // The file must reach well past the first piece. If all of it had been read when the hook ran,
    // cutting it down would go unnoticed and the load would succeed.
    QVERIFY(bytes.size() > LeitorTexto::kTamanhoPedaco + (1 << 20));
    const QString caminho = gravar(bytes);
    FakeMensagens msg;
    // The hook runs when the load has scanned its file and read the first piece.
    FakeProgresso progresso;
    progresso.aoIniciar = [&] { QVERIFY(QFile::resize(caminho, 1 << 20)); };
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    // The rows read before the error are in the table: it changed.
    QVERIFY(n.abrirCSVTurbo(g, caminho, QString()));
    QCOMPARE(msg.textos(2).size(), 1);
    QVERIFY2(msg.textos(2).first().startsWith(QStringLiteral("Não foi possível ler o arquivo: ")),
             qPrintable(msg.textos(2).first()));
    QVERIFY(msg.textos(2).first().endsWith(QFileInfo(caminho).fileName()));
    // Some lines came in, but not all: 20001 would be the title row and all 20000 lines.
    QVERIFY(g.rowCount() > 2);
    QVERIFY(g.rowCount() < 20001);
    const QStringList esperada{QStringLiteral("Jo\u00e3o"), QString(480, QLatin1Char('a')), QString(), QString()};
    // Comparing whole rows also catches a line cut off in the middle, which would have fewer
    // letters than the others.
    for (int r = 1; r < g.rowCount(); ++r)
        QVERIFY2(g.linha(r) == esperada, qPrintable(QStringLiteral("linha %1").arg(r)));
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
}

void TstArquivos::leitorArquivoEsvaziado_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("uma linha") << QByteArray("5511");
    QTest::newRow("tres linhas") << QByteArray("a\r\nb\r\nc\r\n");
    QTest::newRow("utf-16") << utf16(QStringLiteral("a\nb"), false);
}

void TstArquivos::leitorArquivoEsvaziado()
{
    // Emptied between the scan and the reading: no line at all, an error.
    QFETCH(QByteArray, bytes);
    const QString caminho = gravar(bytes);
    LeitorTexto leitor;
    QVERIFY(leitor.abrir(caminho));
    // The count was taken while the file still had its contents. proximaLinha must not hand out
    // empty lines to make up that number; its first call already has to fail.
    QVERIFY(leitor.linhas() > 0);
    QVERIFY(QFile::resize(caminho, 0));
    std::string_view linha;
    QVERIFY(!leitor.proximaLinha(linha));
    QVERIFY2(leitor.erro().startsWith(QStringLiteral("Não foi possível ler o arquivo: ")), qPrintable(leitor.erro()));
}

// The bytes below spell out the saved format: a byte order mark, filled cells in quotes with inner
// quotes written as they are, nothing for an empty cell, ";" between cells and CR LF after each
// row. The last argument, true, saves without asking.
void TstArquivos::salvarFormato()
{
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g(2, 3);
    g.setLinha(0, {"nome", "whatsapp"});
    g.setLinha(1, {"", "5511"});
    g.setLinha(2, {"diz \"oi\"", ""});
    const QString caminho = m_dir->filePath("saida.txt");
    QVERIFY(n.salvarComo(g, caminho, true));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF\"nome\";\"whatsapp\"\r\n;\"5511\"\r\n\"diz \"oi\"\";\r\n"));
    QCOMPARE(progresso.inicios[0].operacao, QStringLiteral("Preparando dados..."));
    QCOMPARE(progresso.inicios[0].legendas[0], QStringLiteral("Total de registros: 2"));
    // The copied count includes the title row and the total does not, hence 3 against 2.
    QCOMPARE(progresso.legendas[2], QStringLiteral("Copiados: 3"));
    QVERIFY(!progresso.aberto);
    QVERIFY(!g.ocupada());
    QVERIFY(QFileInfo(m_dir->filePath("dados")).isDir());
}

// Saves a table, loads the file into another and compares the two. Row 2 is never filled: a blank
// row between others has to survive the round trip, and so do accents and blanks within a cell.
void TstArquivos::salvarIdaEVolta()
{
    FakeMensagens msg;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    g.setColCount(3);
    g.setLinha(0, {"nome", "whatsapp", "cidade"});
    g.setRowCount(4);
    g.setLinha(1, {"Ângela", "+55 (11) 9", ""});
    g.setLinha(3, {"", "", "São Paulo"});
    const QString caminho = m_dir->filePath("ida.txt");
    QVERIFY(n.salvarComo(g, caminho, true));
    Grade volta;
    n.zerarGrid(volta);
    n.abrirCSVTurbo(volta, caminho, QString());
    // The load makes the table at least four columns wide, so it is narrowed to the three that
    // were saved before comparing.
    volta.setColCount(3);
    QCOMPARE(textoLinhas(volta), textoLinhas(g));
}

// Five titles need four delimiters, but the loader ignores one at the end of the line. Saved that
// way, the four empty titles would come back as three and the fourth data column, "obs" included,
// would be cut to a four-column table. The save writes a fifth ";" for this reason.
void TstArquivos::salvarIdaEVoltaUltimoTituloVazio()
{
    FakeMensagens msg;
    CLNegGrid n;
    Grade g(5, 2);
    g.setLinha(0, {"whatsapp", "", "", "", ""});
    g.setLinha(1, {"5511", "Ana", "rua", "cidade", "obs"});
    const QString caminho = m_dir->filePath("ida5.txt");
    QVERIFY(n.salvarComo(g, caminho, true));
    Grade volta;
    n.zerarGrid(volta);
    n.abrirCSVTurbo(volta, caminho, QString());
    QCOMPARE(volta.colCount(), 5);
    QCOMPARE(textoLinhas(volta), textoLinhas(g));
}

// Big tables are built in row ranges at once: the file is the same, byte
// for byte, as the one line after the other, and a cancel still writes
// nothing.
void TstArquivos::salvarGrande_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("cancelarNoPasso");
    QTest::newRow("100 mil") << 100000 << 0;
    QTest::newRow("100 mil, cancelado no meio") << 100000 << 500;
}

// Builds the table and the expected bytes in the same loop, then saves over an older file. A
// finished save must give exactly those bytes; a cancelled one must return false, say so and leave
// the older file as it was.
void TstArquivos::salvarGrande()
{
    QFETCH(int, linhas);
    QFETCH(int, cancelarNoPasso);
    FakeMensagens msg;
    FakeProgresso progresso;
    progresso.cancelarNoPasso = cancelarNoPasso;
    CLNegGrid n;
    Grade g(4, linhas + 1);
    g.setLinha(0, {"nome", "whatsapp", "", ""});
    // Four columns take three delimiters; the fourth is the extra one for an empty last title.
    QByteArray esperado("\xEF\xBB\xBF\"nome\";\"whatsapp\";;;\r\n");
    for (int r = 1; r <= linhas; ++r) {
        // Empty cells, quotes, accents and now and then a long cell.
        const QString nome = r % 7 == 0 ? QString() : QStringLiteral("Jos\u00e9 \"%1\"").arg(r);
        // A cell of 70000 letters every 5000 rows makes the row ranges differ much in size, so a
        // place worked out from an average row length would be wrong.
        const QString longo = r % 5000 == 0 ? QString(70000, QLatin1Char('x')) : QString();
        g.setLinha(r, {nome, QString::number(5511000000LL + r), longo, r % 3 ? QString() : QStringLiteral("z")});
        QByteArray linha;
        if (!nome.isEmpty())
            linha += '"' + nome.toUtf8() + '"';
        linha += ";\"" + QByteArray::number(5511000000LL + r) + "\";";
        if (!longo.isEmpty())
            linha += '"' + longo.toUtf8() + '"';
        linha += ';';
        if (r % 3 == 0)
            linha += "\"z\"";
        esperado += linha + "\r\n";
    }
    const QString caminho = gravar("antigo", "grande.txt");
    const bool salvou = n.salvarComo(g, caminho, true);
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    if (cancelarNoPasso) {
        QVERIFY(!salvou);
        QCOMPARE(msg.textos(1), QStringList{"Procedimento cancelado"});
        QCOMPARE(f.readAll(), QByteArray("antigo"));
    } else {
        QVERIFY(salvou);
        const QByteArray lido = f.readAll();
        // The sizes come first because their failure prints two numbers; the comparison of
        // contents only says that they differ.
        QCOMPARE(lido.size(), esperado.size());
        QVERIFY(lido == esperado);
        QCOMPARE(progresso.legendas[1], QStringLiteral("Processados: 100.000"));
        QCOMPARE(progresso.legendas[2], QStringLiteral("Copiados: 100.001"));
    }
    QVERIFY(!progresso.aberto);
    QVERIFY(!g.ocupada());
}

// A table of very many columns (a list opened from one line) saves in the
// same format: the last title left empty gets its extra ";", cells the
// rows do not hold are empty, a blank row is all delimiters.
void TstArquivos::salvarLarga()
{
    const int colunas = 70000;
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g(colunas, 4);
    g.setLinha(0, {"t0", "t1", "t2"});
    g.setCelula(0, 1, QStringLiteral("Jos\u00e9"));
    g.setCelula(colunas - 1, 1, QStringLiteral("z"));
    g.setCelula(5, 3, QStringLiteral("x"));
    QByteArray esperado("\xEF\xBB\xBF\"t0\";\"t1\";\"t2\"");
    // Columns 3 to 69999 are empty, one delimiter before each, and the added ";" follows because
    // the last title is among them.
    esperado += QByteArray(colunas - 3, ';') + ";\r\n";
    esperado += "\"Jos\xC3\xA9\"" + QByteArray(colunas - 1, ';') + "\"z\"\r\n";
    esperado += QByteArray(colunas - 1, ';') + "\r\n";
    // The x is in column 5, so 5 delimiters stand before it and 70000 - 6 = 69994 after it, the
    // same 69999 in total as in the blank row.
    esperado += QByteArray(5, ';') + "\"x\"" + QByteArray(colunas - 6, ';') + "\r\n";
    const QString caminho = m_dir->filePath("larga.txt");
    QVERIFY(n.salvarComo(g, caminho, true));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray lido = f.readAll();
    QCOMPARE(lido.size(), esperado.size());
    QVERIFY(lido == esperado);
    QCOMPARE(msg.exibidas.size(), 0);
}

// With false as the last argument the save asks before replacing a file. The first answer, 7,
// refuses and must leave the old contents; the second, 6, accepts.
void TstArquivos::salvarSobreExistente()
{
    FakeMensagens msg;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    const QString caminho = gravar("antigo", "existe.txt");
    msg.responder(7);
    QVERIFY(!n.salvarComo(g, caminho, false));
    QCOMPARE(msg.textos(4), QStringList{"O arquivo já existe. Deseja sobrepor?"});
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("antigo"));
    f.close();
    msg.responder(6);
    QVERIFY(n.salvarComo(g, caminho, false));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A reset table has one column, so its blank data row is written as a bare line break.
    QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF\"whatsapp\"\r\n\r\n"));
    // The pattern would also match a temporary file named after the target; none may remain.
    QCOMPARE(QDir(m_dir->path()).entryList({"existe.txt*"}, QDir::Files), QStringList{"existe.txt"});
}

// Covers a cancel and two paths that cannot be written. The cancel is reported even in a save that
// asks nothing, while the bad paths only return false.
void TstArquivos::salvarCanceladoOuFalho()
{
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g(1, 500);
    const QString caminho = gravar("antigo", "cancelar.txt");
    progresso.cancelarNoPasso = 2;
    QVERIFY(!n.salvarComo(g, caminho, true));
    QCOMPARE(msg.textos(1), QStringList{"Procedimento cancelado"});
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("antigo"));
    QVERIFY(!progresso.aberto);
    QVERIFY(!g.ocupada());

    // Without this the next saves could stop at their second step and return false for the wrong
    // reason.
    progresso.cancelarNoPasso = 0;
    msg.limpar();
    QVERIFY(!n.salvarComo(g, m_dir->filePath("nao/existe/x.txt"), true));
    // The target is an existing folder, which cannot be replaced by a file.
    QVERIFY(!n.salvarComo(g, m_dir->path(), true));
    QCOMPARE(msg.exibidas.size(), 0);
    QVERIFY(!progresso.aberto);
    QVERIFY(!g.ocupada());
}

void TstArquivos::salvarSobreSomenteLeitura()
{
    // A file marked read-only is not replaced, whoever runs the program.
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    g.setCelula(0, 1, QStringLiteral("5511"));
    const QString caminho = gravar("antigo", "protegido.txt");
    const auto somenteLeitura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(caminho, somenteLeitura));
    QVERIFY(!n.salvarComo(g, caminho, true));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("antigo"));
    const auto escrita = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // The file must also keep its protection: a save that made it writable and then gave up would
    // leave the contents right but fail here.
    QCOMPARE(QFileInfo(caminho).permissions() & escrita, QFileDevice::Permissions());
    QCOMPARE(QDir(m_dir->path()).entryList({"protegido.txt*"}, QDir::Files), QStringList{"protegido.txt"});
    QCOMPARE(msg.exibidas.size(), 0);
    QVERIFY(!progresso.aberto);
    QVERIFY(!g.ocupada());
    // Asked for by the user, the failure is said.
    QVERIFY(!n.salvarComo(g, caminho, false));
    QCOMPARE(msg.textos(2), QStringList{QStringLiteral("Não foi possível salvar o arquivo: ") + caminho});
    QVERIFY(!progresso.aberto);
    QVERIFY(!g.ocupada());
    QFile::setPermissions(caminho, somenteLeitura | QFileDevice::WriteOwner);
}

// A file that has no room (a full disk, here a file-size limit on the
// process) fails as a whole: the old file stays, nothing is left beside
// it, and a save the user asked for says so.
void TstArquivos::salvarSemEspaco()
{
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g(3, 100001); // several ranges written in parallel
    for (int r = 1; r < g.rowCount(); ++r)
        g.setLinha(r, {QStringLiteral("Jos\u00e9"), QString::number(5511000000LL + r), QStringLiteral("x")});
    const QString caminho = gravar("antigo", "semespaco.txt");
    rlimit antes {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &antes) == 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the save can handle.
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one keeps its value, so the process may raise the
    // soft limit again afterwards.
    rlimit limite = antes;
    limite.rlim_cur = 1 << 20; // the table takes about 3 MB
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limite) == 0);
    msg.responder(6); // yes, replace it
    const bool salvou = n.salvarComo(g, caminho, false);
    // Limit and signal are restored before the first check, because a failing check leaves the
    // function and the remaining tests would then run under the limit.
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, sinal);
    QVERIFY(!salvou);
    QCOMPARE(msg.textos(2), QStringList{QStringLiteral("Não foi possível salvar o arquivo: ") + caminho});
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("antigo"));
    f.close();
    QCOMPARE(QDir(m_dir->path()).entryList({"semespaco.txt*"}, QDir::Files), QStringList{"semespaco.txt"});
    QVERIFY(!progresso.aberto);
    QVERIFY(!g.ocupada());
    // With room again the same table saves whole.
    QVERIFY(n.salvarComo(g, caminho, true));
    // The finished file is larger than the limit was, which proves that the save above really ran
    // out of room.
    QVERIFY(QFileInfo(caminho).size() > qint64(limite.rlim_cur));
}

// antes is the table before the paste and esperado after it, title row first. The blank row of an
// empty table is replaced by the first pasted line, and the table widens to the pasted fields, the
// title row gaining empty cells.
void TstArquivos::colar_data()
{
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperado");
    const QStringList vazia{"whatsapp", ""};
    QTest::newRow("tres linhas com tab na tabela vazia")
        << vazia << "a\t\"b\"\r\nc\td\ne\tf" << QStringList{"whatsapp|", "a|b", "c|d", "e|f"};
    QTest::newRow("anexa a dados")
        << QStringList{"whatsapp", "1"} << "2\n3" << QStringList{"whatsapp", "1", "2", "3"};
    QTest::newRow("linha sem delimitador") << vazia << " x y " << QStringList{"whatsapp", "x y"};
    QTest::newRow("virgula por ultimo") << vazia << " x, y " << QStringList{"whatsapp|", "x|y"};
    // Pasting ranks the semicolon above the tab. Loading a file does the opposite, as "tab no fim
    // da primeira linha" in carregar_data shows, so the two choices cannot share one order.
    QTest::newRow("ponto e virgula vence tab")
        << vazia << "a;b\tc\nd\te;f" << QStringList{"whatsapp|", "a|b\tc", "d\te|f"};
    QTest::newRow("linha em branco no meio")
        << vazia << "1\n\n2" << QStringList{"whatsapp", "1", "", "2"};
    QTest::newRow("quebra final nao cria linha")
        << vazia << "a\tb\r\nc\td\r\n" << QStringList{"whatsapp|", "a|b", "c|d"};
    // Only the last break is ignored: "1\n\n" leaves one blank line after the 1, and it becomes a
    // row.
    QTest::newRow("linha em branco antes da quebra final")
        << vazia << "1\n\n" << QStringList{"whatsapp", "1", ""};
    // Blank text adds no rows, and a two-column table without data comes back as the single
    // "whatsapp" column.
    QTest::newRow("texto em branco") << QStringList{"whatsapp|", "|"} << " \r\n " << QStringList{"whatsapp", ""};
}

// Sizes the table exactly as antes gives it, because both the starting width and the blank row
// influence the result.
void TstArquivos::colar()
{
    QFETCH(QStringList, antes);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperado);
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    g.setColCount(int(antes[0].split('|').size()));
    g.setRowCount(int(antes.size()));
    for (int r = 0; r < antes.size(); ++r)
        g.setLinha(r, antes[r].split('|'));
    n.executarColar(g, texto);
    QCOMPARE(textoLinhas(g), esperado);
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
    QCOMPARE(msg.exibidas.size(), 0);
}

// A paste steps every ten lines, not every thousand as a load does, and its cancel message has a
// different wording.
void TstArquivos::colarCancelado()
{
    FakeMensagens msg;
    FakeProgresso progresso;
    progresso.cancelarNoPasso = 2; // at line 10
    QString texto;
    for (int i = 0; i < 40; ++i)
        texto += QString::number(i) + "\n";
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    n.executarColar(g, texto);
    QCOMPARE(msg.textos(1), QStringList{"Operação cancelada"});
    // The paste has to lower the flag after acting on it; left up, it would still read as
    // cancelled when the operation is over.
    QVERIFY(!progresso.cancelou());
    // The placeholder row 1 stays: the clean-up after the loop is skipped.
    QCOMPARE(g.rowCount(), 13);
    QCOMPARE(g.celula(0, 12), QStringLiteral("10"));
}

// Many lines become rows in ranges at once: the rows, the widening and a
// cancel come out as line by line.
void TstArquivos::colarGrande_data()
{
    QTest::addColumn<int>("cancelarNoPasso");
    QTest::addColumn<int>("linhas");  // rows pasted
    QTest::addColumn<int>("colunas");
    QTest::newRow("tudo") << 0 << 30000 << 7;
    // Step 2000 is at line 19990; the wide line 25000 is not taken.
    QTest::newRow("cancelado") << 2000 << 19991 << 5;
}

void TstArquivos::colarGrande()
{
    QFETCH(int, cancelarNoPasso);
    QFETCH(int, linhas);
    QFETCH(int, colunas);
    FakeMensagens msg;
    FakeProgresso progresso;
    progresso.cancelarNoPasso = cancelarNoPasso;
    QString texto;
    for (int i = 0; i < 30000; ++i) {
        texto += QStringLiteral(" \"Jos\u00e9\" %1;%2").arg(i).arg(5511 * i);
        if (i == 12000)
            texto += ";a;b;c"; // 5 fields
        if (i == 25000)
            texto += ";a;b;c;d;e"; // 7 fields
        texto += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    }
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    g.setCelula(0, 1, QStringLiteral("antes"));
    n.executarColar(g, texto);
    // Two rows precede the pasted ones, the title and "antes", so line i is in row i + 2.
    QCOMPARE(g.rowCount(), linhas + 2);
    QCOMPARE(g.colCount(), colunas);
    QCOMPARE(g.celula(0, 1), QStringLiteral("antes"));
    for (int r = 2; r < g.rowCount(); ++r) {
        const int i = r - 2;
        QVERIFY2(g.celula(0, r) == QStringLiteral("Jos\u00e9 %1").arg(i) && g.celula(1, r) == QString::number(5511 * i),
                 qPrintable(QStringLiteral("linha %1").arg(r)));
    }
    QCOMPARE(g.celula(4, 12002), QStringLiteral("c"));
    QCOMPARE(msg.textos(1), cancelarNoPasso ? QStringList{"Operação cancelada"} : QStringList{});
}

// A selection is given as left, top, right, bottom. Cells are joined by tabs and each row ends in
// CR LF, the last one too. With true the text is returned; with false the result is empty and the
// text goes to the clipboard.
void TstArquivos::copiar()
{
    CLNegGrid n;
    Grade g(3, 3);
    g.setLinha(1, {"", "b", "c"});
    g.setLinha(2, {"d", "", "f"});
    g.setSelecao({0, 1, 2, 2});
    QCOMPARE(n.copiarSelecionados(g, true), QStringLiteral("\tb\tc\r\nd\t\tf\r\n"));
    // A single empty cell still yields its line break, which also proves that the clipboard was
    // written.
    g.setSelecao({1, 2, 1, 2});
    QCOMPARE(n.copiarSelecionados(g, false), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\r\n"));
}

void TstArquivos::copiarMuitasLinhasComoCelulaACelula_data()
{
    QTest::addColumn<bool>("malformados");
    QTest::addColumn<Selecao>("selecao");
    // Enough rows for the copy to be cut into pieces.
    QTest::newRow("tudo") << false << Selecao{0, 1, 3, 120000};
    QTest::newRow("tudo, bytes malformados") << true << Selecao{0, 1, 3, 120000};
    QTest::newRow("colunas do meio, do título em diante") << false << Selecao{1, 0, 2, 99999};
    QTest::newRow("uma coluna, malformados") << true << Selecao{3, 7, 3, 110007};
}

// Builds the expected text through celula, one cell at a time, and holds the bulk copy against it.
// Malformed bytes must therefore turn into the same characters on both ways out of the table, even
// where a piece ends.
void TstArquivos::copiarMuitasLinhasComoCelulaACelula()
{
    QFETCH(bool, malformados);
    QFETCH(Selecao, selecao);
    Grade g;
    preencherVariada(g, 120000, 4, malformados);
    g.setSelecao(selecao);
    // Read back from the table, so the loop follows the selection the table really holds.
    const Selecao s = g.selecao();
    QString esperado;
    for (int r = s.top; r <= s.bottom; ++r) {
        for (int c = s.left; c <= s.right; ++c) {
            if (c > s.left)
                esperado += QLatin1Char('\t');
            esperado += g.celula(c, r);
        }
        esperado += QLatin1String("\r\n");
    }
    CLNegGrid n;
    const QString copiado = n.copiarSelecionados(g, true);
    QCOMPARE(copiado.size(), esperado.size());
    if (copiado != esperado) {
        // Needs no bound: the sizes are equal at this point and the texts differ, so a differing
        // position exists.
        qsizetype k = 0;
        while (copiado[k] == esperado[k])
            ++k;
        const qsizetype de = std::max<qsizetype>(0, k - 20);
        QFAIL(qPrintable(QStringLiteral("difere na posição %1: \"%2\" em vez de \"%3\"")
                             .arg(k)
                             .arg(copiado.mid(de, 40), esperado.mid(de, 40))));
    }
}

// soLinhas chooses between deleting whole rows and the general delete, which empties cells unless
// the selection spans the full width. In a one-column table any selection does, so there rows are
// deleted. linhaAtual is the current row expected afterwards.
void TstArquivos::apagar_data()
{
    QTest::addColumn<int>("colunas");
    QTest::addColumn<Selecao>("selecao");
    QTest::addColumn<bool>("soLinhas");
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<int>("linhaAtual");
    QTest::newRow("parcial esvazia") << 2 << Selecao{1, 1, 1, 2} << false << QStringList{"t|t", "a|", "b|", "c|3"} << 1;
    QTest::newRow("linhas inteiras apagam") << 2 << Selecao{0, 2, 1, 3} << false << QStringList{"t|t", "a|1"} << 1;
    QTest::newRow("uma coluna sempre apaga linhas") << 1 << Selecao{0, 2, 0, 2} << false << QStringList{"t", "a", "c"} << 1;
    // Deleting all data rows leaves one blank row, so the table keeps its title plus one. Column 1
    // goes too, although only column 0 is selected.
    QTest::newRow("todas as linhas") << 2 << Selecao{0, 1, 0, 3} << true << QStringList{"t|t", "|"} << 1;
    QTest::newRow("linha do meio") << 2 << Selecao{1, 2, 1, 2} << true << QStringList{"t|t", "a|1", "c|3"} << 1;
    // The current row was the deleted one, so it moves up to the last row left, row 2.
    QTest::newRow("ultima linha") << 2 << Selecao{0, 3, 0, 3} << true << QStringList{"t|t", "a|1", "b|2"} << 2;
}

// Each data row starts from the same four rows, a title and three of data, cut to the number of
// columns under test.
void TstArquivos::apagar()
{
    QFETCH(int, colunas);
    QFETCH(Selecao, selecao);
    QFETCH(bool, soLinhas);
    QFETCH(QStringList, esperado);
    QFETCH(int, linhaAtual);
    CLNegGrid n;
    Grade g(colunas, 4);
    const QStringList linhas{"t|t", "a|1", "b|2", "c|3"};
    for (int r = 0; r < 4; ++r)
        g.setLinha(r, linhas[r].split('|'));
    g.setSelecao(selecao);
    if (soLinhas)
        n.deletarLinhasSelecionados(g);
    else
        n.deletarConteudoSelecionado(g);
    QCOMPARE(textoLinhas(g), esperado);
    QCOMPARE(g.row(), linhaAtual);
}

// Provides main() with the application object that the clipboard in copiar needs. The class
// declaration is enough for it, so methods may be defined after it.
QTEST_MAIN(TstArquivos)
void TstArquivos::ocupadaDurante_data()
{
    // The numbers are the cases of the switch in ocupadaDurante; 3 is its default branch.
    QTest::addColumn<int>("operacao");
    QTest::newRow("abrir") << 0;
    QTest::newRow("salvar") << 1;
    QTest::newRow("colar") << 2;
    QTest::newRow("ordenar") << 3;
}

// While a long operation steps its progress, events run: the table is busy
// at every step (its view stays out of sight and out of reach) and free
// again when the operation ends.
void TstArquivos::ocupadaDurante()
{
    QFETCH(int, operacao);
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    QByteArray bytes = "nome;whatsapp\r\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "Ana " + QByteArray::number(i) + ";5511" + QByteArray::number(i) + "\r\n";
    // Saving and sorting need rows to work on. This load runs before the hook is set, so its steps
    // are not counted as those of the operation under test.
    if (operacao == 1 || operacao == 3)
        QVERIFY(n.abrirCSVTurbo(g, gravar(bytes), QString()));
    QVERIFY(!g.ocupada());
    int passos = 0;
    int livres = 0;
    // Counts instead of checking on the spot: a failing check inside the hook would leave the hook
    // and not the test.
    progresso.aoPassar = [&](int) {
        ++passos;
        if (!g.ocupada())
            ++livres;
    };
    switch (operacao) {
    case 0:
        QVERIFY(n.abrirCSVTurbo(g, gravar(bytes), QString()));
        break;
    case 1:
        QVERIFY(n.salvarComo(g, m_dir->filePath(QStringLiteral("saida.txt")), true));
        break;
    case 2:
        n.executarColar(g, QString::fromUtf8(bytes));
        break;
    default:
        n.SortStringGrid(g, 0, true);
        break;
    }
    // Without a single step, livres would be 0 whatever the table did.
    QVERIFY(passos > 0);
    QCOMPARE(livres, 0);
    QVERIFY(!g.ocupada());
    // The 3000 data lines and a title row are the least that must be there, whichever operation
    // ran.
    QVERIFY(g.rowCount() >= 3001);
    QCOMPARE(msg.exibidas.size(), 0);
}

#include "tst_arquivos.moc"
