#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Workbooks read as lists: .xlsx (Office Open XML), .ods (OpenDocument) and
// .xls (the old binary Excel format). The content decides the format, not
// the name. Every cell comes out as the text a person sees in the
// spreadsheet program, as UTF-8.

enum class TipoPlanilha { Nenhuma, Xlsx, Ods, Xls };

// Looks at the file's content: a ZIP archive holding a workbook part, or an
// OLE compound file. Nenhuma for anything else (text included).
TipoPlanilha tipoPlanilha(const QString& caminho);

struct FolhaPlanilha {
    QString nome;
    // Rows up to the last one with something in it (titles included), as
    // far as known: the file's own dimension, or a count made while opening;
    // -1 when not known yet.
    qint64 linhas = -1;
    // Cells the first row holds, empty ones at its end included where the
    // file writes them (a list's untitled last column); known once the
    // sheet was read.
    int larguraTitulos = 0;
};

// The guards against hostile or broken files. A workbook past any of them
// is refused whole with a message saying which.
struct LimitesPlanilha {
    // Everything unpacked from the archive while reading, all parts
    // together (a zip bomb stops here).
    qint64 descompactado = qint64(2) << 30;
    int colunas = 16384;       // Excel's widest sheet
    qint64 linhas = 1048576;   // Excel's longest sheet
    qint64 bytesCelula = 1 << 20;
    // Cells with something in them, per sheet: a row or a cell an .ods
    // repeats a million times is a few bytes in the file and gigabytes in
    // the table.
    qint64 celulas = 100000000;
    // Texts of an .xlsx's shared string table.
    qint64 compartilhadas = 20000000;
};

// The message of a sheet past LimitesPlanilha::celulas.
QString mensagemCelulasDemais(const QString& arquivo, const QString& folha, qint64 limite);

class LeitorPlanilha {
public:
    virtual ~LeitorPlanilha() = default;

    // The worksheets in the workbook's order (hidden ones left out).
    const std::vector<FolhaPlanilha>& folhas() const { return m_folhas; }
    // Counts the rows of the sheets whose count is not known. False on a
    // broken file (erro()) or when parar was raised.
    bool contarLinhas(const std::atomic<bool>* parar = nullptr);

    // One row of cells (valid during the call): trailing empty cells are left out; blank rows
    // between rows with data come as empty rows, blank rows after the last
    // one do not come at all. Returning false stops the reading.
    using Linha = std::function<bool(const std::vector<std::string_view>& celulas)>;
    // Reads sheet indice from its first row. False when the file is broken
    // or a limit was passed (erro() says which); a stop asked by the row
    // callback is not a failure. Sheets may be read from several threads
    // at once, each call on its own.
    virtual bool lerFolha(int indice, const Linha& linha) = 0;

    QString erro() const { return m_erro; }

protected:
    // Sheets read on several threads may fail at once: the first says why.
    bool falhar(const QString& texto)
    {
        const std::lock_guard<std::mutex> trava(m_travaErro);
        if (m_erro.isEmpty())
            m_erro = texto;
        return false;
    }
    std::vector<FolhaPlanilha> m_folhas;
    LimitesPlanilha m_limites;
    QString m_nomeArquivo; // for the messages
    QString m_erro;
    std::mutex m_travaErro;
    friend std::unique_ptr<LeitorPlanilha> abrirLeitorPlanilha(const QString&, QString*, const LimitesPlanilha&);
};

// Opens a workbook and lists its sheets. Null with *erro (one line, in
// Portuguese) when the file is not a workbook that can be read: encrypted,
// broken, or past a limit.
std::unique_ptr<LeitorPlanilha> abrirLeitorPlanilha(const QString& caminho, QString* erro,
                                                    const LimitesPlanilha& limites = LimitesPlanilha());

// The readers behind abrirLeitorPlanilha.
std::unique_ptr<LeitorPlanilha> abrirXlsx(const QString& caminho, const LimitesPlanilha& limites, QString* erro);
std::unique_ptr<LeitorPlanilha> abrirOds(const QString& caminho, const LimitesPlanilha& limites, QString* erro);
std::unique_ptr<LeitorPlanilha> abrirXls(const QString& caminho, const LimitesPlanilha& limites, QString* erro);

// All non-empty sheets of a workbook as lines of text, cells separated by a
// tab: the exclusion list reads a workbook with this. False with *erro
// when it could not be read.
bool planilhaComoTexto(const QString& caminho, std::string& texto, QString* erro);
