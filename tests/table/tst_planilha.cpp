/*
 * Checks how .xlsx, .ods and .xls workbooks are read, from single cells up to whole lists loaded
 * into a Grade. Most inputs are built here: small functions write the XML, and zipar packs the
 * parts into an archive in a temporary folder. Cell tests read through abrirLeitorPlanilha by way
 * of lerTudo, which flattens all sheets into lines; list tests go through CLNegGrid::abrirCSVTurbo
 * and compare the grid. There, FakeMensagens answers the choice of sheet and collects the
 * messages, while FakeProgresso follows the load and can cancel it. Other tests make the workbook
 * with CLNegOffice or LibreOffice and expect the same table back.
 */
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"
#include "support/gradeteste.h"
#include "table/clneggrid.h"
#include "table/clnegoffice.h"
#include "table/listaexclusao.h"
#include "table/planilha.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

// One entry of an archive: its full path inside it and its unpacked bytes.
struct Parte {
    QByteArray nome;
    QByteArray dados;
};

// A ZIP archive of the given parts, optionally with every entry encrypted.
QString zipar(const QString& caminho, const QList<Parte>& partes, const char* senha = nullptr)
{
    // Failures here abort the whole run with qFatal, since without its input file a test would say
    // nothing about the reader. Truncating lets successive data rows reuse one file name.
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z)
        qFatal("zip_open");
    for (const Parte& p : partes) {
        // libzip does not copy this buffer; it reads it when zip_close writes the archive. The
        // parts therefore have to stay alive and unchanged until then, which the caller's list
        // sees to.
        zip_source_t* fonte = zip_source_buffer(z, p.dados.constData(), zip_uint64_t(p.dados.size()), 0);
        const zip_int64_t i = zip_file_add(z, p.nome.constData(), fonte, ZIP_FL_OVERWRITE);
        if (i < 0)
            qFatal("zip_file_add");
        // Encryption is set per entry, so a password applies to all parts; with a null password
        // the archive stays plain.
        if (senha && zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, senha) != 0)
            qFatal("zip_file_set_encryption");
    }
    if (zip_close(z) != 0)
        qFatal("zip_close");
    // The path comes back so that a call can stand directly in a data row.
    return caminho;
}

// Wraps ready-made row elements in a worksheet. What is passed as antes lands between the XML
// declaration and the root element, the one place where a DOCTYPE is allowed.
QByteArray folhaXml(const QByteArray& linhas, const QByteArray& antes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + antes
           + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>"
           + linhas + "</sheetData></worksheet>";
}

// A minimal workbook: one sheet part per entry of folhas (name, sheet XML).
QList<Parte> partesXlsx(const QList<QPair<QByteArray, QByteArray>>& folhas, const QByteArray& compartilhadas = {},
                        const QByteArray& estilos = {})
{
    // The workbook lists its sheets by relationship id and the relationships part says which file
    // each id means, so both texts grow together in the loop.
    QByteArray livro = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rel = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QList<Parte> partes;
    for (int k = 0; k < folhas.size(); ++k) {
        // Numbers start at 1: folhas[0] becomes sheet1.xml under rId1, folhas[1] sheet2.xml under
        // rId2.
        const QByteArray n = QByteArray::number(k + 1);
        livro += "<sheet name=\"" + folhas[k].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rel += "<Relationship Id=\"rId" + n
               + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                 "Target=\"worksheets/sheet"
               + n + ".xml\"/>";
        partes.append({"xl/worksheets/sheet" + n + ".xml", folhas[k].second});
    }
    livro += "</sheets></workbook>";
    // The caller gives just the inner elements. Without any, neither the part nor its relationship
    // is written, which is how a workbook with no shared strings or styles is tested.
    if (!compartilhadas.isEmpty()) {
        rel += "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        partes.append({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                                               "spreadsheetml/2006/main\">"
                                                   + compartilhadas + "</sst>"});
    }
    if (!estilos.isEmpty()) {
        rel += "<Relationship Id=\"rIdE\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "styles\" Target=\"styles.xml\"/>";
        partes.append({"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/"
                                        "spreadsheetml/2006/main\">"
                                            + estilos + "</styleSheet>"});
    }
    // The prepends leave a fixed order: content types, package relationships, workbook.xml, the
    // workbook's relationships, then the sheets. entradaRuim_data cuts this list by position, so a
    // change of order changes that case.
    rel += "</Relationships>";
    partes.prepend({"xl/_rels/workbook.xml.rels", rel});
    partes.prepend({"xl/workbook.xml", livro});
    partes.prepend({"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                   "package/2006/relationships\"><Relationship Id=\"rId1\" "
                                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                                   "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    partes.prepend({"[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                                           "package/2006/content-types\"/>"});
    return partes;
}

// Puts table elements into a complete content.xml. The rows in the tests may use the prefixes
// office, table, text and calcext, all declared on this root element.
QByteArray conteudoOds(const QByteArray& tabelas)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
           "<office:body><office:spreadsheet>"
           + tabelas + "</office:spreadsheet></office:body></office:document-content>";
}

// content.xml is the second entry, and entradaRuim_data edits it as partes[1]. The manifest is
// added only for the case that needs one.
QList<Parte> partesOds(const QByteArray& tabelas, const QByteArray& manifesto = {})
{
    QList<Parte> p = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", conteudoOds(tabelas)}};
    if (!manifesto.isEmpty())
        p.append({"META-INF/manifest.xml", manifesto});
    return p;
}

// Every row of every sheet as "a|b|c", sheets one after the other, each
// opened by its name.
QStringList lerTudo(const QString& arquivo, QString* erro, const LimitesPlanilha& limites = LimitesPlanilha())
{
    QStringList r;
    // A null reader means the file was refused at opening; the reason is in *erro and the result
    // is empty.
    std::unique_ptr<LeitorPlanilha> l = abrirLeitorPlanilha(arquivo, erro, limites);
    if (!l)
        return r;
    for (int k = 0; k < int(l->folhas().size()); ++k) {
        // The sheet's name in brackets goes before its rows, so a sheet without rows still leaves
        // a line, such as "[Vazia]".
        r << QStringLiteral("[%1]").arg(l->folhas()[size_t(k)].nome);
        const bool ok = l->lerFolha(k, [&](const std::vector<std::string_view>& c) {
            // The views are turned into QStrings inside the callback, so nothing here refers to
            // the reader's memory once it returns.
            QStringList celulas;
            for (std::string_view s : c)
                celulas << QString::fromUtf8(s.data(), qsizetype(s.size()));
            r << celulas.join(u'|');
            return true;
        });
        // One failing sheet discards the rows of those before it too, so that an error comes with
        // an empty list and not with half a workbook.
        if (!ok) {
            *erro = l->erro();
            return {};
        }
    }
    return r;
}

