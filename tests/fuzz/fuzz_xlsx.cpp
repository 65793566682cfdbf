// The .xlsx reader on a workbook whose sheet, shared strings and styles
// come from the fuzzer (cut at NUL bytes); an input that is a ZIP file
// itself is read as the whole workbook.
#include "fuzz/planilhafuzz.h"

namespace {

// The Types element is empty, so the package declares no content type for its parts; the
// relationship parts below are what tie them together.
const QByteArray kTipos = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
// The package's entry point: its target has to match the "xl/workbook.xml" entry name used when
// the ZIP is built.
const QByteArray kRaiz =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
// date1904="1" selects the 1904 date system, where serial 0 is 1904-01-01. Each sheet's r:id is
// looked up in kRelacoes, not in kRaiz, which has an rId1 of its own.
const QByteArray kLivro =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr date1904=\"1\"/><sheets>"
    "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"B\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
// Targets are relative to xl/, the workbook's folder, unless they start with a slash. The two
// sheets use different forms on purpose of coverage: "worksheets/sheet1.xml" is relative, while
// "/xl/worksheets/../worksheets/sheet2.xml" is absolute and must be normalised to reach the entry
// xl/worksheets/sheet2.xml.
const QByteArray kRelacoes =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"/xl/worksheets/../worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Has to come before the first input: fuzz::gravar() and fuzz::pasta() dereference the folder
    // created here.
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (fuzz::lerSeForZip(dados, tamanho, QStringLiteral("entrada.xlsx")))
        return 0;
    // The pieces are, in order, sheet1, shared strings, styles and sheet2. All four are indexed
    // below without a size check, so the list must hold four entries even when the input has fewer
    // NULs.
    const QList<QByteArray> p = fuzz::pedacos(dados, tamanho, 4);
    fuzz::lerPlanilha(fuzz::gravarZip(QStringLiteral("montada.xlsx"),
                                      {{"[Content_Types].xml", kTipos},
                                       {"_rels/.rels", kRaiz},
                                       {"xl/workbook.xml", kLivro},
                                       {"xl/_rels/workbook.xml.rels", kRelacoes},
                                       {"xl/worksheets/sheet1.xml", p[0]},
                                       {"xl/worksheets/sheet2.xml", p[3]},
                                       {"xl/sharedStrings.xml", p[1]},
                                       {"xl/styles.xml", p[2]}}));
    return 0;
}