// All bytes of a file. One that cannot be opened gives an empty array, the same as an empty file.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the declared uncompressed size of one entry in both its local
// header and the central directory (the consistency check compares them).
void declararTamanho(const QString& caminho, const QByteArray& entrada, quint32 tamanho)
{
    QByteArray b = ler(caminho);
    // Writes the four bytes lowest first, as ZIP stores numbers: 1000, or 0x3E8, becomes E8 03 00
    // 00.
    auto escrever32 = [&](qsizetype pos) {
        for (int i = 0; i < 4; ++i)
            b[pos + i] = char((tamanho >> (8 * i)) & 0xff);
    };
    // Looks for the entry's name and then back over the fixed part of the header before it: 30
    // bytes in a local header, with the unpacked size at offset 22, or 46 bytes in the central
    // directory, with it at offset 24. An occurrence of the name without such a signature in front
    // is passed over.
    for (qsizetype p = 0; (p = b.indexOf(entrada, p)) >= 0; p += entrada.size()) {
        if (p >= 30 && b.mid(p - 30, 4) == QByteArray("PK\x03\x04", 4))
            escrever32(p - 30 + 22);
        else if (p >= 46 && b.mid(p - 46, 4) == QByteArray("PK\x01\x02", 4))
            escrever32(p - 46 + 24);
    }
    // Only bytes in place were changed, so the length and all offsets in the archive still hold.
    // The data itself is as before and no longer fits the declared size.
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Column letters from an index that starts at 0. There is no zero digit in this numbering, hence
// the - 1 at each step: 0 gives A, 25 gives Z, and 26 becomes 27, which yields A, then 1, which
// yields A again: AA.
QString letrasColuna(int c)
{
    QString s;
    for (++c; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

} // namespace

// The tests share one temporary folder, deleted with this object, and several write the same file
// name again and again. A test must make its file itself and not count on one left by another.
class TstPlanilha : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, so a folder that could not be created fails the
    // tests right away.
    void init() { QVERIFY(m_dir.isValid()); }

    void celulasXlsx_data();
    void celulasXlsx();
    void folhaGrandeEmPedacos_data();
    void folhaGrandeEmPedacos();
    void celulasOds_data();
    void celulasOds();
    void folhaGrandeOdsEmPedacos_data();
    void folhaGrandeOdsEmPedacos();
    void celulasXls();
    void exportadaAbreIgual_data();
    void exportadaAbreIgual();
    void voltaCompletaMesmosBytes();
    void variasFolhas_data();
    void variasFolhas();
    void variasFolhasOds();
    void acrescentarMesmosTitulos();
    void cancelarNoMeio_data();
    void cancelarNoMeio();
    void entradaRuim_data();
    void entradaRuim();
    void limiteDescompactado();
    void listaExclusaoEmPlanilha();
    void libreOfficeAbreIgual_data();
    void libreOfficeAbreIgual();

private:
    QString caminho(const QString& nome) const { return m_dir.filePath(nome); }
    QTemporaryDir m_dir;
};

// Each cell as a person sees it in the spreadsheet program.
void TstPlanilha::celulasXlsx_data()
{
    // The rows of one sheet, the shared strings and the styles it uses, and the lines lerTudo
    // should give without the sheet's name.
    QTest::addColumn<QByteArray>("linhas");
    QTest::addColumn<QByteArray>("compartilhadas");
    QTest::addColumn<QByteArray>("estilos");
    QTest::addColumn<QStringList>("esperado");
    // A cell's s attribute is an index, from 0, into cellXfs: 1 is "00000", 2 a date, 3 thousands,
    // 4 a percentage, 5 date and time, 6 money, 7 scientific, 8 text. The xf inside cellStyleXfs
    // is a trap: counted along with the others it would shift the indexes by one, and s="2" would
    // show 00000 instead of a date.
    const QByteArray estilos =
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"00000\"/><numFmt numFmtId=\"165\" formatCode=\"#,##0\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/><numFmt numFmtId=\"167\" "
        "formatCode=\"&quot;R$&quot;\\ #,##0.00\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"164\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"9\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"11\"/><xf numFmtId=\"49\"/>"
        "</cellXfs>";
    auto linha = [](const QByteArray& celulas) { return "<row r=\"1\">" + celulas + "</row>"; };
    QTest::newRow("número de telefone") << linha("<c r=\"A1\"><v>5511987654321</v></c>") << QByteArray() << estilos
                                        << QStringList{"5511987654321"};
    // The stored form of a number does not matter: 5.511987654321E+12 is written out in full, and
    // in the next case a scientific display format changes nothing either.
    QTest::newRow("com expoente") << linha("<c r=\"A1\"><v>5.511987654321E+12</v></c>") << QByteArray() << estilos
                                  << QStringList{"5511987654321"};
    QTest::newRow("formato científico") << linha("<c r=\"A1\" s=\"7\"><v>5511987654321</v></c>") << QByteArray()
                                        << estilos << QStringList{"5511987654321"};
    // 55119876543210123 is above 2^53, where a double can no longer hold each integer, so the
    // digits have to be taken from the text and not from a converted number.
    QTest::newRow("mais dígitos que um double")
        << linha("<c r=\"A1\"><v>55119876543210123</v></c>") << QByteArray() << estilos
        << QStringList{"55119876543210123"};
    // The format 00000 pads 123 to five digits, which is part of what the user sees and must not
    // be lost.
    QTest::newRow("zeros à esquerda") << linha("<c r=\"A1\" s=\"1\"><v>123</v></c>") << QByteArray() << estilos
                                      << QStringList{"00123"};
    // The thousands separators of the format are left out, so the cell stays usable as a number.
    QTest::newRow("milhares") << linha("<c r=\"A1\" s=\"3\"><v>1234567</v></c>") << QByteArray() << estilos
                              << QStringList{"1234567"};
    // From the money format come the two decimals and the comma, but neither the currency sign nor
    // the thousands separator: 1234.5 gives 1234,50.
    QTest::newRow("moeda") << linha("<c r=\"A1\" s=\"6\"><v>1234.5</v></c>") << QByteArray() << estilos
                           << QStringList{"1234,50"};
    QTest::newRow("decimal") << linha("<c r=\"A1\"><v>1.5</v></c>") << QByteArray() << estilos << QStringList{"1,5"};
    // The tail that binary fractions leave, 0.30000000000000004, is rounded off to 0,3.
    QTest::newRow("ruído do ponto flutuante")
        << linha("<c r=\"A1\"><v>0.30000000000000004</v></c>") << QByteArray() << estilos << QStringList{"0,3"};
    QTest::newRow("negativo pequeno") << linha("<c r=\"A1\"><v>-1.25E-3</v></c>") << QByteArray() << estilos
                                      << QStringList{"-0,00125"};
    // Dates are stored as day counts: 45356 is 5 March 2024. In the next case the fraction .75 is
    // three quarters of a day, 18:00.
    QTest::newRow("data") << linha("<c r=\"A1\" s=\"2\"><v>45356</v></c>") << QByteArray() << estilos
                          << QStringList{"05/03/2024"};
    QTest::newRow("data e hora") << linha("<c r=\"A1\" s=\"5\"><v>45356.75</v></c>") << QByteArray() << estilos
                                 << QStringList{"05/03/2024 18:00"};
    // The 1900 date system counts a 29 February 1900 that did not exist. Day 60 must show it and
    // day 61 be 1 March; plain calendar arithmetic would put one of the two a day off.
    QTest::newRow("29/02/1900 do Lotus") << linha("<c r=\"A1\" s=\"2\"><v>60</v></c><c r=\"B1\" s=\"2\"><v>61</v></c>")
                                         << QByteArray() << estilos << QStringList{"29/02/1900|01/03/1900"};
    QTest::newRow("percentual") << linha("<c r=\"A1\" s=\"4\"><v>0.25</v></c>") << QByteArray() << estilos
                                << QStringList{"25%"};
    QTest::newRow("booleanos") << linha("<c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>") << QByteArray()
                               << estilos << QStringList{"VERDADEIRO|FALSO"};
    // Errors are shown under their Portuguese names: #N/A becomes #N/D and #VALUE! becomes
    // #VALOR!, while #DIV/0! is the same in both.
    QTest::newRow("erros") << linha("<c r=\"A1\" t=\"e\"><v>#N/A</v></c><c r=\"B1\" t=\"e\"><v>#VALUE!</v></c>"
                                    "<c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c>")
                           << QByteArray() << estilos << QStringList{"#N/D|#VALOR!|#DIV/0!"};
    // The cells hold indexes from 0 into the shared strings, here in swapped order.
    // xml:space="preserve" keeps the leading space of the second text.
    QTest::newRow("texto compartilhado")
        << linha("<c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>")
        << QByteArray("<si><t>Ana</t></si><si><t xml:space=\"preserve\"> 011 98765</t></si>") << estilos
        << QStringList{" 011 98765|Ana"};
    // The formatted runs of one string are joined, and the phonetic text in rPh is not part of
    // what the cell shows.
    QTest::newRow("texto com trechos formatados")
        << linha("<c r=\"A1\" t=\"s\"><v>0</v></c>")
        << QByteArray("<si><r><rPr><b/></rPr><t xml:space=\"preserve\">Ana </t></r><r><t>Maria</t></r>"
                      "<rPh sb=\"0\" eb=\"1\"><t>ana</t></rPh></si>")
        << estilos << QStringList{"Ana Maria"};
    QTest::newRow("texto em linha") << linha("<c r=\"A1\" t=\"inlineStr\"><is><t>João &amp; Cia</t></is></c>")
                                    << QByteArray() << estilos << QStringList{"João & Cia"};
    // _xHHHH_ is how the format escapes a character. The line feed and the escaped carriage return
    // each become a space, and _x0041_ becomes A, so the result is "a b cA" on one line.
    QTest::newRow("quebra de linha e escape")
        << linha("<c r=\"A1\" t=\"inlineStr\"><is><t>a\nb_x000D_c_x0041_</t></is></c>") << QByteArray() << estilos
        << QStringList{"a b cA"};
    // Formulas are not computed: the value saved beside them counts, and C1, which has none, comes
    // out empty.
    QTest::newRow("fórmulas pelo valor guardado")
        << linha("<c r=\"A1\" t=\"str\"><f>B1&amp;C1</f><v>ab</v></c><c r=\"B1\"><f>1+1</f><v>2</v></c>"
                 "<c r=\"C1\"><f>D1</f></c><c r=\"D1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>")
        << QByteArray() << estilos << QStringList{"ab|2||#DIV/0!"};
    QTest::newRow("número guardado como texto") << linha("<c r=\"A1\" t=\"str\"><v>00123</v></c><c r=\"B1\" s=\"8\"><v>7</v></c>")
                                                << QByteArray() << estilos << QStringList{"00123|7"};
    // B1 and D1 are missing, so the column comes from the reference and not from the order of the
    // cells. E1 has a style but no value and adds no columns at the end.
    QTest::newRow("células puladas")
        << linha("<c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"C1\"><v>3</v></c><c r=\"E1\" s=\"1\"/>")
        << QByteArray() << estilos << QStringList{"a||3"};
    // Rows and cells without references take the place after the one before them.
    QTest::newRow("sem referências") << QByteArray("<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>")
                                     << QByteArray() << estilos << QStringList{"1|2", "3"};
    // Rows 2 and 3 come out blank because row 4 has data. Rows 6 and 9 exist but hold no value, so
    // neither they nor the gaps before them appear.
    QTest::newRow("linhas em branco entre, não depois")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"4\"><c r=\"B4\"><v>4</v></c></row>"
                      "<row r=\"6\"><c r=\"A6\" s=\"1\"/></row><row r=\"9\" ht=\"30\"/>")
        << QByteArray() << estilos << QStringList{"1", "", "", "|4"};
    // Style 3 refers to a styles part that does not exist here; the number is then shown plain.
    QTest::newRow("sem estilos") << linha("<c r=\"A1\" s=\"3\"><v>42</v></c>") << QByteArray() << QByteArray()
                                 << QStringList{"42"};
}

void TstPlanilha::celulasXlsx()
{
    QFETCH(QByteArray, linhas);
    QFETCH(QByteArray, compartilhadas);
    QFETCH(QByteArray, estilos);
    QFETCH(QStringList, esperado);
    // The file is rewritten for each data row under the same name; zipar truncates it first.
    const QString arquivo = zipar(caminho("c.xlsx"), partesXlsx({{"Folha", folhaXml(linhas)}}, compartilhadas, estilos));
    QCOMPARE(tipoPlanilha(arquivo), TipoPlanilha::Xlsx);
    QString erro;
    const QStringList lidas = lerTudo(arquivo, &erro);
    QCOMPARE(erro, QString());
    QCOMPARE(lidas, QStringList{"[Folha]"} + esperado);
}

// A sheet long enough to be parsed in runs on several threads gives the
// same rows as one read in a single run (an opening other than a plain
// <sheetData>), with a "<row" inside comments, CDATA and processing
// instructions where no run may be cut.
void TstPlanilha::folhaGrandeEmPedacos_data()
{
    // The two openings mean the same in XML. The extra space in the second is there to make the
    // reader take the sheet in one piece, so both ways are held to one expected result.
    QTest::addColumn<QByteArray>("abertura");
    QTest::newRow("em pedaços") << QByteArray("<sheetData>");
    QTest::newRow("de uma vez") << QByteArray("<sheetData >");
}

void TstPlanilha::folhaGrandeEmPedacos()
{
    QFETCH(QByteArray, abertura);
    QByteArray linhas;
    QStringList esperado{"[F]"};
    // Number of the last row written. It runs ahead of i because of the gaps, and a row without an
    // r attribute has to be taken as this number plus one.
    int numero = 0;
    for (int i = 0; i < 40000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // After row 10, say, the next written is 13: rows 11 and 12 are the two blank lines
        // expected. The value sits in column B, so its line begins with a bar.
        if (i % 997 == 5) {
            // A gap of two blank rows, then a row without its number.
            numero += 3;
            esperado << "" << "";
            linhas += "<row r=\"" + QByteArray::number(numero) + "\"><c r=\"B" + QByteArray::number(numero) + "\"><v>" + n
                      + "</v></c></row><!-- <row r=\"1\"><c><v>x</v></c></row> -->";
            esperado << "|" + QString::number(i);
        } else if (i % 1009 == 7) {
            // This row has no r attribute, so a run starting here knows its number only from the
            // rows before it. The "<row" inside CDATA is cell text and must come out unchanged.
            ++numero;
            linhas += "<row><c t=\"inlineStr\"><is><t><![CDATA[<row r=\"2\"> & ]]>" + n + "</t></is></c></row><?pi <row ?>";
            esperado << QStringLiteral("<row r=\"2\"> & %1").arg(i);
        } else {
            ++numero;
            // Columns A and C are filled and B is left out, which gives the empty field in the
            // expected line.
            linhas += "<row r=\"" + QByteArray::number(numero) + "\"><c r=\"A" + QByteArray::number(numero)
                      + "\" t=\"inlineStr\"><is><t>linha " + n + "</t></is></c><c r=\"C" + QByteArray::number(numero)
                      + "\"><v>" + QByteArray::number(5511900000000LL + i) + "</v></c></row>";
            // Every other row start is a false one a cut must pass over.
            linhas += i % 2 ? QByteArray("<!-- <row r=\"1\"> -->") : QByteArray("<?pi <row r=\"1\"> ?>");
            esperado << QStringLiteral("linha %1||%2").arg(i).arg(5511900000000LL + i);
        }
    }
    QByteArray folha = folhaXml(linhas);
    folha.replace("<sheetData>", abertura);
    // 4 << 20 is 4 MiB. The check notices if the generated sheet ever becomes smaller than this,
    // when the test might no longer cover reading in runs.
    QVERIFY(folha.size() > (4 << 20));
    const QString arquivo = zipar(caminho("grande.xlsx"), partesXlsx({{"F", folha}}));
    QString erro;
    const QStringList lidas = lerTudo(arquivo, &erro);
    QCOMPARE(erro, QString());
    QCOMPARE(lidas.size(), esperado.size());
    QCOMPARE(lidas, esperado);
}

void TstPlanilha::celulasOds_data()
{
    // The rows of one sheet and the lines expected from them. An .ods cell carries a typed value
    // and also the text as displayed, and several cases settle which of the two counts.
    QTest::addColumn<QByteArray>("linhas");
    QTest::addColumn<QStringList>("esperado");
    auto linha = [](const QByteArray& celulas) { return "<table:table-row>" + celulas + "</table:table-row>"; };
    // The displayed text, 5,51199E+12, has lost digits, so the number is taken from office:value.
    QTest::newRow("número de telefone")
        << linha("<table:table-cell office:value-type=\"float\" office:value=\"5511987654321\"><text:p>5,51199E+12</text:p>"
                 "</table:table-cell>")
        << QStringList{"5511987654321"};
    // Here the displayed text wins: 00123 is the value 123 with leading zeros that office:value
    // does not have.
    QTest::newRow("zeros à esquerda")
        << linha("<table:table-cell office:value-type=\"float\" office:value=\"123\"><text:p>00123</text:p></table:table-cell>")
        << QStringList{"00123"};
    // Digit grouping and the padded decimal of the displayed text are ignored: the value 1234567.5
    // gives 1234567,5.
    QTest::newRow("milhares e decimais")
        << linha("<table:table-cell office:value-type=\"float\" office:value=\"1234567.5\"><text:p>1.234.567,50</text:p>"
                 "</table:table-cell>")
        << QStringList{"1234567,5"};
    // The date comes from its ISO value with a four-digit year, though the text shows 24. The
    // duration PT18H05M09S reads as 18:05:09, and 0.25 becomes 25% even without a text.
    QTest::newRow("data, hora, booleano, percentual")
        << linha("<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-05\"><text:p>05/03/24</text:p>"
                 "</table:table-cell><table:table-cell office:value-type=\"time\" office:time-value=\"PT18H05M09S\"/>"
                 "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>TRUE</text:p>"
                 "</table:table-cell><table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"/>")
        << QStringList{"05/03/2024|18:05:09|VERDADEIRO|25%"};
    // The cell claims to be a number, 0, and only calcext:value-type marks it as an error. The
    // text then counts, under its Portuguese name.
    QTest::newRow("erro")
        << linha("<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"float\" office:value=\"0\" "
                 "calcext:value-type=\"error\"><text:p>#N/A</text:p></table:table-cell>")
        << QStringList{"#N/D"};
    // The comment's paragraph is not cell text. text:s stands for two spaces, the span is joined
    // in, and a second paragraph follows after one space.
    QTest::newRow("texto com trechos, espaços e comentário")
        << linha("<table:table-cell office:value-type=\"string\"><office:annotation><text:p>nota</text:p>"
                 "</office:annotation><text:p>Ana<text:s text:c=\"2\"/><text:span>Maria</text:span></text:p>"
                 "<text:p>linha 2</text:p></table:table-cell>")
        << QStringList{"Ana  Maria linha 2"};
    // 3 + 2 + 1 + 16378 makes the full 16384 columns. The two repeated blanks before the 1 count;
    // the repeated blanks that fill the rest of the row are dropped.
    QTest::newRow("colunas repetidas")
        << linha("<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"string\"><text:p>x</text:p>"
                 "</table:table-cell><table:table-cell table:number-columns-repeated=\"2\"/><table:table-cell "
                 "office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p></table:table-cell>"
                 "<table:table-cell table:number-columns-repeated=\"16378\"/>")
        << QStringList{"x|x|x|||1"};
    // 2 + 2 + 1 + 1048571 rows fill the sheet to 1048576. The repeated blank rows in the middle
    // are kept and those at the end dropped. The covered cell, hidden by a merge, shows no text
    // but still takes up column A.
    QTest::newRow("linhas repetidas e o resto da folha em branco")
        << QByteArray("<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"string\">"
                      "<text:p>a</text:p></table:table-cell></table:table-row>"
                      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
                      "<table:table-row><table:covered-table-cell office:value-type=\"string\"><text:p>oculta</text:p>"
                      "</table:covered-table-cell><table:table-cell office:value-type=\"string\"><text:p>b</text:p>"
                      "</table:table-cell></table:table-row>"
                      "<table:table-row table:number-rows-repeated=\"1048571\"><table:table-cell "
                      "table:number-columns-repeated=\"1024\"/></table:table-row>")
        << QStringList{"a", "a", "", "", "|b"};
    // Header rows and row groups only wrap rows; what is inside them is read in document order.
    QTest::newRow("linhas dentro de grupos")
        << QByteArray("<table:table-header-rows><table:table-row><table:table-cell office:value-type=\"string\">"
                      "<text:p>t</text:p></table:table-cell></table:table-row></table:table-header-rows>"
                      "<table:table-row-group><table:table-row><table:table-cell office:value-type=\"float\" "
                      "office:value=\"2\"/></table:table-row></table:table-row-group>")
        << QStringList{"t", "2"};
}

void TstPlanilha::celulasOds()
{
    QFETCH(QByteArray, linhas);
    QFETCH(QStringList, esperado);
    const QString arquivo =
        zipar(caminho("c.ods"), partesOds("<table:table table:name=\"Folha\"><table:table-column/>" + linhas + "</table:table>"));
    QCOMPARE(tipoPlanilha(arquivo), TipoPlanilha::Ods);
    QString erro;
    const QStringList lidas = lerTudo(arquivo, &erro);
    QCOMPARE(erro, QString());
    QCOMPARE(lidas, QStringList{"[Folha]"} + esperado);
}

// A big sheet is parsed in runs cut at row starts. Whatever sits in its
// rows, what comes out is what one walk over the same rows gives (here:
// the first row put inside header rows, which only a walk reads).
void TstPlanilha::folhaGrandeOdsEmPedacos_data()
{
    // A sheet to put before the big one, XML to insert in its middle, the lines that XML should
    // add, and the expected error. For the added lines, "-" means none and an empty list means
    // that the two readings are compared only with each other.
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("meio");
    QTest::addColumn<QStringList>("esperadoMeio"); // empty: only the walk's rows
    QTest::addColumn<QString>("erro");
    const QByteArray folhaA = "<table:table table:name=\"A\"><table:table-row><table:table-cell office:value-type=\"string\">"
                              "<text:p>a</text:p></table:table-cell></table:table-row></table:table>";
    QTest::newRow("linhas simples") << QByteArray() << QByteArray() << QStringList{"-"} << QString();
    QTest::newRow("entre outras folhas") << folhaA << QByteArray() << QStringList{"-"} << QString();
    QTest::newRow("grupo de linhas no meio")
        << QByteArray()
        << QByteArray("<table:table-row-group><table:table-row><table:table-cell office:value-type=\"string\"><text:p>no "
                      "grupo</text:p></table:table-cell></table:table-row></table:table-row-group>")
        << QStringList{"no grupo"} << QString();
    // The next cases put an element where it does not belong, or break the XML, inside a sheet
    // that is otherwise simple. What matters is that reading in runs and reading in one walk give
    // the same result.
    QTest::newRow("célula dentro de um parágrafo")
        << QByteArray()
        << QByteArray("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<table:table-cell/>b</text:p>"
                      "c</table:table-cell></table:table-row>")
        << QStringList() << QString();
    QTest::newRow("folha dentro da folha")
        << QByteArray() << QByteArray("<table:table table:name=\"X\"/>") << QStringList() << QString();
    QTest::newRow("xml quebrado no meio") << QByteArray() << QByteArray("<table:table-row><table:table-cell></table:table-row>")
                                          << QStringList() << QStringLiteral("XML inválido");
}

void TstPlanilha::folhaGrandeOdsEmPedacos()
{
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, meio);
    QFETCH(QStringList, esperadoMeio);
    QFETCH(QString, erro);
    // The first row is kept apart so that it can later be put inside header rows while the others
    // stay exactly the same.
    QByteArray primeira, linhas;
    QStringList esperado;
    if (!antes.isEmpty())
        esperado << "[A]" << "a";
    esperado << "[F]";
    // A comment or CDATA anywhere in a one-sheet file has the sheets listed
    // by a walk at opening, which would find a broken row before the runs.
    const bool marcacoes = erro.isEmpty();
    for (int i = 0; i < 40000; ++i) {
        const QByteArray n = QByteArray::number(i);
        const bool cdata = marcacoes && i % 2;
        // A row marked as repeated twice is stored once but expected twice, in the expected list
        // below as well.
        QByteArray l = "<table:table-row" + QByteArray(i % 997 == 3 ? " table:number-rows-repeated=\"2\"" : "")
                       + "><table:table-cell office:value-type=\"string\"><text:p>linha " + n
                       + (cdata ? "<![CDATA[<table:table-row>]]>" : "")
                       + "</text:p></table:table-cell><table:table-cell table:number-columns-repeated=\"2\"/>"
                         "<table:table-cell office:value-type=\"float\" office:value=\""
                       + QByteArray::number(5511900000000LL + i) + "\"/></table:table-row>";
        // Four columns: the text, two repeated blanks and the number, so three bars stand between
        // text and number. In the odd rows the CDATA's "<table:table-row>" belongs to the text.
        const QString mostrada = QStringLiteral("linha %1%2|||%3").arg(i).arg(cdata ? "<table:table-row>" : "").arg(5511900000000LL + i);
        esperado << mostrada;
        if (i % 997 == 3)
            esperado << mostrada;
        if (i % 1009 == 7) {
            // Blank rows between, and a row start a cut must pass over.
            l += "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>";
            if (marcacoes)
                l += "<!-- <table:table-row> -->";
            esperado << "" << "" << "";
        }
        // Halfway through, so that the inserted XML has many rows on both sides.
        if (i == 20000) {
            l += meio;
            if (esperadoMeio != QStringList{"-"})
                esperado << esperadoMeio;
        }
        (i == 0 ? primeira : linhas) += l;
    }
    // One sheet alone is read without a walk to list the sheets.
    const QByteArray depois = antes.isEmpty() ? QByteArray()
                                              : "<table:table table:name=\"Z\"><table:table-row><table:table-cell "
                                                "office:value-type=\"string\"><text:p>z</text:p></table:table-cell>"
                                                "</table:table-row></table:table>";
    if (!antes.isEmpty())
        esperado << "[Z]" << "z";
    // Builds and reads the file with a given start of the sheet; it hides the ler() that reads
    // plain bytes. The million blank rows at the end must not appear, and with some 40,000 rows
    // above them the sheet stays under the limit of 1048576.
    auto ler = [&](const QString& nome, const QByteArray& cabeca, QString* e) {
        const QByteArray folha = "<table:table table:name=\"F\"><table:table-column table:number-columns-repeated=\"4\"/>" + cabeca
                                 + linhas + "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell/>"
                                   "</table:table-row></table:table>";
        return lerTudo(zipar(caminho(nome), partesOds(antes + folha + depois)), e);
    };
    QString erroPedacos, erroUmaVez;
    // The same rows twice under one file name: first as they are, then with the first one inside
    // header rows, which forces a single walk. The second call overwrites the file only after the
    // first has been read.
    const QStringList emPedacos = ler("grande.ods", primeira, &erroPedacos);
    const QStringList umaVez =
        ler("grande.ods", "<table:table-header-rows>" + primeira + "</table:table-header-rows>", &erroUmaVez);
    QVERIFY(linhas.size() > (4 << 20));
    // A failure has to be the same failure either way, down to the text of the message.
    QCOMPARE(erroPedacos, erroUmaVez);
    QCOMPARE(emPedacos.size(), umaVez.size());
    QCOMPARE(emPedacos, umaVez);
    // For broken XML the message is the whole result, so the comparison of rows that follows is
    // skipped.
    if (!erro.isEmpty()) {
        QVERIFY2(erroPedacos.contains(erro), qPrintable(erroPedacos));
        return;
    }
    QCOMPARE(erroPedacos, QString());
    // Agreement between the two readings would not reveal a mistake they share, so where the lines
    // are known they are compared as well.
    if (!esperadoMeio.isEmpty())
        QCOMPARE(emPedacos, esperado);
}

// tests/fixtures/planilhas/planilha.xls comes from gerar_xls.py beside it
// (python3-xlwt). FreeXL keeps no number formats: the leading-zero format
// shows the plain number, and booleans their 1 and 0.
void TstPlanilha::celulasXls()
{
    const QString arquivo = QStringLiteral(QUORVIN_FIXTURES "/planilhas/planilha.xls");
    QCOMPARE(tipoPlanilha(arquivo), TipoPlanilha::Xls);
    QString erro;
    const QStringList lidas = lerTudo(arquivo, &erro);
    QCOMPARE(erro, QString());
    // The zip code 01234 would need its format and shows as 1234, and the active column shows 1
    // and 0. The blank row in the middle stays, and the empty sheet is still listed by name.
    QCOMPARE(lidas, (QStringList{"[Contatos]", "nome|whatsapp|nascimento|cep|ativo|nota",
                                 "Ana Luíza|5511987654321|05/03/2024|1234|1|1,5", "Bia|011 98765|||0|0,3", "",
                                 "depois da linha em branco", "[Outra]", "x", "y", "[Vazia]"}));
}

// A list exported to .xlsx opens cell for cell as the list it came from,
// on one worksheet or continued over several ("Todas").
void TstPlanilha::exportadaAbreIgual_data()
{
    // Rows per worksheet, titles included, and the answers to the questions the opening asks.
    QTest::addColumn<int>("linhasPorPlanilha");
    QTest::addColumn<QVariantList>("respostas");
    QTest::newRow("uma folha") << CLNegOffice::kLinhasPlanilha << QVariantList{};
    // Six data rows at three rows a sheet, one of them the repeated titles, make three sheets. The
    // choices are then 0 to 2 for the sheets and 3 for "Todas".
    QTest::newRow("três folhas, todas") << 3 << QVariantList{3};
}

void TstPlanilha::exportadaAbreIgual()
{
    QFETCH(int, linhasPorPlanilha);
    QFETCH(QVariantList, respostas);
    FakeMensagens msg;
    FakeProgresso progresso;
    Grade origem;
    // Values a spreadsheet might take for something else: an exponent, a formula, an error name, a
    // date, leading zeros, spaces at the ends, quotes, and a row with nothing in it.
    preencher(origem, {"nome|whatsapp|cidade|obs", "Ana Luíza|5511987654321|São Paulo|", "Bia|011 98765||\"aspas\"",
                       "|||", "Caio|5.5E+12|=1+1|0001", "Duda|  espaços  |VERDADEIRO|#N/A", "Eva|1,5|05/03/2024|x"});
    const QString arquivo = caminho("exportada.xlsx");
    const CLNegOffice::Resultado r = CLNegOffice().exportGridToExcel(origem, arquivo, progresso, linhasPorPlanilha);
    QVERIFY(r.ok);
    // The answers are loaded before the file is opened, as the question comes up in the middle of
    // that call.
    for (const QVariant& v : respostas)
        msg.responder(v);
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    // The loaded rows go to g, emptied just before; on a grid with rows the same call appends, as
    // acrescentarMesmosTitulos shows.
    QVERIFY(n.abrirCSVTurbo(g, arquivo, QString()));
    QCOMPARE(msg.textos(), QStringList());
    QCOMPARE(msg.pendentes(), 0);
    // The counts include each sheet's titles, hence 9 in all, though the joined list has 7 rows
    // with its titles kept once.
    if (!respostas.isEmpty())
        QCOMPARE(msg.ultimosItens, (QStringList{"Planilha1 (3 linhas)", "Planilha2 (3 linhas)", "Planilha3 (3 linhas)",
                                                "Todas (9 linhas)"}));
    QCOMPARE(textoLinhas(g), textoLinhas(origem));
    // Neither the busy state nor the progress window may outlast the load.
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
}

// Text file -> .xlsx -> open -> save gives the file's own bytes.
void TstPlanilha::voltaCompletaMesmosBytes()
{
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    // Holds an empty last column, a blank row, leading zeros and a dash outside Latin-1, all of
    // which must survive the trip through the workbook.
    preencher(g, {"nome|whatsapp|email|cidade|", "Ana|5511987654321|ana@x.com|São Paulo|", "Bia|00123||Rio|",
                  "||||", "Caio|5.51199E+12|c@x|Niterói – RJ|"});
    const QString texto = caminho("lista.txt");
    QVERIFY(n.salvarComo(g, texto, true));
    // The first saved file is the reference: what counts is that saving after the round trip gives
    // the same bytes, not merely the same cells.
    const QByteArray original = ler(texto);
    Grade a;
    n.zerarGrid(a);
    QVERIFY(n.abrirCSVTurbo(a, texto, QString()));
    const QString xlsx = caminho("lista.xlsx");
    QVERIFY(CLNegOffice().exportGridToExcel(a, xlsx, progresso).ok);
    Grade b;
    n.zerarGrid(b);
    QVERIFY(n.abrirCSVTurbo(b, xlsx, QString()));
    const QString devolta = caminho("devolta.txt");
    QVERIFY(n.salvarComo(b, devolta, true));
    QCOMPARE(ler(devolta), original);
    QCOMPARE(msg.textos(), QStringList());
}

// Several non-empty sheets: the choice, "Todas" only under shared titles,
// and a closed chooser that changes nothing.
void TstPlanilha::variasFolhas_data()
{
    QTest::addColumn<QByteArray>("titulosB");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<QStringList>("esperado"); // empty: the table stays as it was
    QTest::addColumn<QString>("erro");
    // The answer is a position in the list offered: 0 and 1 are the sheets with data, 2 is "Todas"
    // and -1 a closed window. The rows end in "||" because the emptied grid they load into has
    // four columns.
    QTest::newRow("a primeira") << QByteArray("nome") << 0 << QStringList{"nome|whatsapp||", "Ana|1||"} << QString();
    QTest::newRow("a segunda") << QByteArray("nome") << 1 << QStringList{"nome|whatsapp||", "Bia|2||", "Caio|3||"}
                               << QString();
    QTest::newRow("todas") << QByteArray("nome") << 2
                           << QStringList{"nome|whatsapp||", "Ana|1||", "Bia|2||", "Caio|3||"} << QString();
    // "Nome" and "nome" differ only in case, which is enough for the sheets not to share their
    // titles.
    QTest::newRow("todas com outros títulos") << QByteArray("Nome") << 2 << QStringList{}
                                              << QStringLiteral("não têm os mesmos títulos");
    QTest::newRow("nenhuma") << QByteArray("nome") << -1 << QStringList{} << QString();
}

void TstPlanilha::variasFolhas()
{
    QFETCH(QByteArray, titulosB);
    QFETCH(int, resposta);
    QFETCH(QStringList, esperado);
    QFETCH(QString, erro);
    auto celula = [](const QByteArray& ref, const QByteArray& t) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    };
    const QByteArray a = folhaXml("<row r=\"1\">" + celula("A1", "nome") + celula("B1", "whatsapp") + "</row><row r=\"2\">"
                                  + celula("A2", "Ana") + "<c r=\"B2\"><v>1</v></c></row>");
    const QByteArray b = folhaXml("<row r=\"1\">" + celula("A1", titulosB) + celula("B1", "whatsapp") + "</row><row r=\"2\">"
                                  + celula("A2", "Bia") + "<c r=\"B2\"><v>2</v></c></row><row r=\"3\">" + celula("A3", "Caio")
                                  + "<c r=\"B3\"><v>3</v></c></row>");
    // A sheet without rows stands between the two others. It must not be offered, so answer 1
    // means B although B is the third sheet in the file.
    const QByteArray vazia = folhaXml("", "");
    const QString arquivo = zipar(caminho("folhas.xlsx"), partesXlsx({{"A", a}, {"Vazia", vazia}, {"B", b}}));
    FakeMensagens msg;
    FakeProgresso progresso;
    msg.responder(resposta);
    CLNegGrid n;
    Grade g;
    preencher(g, {"x|y", "1|2"});
    const QStringList antes = textoLinhas(g);
    // Cases that load nothing keep the grid's own rows, to show that they are still there
    // afterwards. The others start from an emptied grid.
    if (esperado.isEmpty()) {
        QVERIFY(!n.abrirCSVTurbo(g, arquivo, QString()));
        QCOMPARE(textoLinhas(g), antes);
    } else {
        n.zerarGrid(g);
        QVERIFY(n.abrirCSVTurbo(g, arquivo, QString()));
        QCOMPARE(textoLinhas(g), esperado);
    }
    // Checked in all cases, as the question comes before anything can be refused. The counts
    // include the titles: 2 + 3 = 5.
    QCOMPARE(msg.ultimosItens, (QStringList{"A (2 linhas)", "B (3 linhas)", "Todas (5 linhas)"}));
    if (erro.isEmpty()) {
        QCOMPARE(msg.textos(), QStringList());
    } else {
        // A refusal gives a single message, and the load still has to release the grid and the
        // progress window below.
        QCOMPARE(msg.textos(2).size(), 1);
        QVERIFY2(msg.textos(2).first().contains(erro), qPrintable(msg.textos(2).first()));
    }
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
}

// An .ods with several sheets is walked once to list them with their rows.
void TstPlanilha::variasFolhasOds()
{
    auto linha = [](const QByteArray& a, const QByteArray& b) {
        return "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + a
               + "</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>" + b
               + "</text:p></table:table-cell></table:table-row>";
    };
    // Sheet C has its titles, two blank rows stored as one repeated row, and a data row: 4 rows,
    // so 6 with the two of the first sheet. "Vazia" is nine blank rows and is not offered.
    const QString arquivo = zipar(
        caminho("folhas.ods"),
        partesOds("<table:table table:name=\"A &amp; B\">" + linha("nome", "whatsapp") + linha("Ana", "1")
                  + "</table:table><table:table table:name=\"Vazia\"><table:table-row table:number-rows-repeated=\"9\">"
                    "<table:table-cell/></table:table-row></table:table><table:table table:name=\"C\">"
                  + linha("nome", "whatsapp") + "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/>"
                    "</table:table-row>"
                  + linha("Bia", "2") + "</table:table>"));
    FakeMensagens msg;
    FakeProgresso progresso;
    msg.responder(2);
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    QVERIFY(n.abrirCSVTurbo(g, arquivo, QString()));
    QCOMPARE(msg.ultimosItens, (QStringList{"A & B (2 linhas)", "C (4 linhas)", "Todas (6 linhas)"}));
    // The second sheet's titles are left out, but its two blank rows stay in place before the
    // data. The name given as "A &amp; B" was offered as "A & B".
    QCOMPARE(textoLinhas(g), (QStringList{"nome|whatsapp||", "Ana|1||", "|||", "|||", "Bia|2||"}));
    QCOMPARE(msg.textos(), QStringList());
}

// Appended to a list: under the same titles the sheet's titles are left
// out; under others they come in as an ordinary row, as a text file's.
void TstPlanilha::acrescentarMesmosTitulos()
{
    FakeMensagens msg;
    FakeProgresso progresso;
    Grade origem;
    preencher(origem, {"nome|whatsapp", "Bia|2"});
    const QString arquivo = caminho("mais.xlsx");
    QVERIFY(CLNegOffice().exportGridToExcel(origem, arquivo, progresso).ok);
    CLNegGrid n;
    Grade g;
    // The list has three more columns, all with blank titles, and its titles still count as the
    // same as the sheet's two.
    preencher(g, {"nome|whatsapp|||", "Ana|1|||"});
    QVERIFY(n.abrirCSVTurbo(g, arquivo, QString()));
    QCOMPARE(textoLinhas(g), (QStringList{"nome|whatsapp|||", "Ana|1|||", "Bia|2|||"}));
    Grade h;
    // Here the titles differ, so nothing tells the sheet's first row from data, and it is added
    // like any other.
    preencher(h, {"a|b|c|d", "1|2|3|4"});
    QVERIFY(n.abrirCSVTurbo(h, arquivo, QString()));
    QCOMPARE(textoLinhas(h), (QStringList{"a|b|c|d", "1|2|3|4", "nome|whatsapp||", "Bia|2||"}));
    QCOMPARE(msg.textos(), QStringList());
}

// A cancel at a step keeps the rows read before it, as for a text file,
// across the worksheets of "Todas" too (read at the same time).
void TstPlanilha::cancelarNoMeio_data()
{
    QTest::addColumn<int>("linhasPorPlanilha");
    QTest::addColumn<int>("passo");
    // The workbook has the title "n" and the numbers 0 to 4999. At 3001 rows a sheet the first
    // takes 0 to 2999 and the second the rest, so step 5, at row 4000, falls in the second.
    QTest::newRow("uma folha, passo 3") << CLNegOffice::kLinhasPlanilha << 3;
    QTest::newRow("duas folhas, passo 2") << 3001 << 2;
    QTest::newRow("duas folhas, passo 5 (na segunda)") << 3001 << 5;
}

void TstPlanilha::cancelarNoMeio()
{
    QFETCH(int, linhasPorPlanilha);
    QFETCH(int, passo);
    FakeMensagens msg;
    FakeProgresso progresso;
    Grade origem;
    QStringList linhas{"n"};
    for (int i = 0; i < 5000; ++i)
        linhas << QString::number(i);
    preencher(origem, linhas);
    const QString arquivo = caminho("grande.xlsx");
    QVERIFY(CLNegOffice().exportGridToExcel(origem, arquivo, progresso, linhasPorPlanilha).ok);
    // With everything on one sheet there is no question, and a loaded answer would be left unused.
    if (linhasPorPlanilha < 5000)
        msg.responder(2); // "Todas"
    // The cancel is armed only when the load itself starts, so an operation under another name
    // would run to its end.
    progresso.aoIniciar = [&] {
        if (progresso.operacao == QStringLiteral("Carregando dados..."))
            progresso.cancelarNoPasso = passo;
    };
    CLNegGrid n;
    Grade g;
    n.zerarGrid(g);
    // A cancelled load still counts as opened, since the rows read so far stay in the grid.
    QVERIFY(n.abrirCSVTurbo(g, arquivo, QString()));
    // The total leaves out the titles of both sheets and is written with a dot for thousands.
    QCOMPARE(progresso.inicios.last().legendas[0], QStringLiteral("Total de linhas: 5.000"));
    QCOMPARE(msg.textos(1), QStringList{"Procedimento cancelado"});
    // Step k is row (k - 1) * 1000: rows 0 to it stay.
    const int ficam = (passo - 1) * 1000 + 1;
    QCOMPARE(g.rowCount(), 1 + ficam);
    QCOMPARE(g.celula(0, ficam), QString::number(ficam - 1));
    QCOMPARE(g.celula(0, 0), QStringLiteral("n"));
}

// Each broken or hostile workbook: one line saying why, the list untouched.
void TstPlanilha::entradaRuim_data()
{
    // A file and a piece of the message its opening should give. All the files are made before the
    // first row is tested, so each needs a name of its own.
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("trecho");
    const auto dir = m_dir.path() + QStringLiteral("/ruins");
    QDir().mkpath(dir);
    auto em = [&](const char* nome) { return dir + u'/' + QLatin1String(nome); };
    auto inline_ = [](const QByteArray& ref, const QByteArray& t) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    };
    // A correct sheet for the cases where the fault lies elsewhere in the archive.
    const QByteArray boa = folhaXml("<row r=\"1\">" + inline_("A1", "nome") + "</row>");

    QTest::newRow("senha no zip") << zipar(em("senha.xlsx"), partesXlsx({{"F", boa}}), "segredo") << "protegida por senha";
    {
        // Office keeps an encrypted workbook in an OLE file with these streams.
        QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // 8 bytes of signature and 504 zeros fill the 512 bytes of an OLE header. The names after
        // it are UTF-16, so their literals contain zero bytes and need explicit lengths: 14
        // characters make 28 bytes, 16 make 32.
        ole += QByteArray(504, '\0');
        ole += QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
        ole += QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32) + QByteArray(1000, '\x11');
        QFile f(em("cripto.xlsx"));
        f.open(QIODevice::WriteOnly);
        f.write(ole);
        QTest::newRow("xlsx criptografado") << em("cripto.xlsx") << "protegida por senha";
    }
    // Only the manifest says that content.xml is encrypted; the content itself is readable here,
    // so the message must come from the manifest.
    QTest::newRow("ods com senha")
        << zipar(em("senha.ods"), partesOds("<table:table table:name=\"F\"/>",
                                            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:"
                                            "manifest:1.0\"><manifest:file-entry manifest:full-path=\"content.xml\">"
                                            "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"))
        << "protegida por senha";
    {
        Grade g;
        QStringList linhas{"n"};
        for (int i = 0; i < 3000; ++i)
            linhas << QStringLiteral("linha %1 com algum texto %2").arg(i).arg(i * 7919);
        preencher(g, linhas);
        FakeProgresso p;
        const QString inteira = em("inteira.xlsx");
        // A real export cut in half. A ZIP keeps its central directory at the end, so the cut
        // takes away the list of entries.
        CLNegOffice().exportGridToExcel(g, inteira, p);
        const QByteArray b = ler(inteira);
        QFile f(em("cortada.xlsx"));
        f.open(QIODevice::WriteOnly);
        f.write(b.left(b.size() / 2));
        QTest::newRow("zip cortado") << em("cortada.xlsx") << "incompleta ou corrompida";
    }
    {
        const QString arquivo = zipar(em("declara_demais.xlsx"), partesXlsx({{"F", boa}}));
        // 3,000,000,000 still fits in the 32-bit size field and is above the 2,0 GB limit, while
        // the part really holds a few hundred bytes. The declared size alone has to be enough for
        // the refusal.
        declararTamanho(arquivo, "xl/worksheets/sheet1.xml", 3000000000u);
        QTest::newRow("zip que declara 3 GB") << arquivo << "se expande a mais de 2,0 GB";
    }
    {
        QByteArray linhas;
        for (int i = 1; i <= 2000; ++i)
            linhas += "<row r=\"" + QByteArray::number(i) + "\">" + inline_("A" + QByteArray::number(i), "texto que se repete")
                      + "</row>";
        const QString arquivo = zipar(em("declara_menos.xlsx"), partesXlsx({{"F", folhaXml(linhas)}}));
        // The opposite case: 2000 rows unpack to far more than the 1000 bytes declared, which only
        // shows up while unpacking.
        declararTamanho(arquivo, "xl/worksheets/sheet1.xml", 1000);
        QTest::newRow("zip que declara menos do que tem") << arquivo << "corrompida";
    }
    // Each entity repeats the one before ten times, so e3 stands for 10,000 characters. The
    // message expected is about entities as such, not about size.
    QTest::newRow("expansão de entidades")
        << zipar(em("entidades.xlsx"),
                 partesXlsx({{"F", folhaXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&e3;</t></is></c></row>",
                                            "<!DOCTYPE worksheet [<!ENTITY e0 \"aaaaaaaaaa\"><!ENTITY e1 "
                                            "\"&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;\"><!ENTITY e2 "
                                            "\"&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;\"><!ENTITY e3 "
                                            "\"&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;\">]>")}}))
        << "entidades XML";
    {
        // partesXlsx has no place for a DOCTYPE in the shared strings, so the finished part is
        // found by name and replaced. Its entity points to a file outside the archive.
        QList<Parte> partes = partesXlsx({{"F", boa}}, "<si><t>x</t></si>");
        for (Parte& p : partes)
            if (p.nome == "xl/sharedStrings.xml")
                p.dados = "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><sst "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&x;</t></si></sst>";
        QTest::newRow("entidade externa") << zipar(em("externa.xlsx"), partes) << "entidades XML";
    }
    {
        QList<Parte> partes = partesOds("<table:table table:name=\"F\"><table:table-row><table:table-cell "
                                        "office:value-type=\"string\"><text:p>&e3;</text:p></table:table-cell>"
                                        "</table:table-row></table:table>");
        // The only "?>" in the content ends the XML declaration, so the DOCTYPE lands right after
        // it, before the root element.
        partes[1].dados.replace("?>", "?><!DOCTYPE office:document-content [<!ENTITY e0 \"aaaaaaaaaa\"><!ENTITY e1 "
                                      "\"&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;\"><!ENTITY e2 "
                                      "\"&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;\"><!ENTITY e3 "
                                      "\"&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;\">]>");
        QTest::newRow("expansão de entidades no ods") << zipar(em("entidades.ods"), partes) << "entidades XML";
    }
    {
        QByteArray celulas;
        // These cells state their column by letters, so the limit applies to the reference; the
        // .ods cells further down have no reference and are simply counted.
        for (int c = 0; c < 20000; ++c)
            celulas += "<c r=\"" + letrasColuna(c).toLatin1() + "1\"><v>" + QByteArray::number(c) + "</v></c>";
        QTest::newRow("20.000 colunas") << zipar(em("largura.xlsx"), partesXlsx({{"F", folhaXml("<row r=\"1\">" + celulas + "</row>")}}))
                                        << "mais de 16384 colunas";
        QByteArray cel;
        for (int c = 0; c < 20000; ++c)
            cel += "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>";
        QTest::newRow("20.000 colunas no ods")
            << zipar(em("largura.ods"), partesOds("<table:table table:name=\"F\"><table:table-row>" + cel
                                                  + "</table:table-row></table:table>"))
            << "mais de 16384 colunas";
    }
    // (1 << 20) + 1 is one byte over the limit for a cell. The next case puts the same length in
    // the shared strings, where the cell itself holds just an index.
    QTest::newRow("célula de mais de 1 MB")
        << zipar(em("celula.xlsx"), partesXlsx({{"F", folhaXml("<row r=\"1\">" + inline_("A1", QByteArray((1 << 20) + 1, 'x'))
                                                               + "</row>")}}))
        << "mais de 1 MB";
    QTest::newRow("texto compartilhado de mais de 1 MB")
        << zipar(em("compartilhado.xlsx"), partesXlsx({{"F", folhaXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")}},
                                                      "<si><t>" + QByteArray((1 << 20) + 1, 'y') + "</t></si>"))
        << "mais de 1 MB";
    // The sheet has a single row, but its number would call for nearly two million blank rows
    // before it.
    QTest::newRow("linha além do fim da folha")
        << zipar(em("alta.xlsx"), partesXlsx({{"F", folhaXml("<row r=\"2000000\">" + inline_("A2000000", "x") + "</row>")}}))
        << "mais de 1048576 linhas";
    // A row element without cells does not make the sheet count as having data; nor do the
    // repeated blank rows of the .ods case below.
    QTest::newRow("xlsx sem linhas") << zipar(em("vazia.xlsx"), partesXlsx({{"F", folhaXml("<row r=\"3\"/>")}}))
                                     << "está vazia";
    QTest::newRow("ods sem linhas")
        << zipar(em("vazia.ods"), partesOds("<table:table table:name=\"F\"><table:table-row table:number-rows-repeated="
                                            "\"1048576\"><table:table-cell/></table:table-row></table:table>"))
        << "está vazia";
    // Two repeat counts multiply: 1,000,000 rows of 16,000 cells are 16 thousand million filled
    // cells from a few hundred bytes of XML.
    QTest::newRow("ods que repete uma linha cheia um milhão de vezes")
        << zipar(em("repetida.ods"), partesOds("<table:table table:name=\"F\"><table:table-row table:number-rows-repeated="
                                               "\"1000000\"><table:table-cell table:number-columns-repeated=\"16000\" "
                                               "office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
                                               "</table:table-row></table:table>"))
        << "milhões de células preenchidas";
    {
        // A few kB unpacking to little, expanding to 16 GB of copies.
        const QByteArray mega((1 << 20) - 1, 'x');
        // The cell is two bytes shorter than the one refused above, so it passes the limit for a
        // single cell and the total is what stops the file: 16,000 copies come to about 16 GB.
        QTest::newRow("ods que repete uma célula de 1 MB em 16.000 colunas")
            << zipar(em("colunas_repetidas.ods"),
                     partesOds("<table:table table:name=\"F\"><table:table-row><table:table-cell "
                               "table:number-columns-repeated=\"16000\" office:value-type=\"string\"><text:p>"
                               + mega + "</text:p></table:table-cell></table:table-row></table:table>"))
            << "passar de 2,0 GB de texto";
        // The same text repeated by rows instead of columns: 3000 copies are close to 3 GB, above
        // the limit of 2,0.
        QTest::newRow("ods que repete uma linha de 1 MB três mil vezes")
            << zipar(em("linhas_repetidas.ods"),
                     partesOds("<table:table table:name=\"F\"><table:table-row table:number-rows-repeated=\"3000\">"
                               "<table:table-cell office:value-type=\"string\"><text:p>" + mega
                               + "</text:p></table:table-cell></table:table-row></table:table>"))
            << "passar de 2,0 GB de texto";
    }
    QTest::newRow("xml quebrado") << zipar(em("quebrado.xlsx"), partesXlsx({{"F", folhaXml("<row r=\"1\"><c>")}}))
                                  << "XML inválido";
    // The workbook has no shared strings at all, so index 7 leads nowhere.
    QTest::newRow("texto compartilhado inexistente")
        << zipar(em("indice.xlsx"), partesXlsx({{"F", folhaXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")}}))
        << "texto compartilhado inexistente";
    // The first three parts are the content types, the package relationships and workbook.xml. The
    // workbook still names a sheet, but its relationships and the sheet are gone.
    QTest::newRow("sem a folha")
        << zipar(em("semfolha.xlsx"), partesXlsx({{"F", boa}}).mid(0, 3)) << "falta a parte";
    // Found by fuzz_xls: libfreexl 1.0.6 reads past a stack buffer on this
    // file. The helper process takes the blow.
    QTest::newRow("xls que faz a libfreexl ler fora dos limites")
        << QStringLiteral(QUORVIN_FIXTURES "/planilhas/freexl_fora_dos_limites.xls") << "corrompida";
    // The lambda runs on the spot: it writes the first 1500 bytes of the good file and returns the
    // path. Its QFile closes on return, so the bytes are on disk before the tests start.
    QTest::newRow("xls quebrado") << [&] {
        QByteArray b = ler(QStringLiteral(QUORVIN_FIXTURES "/planilhas/planilha.xls"));
        QFile f(em("quebrado.xls"));
        f.open(QIODevice::WriteOnly);
        f.write(b.left(1500));
        return em("quebrado.xls");
    }() << "corrompida";
}

void TstPlanilha::entradaRuim()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, trecho);
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade g;
    // The list has rows beforehand, so that a load which emptied or partly filled it would be
    // noticed.
    preencher(g, {"nome|whatsapp", "Ana|5511987654321"});
    const QStringList antes = textoLinhas(g);
    QVERIFY(!n.abrirCSVTurbo(g, arquivo, QString()));
    QCOMPARE(textoLinhas(g), antes);
    // Exactly one message, on one line, with the file's name in it: when several files are opened
    // the user has to know which one failed.
    QCOMPARE(msg.textos(2).size(), 1);
    const QString texto = msg.textos(2).first();
    QVERIFY2(texto.contains(trecho), qPrintable(texto));
    QVERIFY2(!texto.contains(u'\n'), qPrintable(texto));
    QVERIFY(texto.contains(QFileInfo(arquivo).fileName()));
    // A refusal must clean up like a successful load: grid free, progress closed.
    QVERIFY(!g.ocupada());
    QVERIFY(!progresso.aberto);
}

// The cap on what all parts together unpack to, below the real size.
void TstPlanilha::limiteDescompactado()
{
    // Some 48 bytes a row make each sheet a little under 240 KB, so either one alone would fit in
    // the 300 KB limit and only the sum goes over it.
    QByteArray linhas;
    for (int i = 1; i <= 5000; ++i)
        linhas += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"A" + QByteArray::number(i) + "\"><v>" + QByteArray::number(i)
                  + "</v></c></row>";
    const QString arquivo = zipar(caminho("bomba.xlsx"), partesXlsx({{"F", folhaXml(linhas)}, {"G", folhaXml(linhas)}}));
    LimitesPlanilha limites;
    limites.descompactado = 300 << 10; // the two sheets unpack to about 2 x 200 KB
    QString erro;
    QVERIFY(lerTudo(arquivo, &erro, limites).isEmpty());
    QVERIFY2(erro.contains(QStringLiteral("se expande")), qPrintable(erro));
    erro.clear();
    limites.descompactado = 1 << 20;
    // With 1 MB allowed the same file is read whole: two lines with sheet names and 5000 rows from
    // each sheet. The first refusal therefore came from the limit and not from the file.
    QCOMPARE(lerTudo(arquivo, &erro, limites).size(), 2 + 2 * 5000);
    QCOMPARE(erro, QString());
}

// An exclusion list kept in a workbook is read by its content, whatever
// its name.
void TstPlanilha::listaExclusaoEmPlanilha()
{
    FakeMensagens msg;
    FakeProgresso progresso;
    Grade lista;
    preencher(lista, {"whatsapp", "5511900000002", "5511900000004"});
    // The extension belongs to no spreadsheet format, so the kind of file can be told only from
    // what is in it.
    const QString arquivo = caminho("excluir.planilha");
    QVERIFY(CLNegOffice().exportGridToExcel(lista, arquivo, progresso).ok);
    Grade g;
    preencher(g, {"nome|whatsapp", "Ana|5511900000001", "Bia|5511900000002", "Caio|5511900000003", "Duda|5511900000004"});
    // Column 1 holds the telephones. The list's own title, "whatsapp", equals the title of that
    // column, yet row 0 stays and is not among the 2 removed.
    const ResultadoExclusao r = exclusaoAvancada(g, 1, {arquivo}, progresso);
    QCOMPARE(r.eliminados, 2);
    QCOMPARE(textoLinhas(g), (QStringList{"nome|whatsapp", "Ana|5511900000001", "Caio|5511900000003"}));
    QCOMPARE(msg.textos(2), QStringList());
}

// LibreOffice's own .xlsx, .ods and .xls, made here from a text file, open
// cell for cell as that file (only where LibreOffice is installed).
void TstPlanilha::libreOfficeAbreIgual_data()
{
    // The format to convert to, how each column is imported, and the table that goes in and must
    // come out again.
    QTest::addColumn<QString>("formato");
    // How LibreOffice takes each column of the text in: 2 as text, 1 as it
    // guesses (the telephones then become number cells).
    QTest::addColumn<QString>("colunas");
    QTest::addColumn<QStringList>("linhas");
    const QStringList comTexto{"nome|whatsapp|cidade|obs", "Ana Luíza|5511987654321|São Paulo|x", "Bia|011 98765|Rio|y",
                               "Caio|5511900000003|Niterói|z"};
    // These telephones have no spaces or leading zeros, which a number cell could not hold; the
    // lone 0 checks that a zero is not taken for an empty cell.
    const QStringList comNumeros{"nome|whatsapp|cidade|obs", "Ana Luíza|5511987654321|São Paulo|x",
                                 "Bia|551198765|Rio|y", "Caio|55119000000031|Niterói|z", "Davi|0|Recife|w"};
    for (const char* f : {"xlsx", "ods", "xls"}) {
        // The import setting is a series of pairs, column and type: 1/2 means column 1 as text.
        // The two variants differ only in column 2, the telephones: 2/2 against 2/1.
        QTest::addRow("%s, texto", f) << f << "1/2/2/2/3/2/4/2" << comTexto;
        QTest::addRow("%s, números", f) << f << "1/2/2/1/3/2/4/2" << comNumeros;
    }
}

void TstPlanilha::libreOfficeAbreIgual()
{
    QFETCH(QString, formato);
    QFETCH(QString, colunas);
    QFETCH(QStringList, linhas);
    // Without LibreOffice on the PATH the test is reported as skipped, not as failed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (LibreOffice) not installed");
    FakeMensagens msg;
    FakeProgresso progresso;
    CLNegGrid n;
    Grade origem;
    preencher(origem, linhas);
    const QString texto = caminho("lo.csv");
    // Two data rows share each format and so the same output name. An old file left here would
    // hide a conversion that produced nothing.
    QFile::remove(caminho(QStringLiteral("lo.") + formato));
    QVERIFY(n.salvarComo(origem, texto, true));
    // ";" between fields, UTF-8, each column as the row says.
    QProcess p;
    p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1,") + colunas,
                      QStringLiteral("--convert-to"), formato, QStringLiteral("--outdir"), m_dir.path(), texto});
    // Up to two minutes, as the program may be slow to start; waitForFinished also returns false
    // if it could not be started at all.
    QVERIFY(p.waitForFinished(120000));
    const QString planilha = caminho(QStringLiteral("lo.") + formato);
    // LibreOffice may end normally without having written a file, so its existence is what counts,
    // and the program's error output explains a failure.
    QVERIFY2(QFile::exists(planilha), p.readAllStandardError().constData());
    Grade g;
    n.zerarGrid(g);
    QVERIFY(n.abrirCSVTurbo(g, planilha, QString()));
    QCOMPARE(textoLinhas(g), textoLinhas(origem));
    QCOMPARE(msg.textos(), QStringList());
}

QTEST_MAIN(TstPlanilha)
#include "tst_planilha.moc"
