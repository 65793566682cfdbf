#pragma once

#include "table/planilha.h"
#include "table/planilhaxml.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>

struct zip;
struct zip_file;

// The ZIP side of .xlsx and .ods: one archive handle per reading thread and
// the XML parts streamed from it in pieces into expat (planilhaxml.h, which
// refuses any DTD), under the workbook's budget of unpacked bytes.
class ZipPlanilha {
public:
    ZipPlanilha() = default;
    ~ZipPlanilha();
    ZipPlanilha(const ZipPlanilha&) = delete;
    ZipPlanilha& operator=(const ZipPlanilha&) = delete;

    // False with *erro when the archive cannot be read (truncated, not a ZIP).
    bool abrir(const QString& caminho, const QString& nomeArquivo, QString* erro);
    bool existe(const QString& parte) const;
    zip* arquivo() const { return m_zip; }
    QString nomeArquivo() const { return m_nomeArquivo; }

private:
    zip* m_zip = nullptr;
    QString m_nomeArquivo;
};

// Budget shared by every part read from one workbook, on any thread.
struct OrcamentoZip {
    explicit OrcamentoZip(qint64 bytes) : restante(bytes), limite(bytes) {}
    std::atomic<qint64> restante;
    const qint64 limite;
};

class ParteXml {
public:
    ParteXml(const ZipPlanilha& zip, OrcamentoZip& orcamento);
    ~ParteXml();
    ParteXml(const ParteXml&) = delete;
    ParteXml& operator=(const ParteXml&) = delete;

    // False with erro() when the part is missing, encrypted or cannot be read.
    bool abrir(const QString& parte);
    // Streams the part (after the bytes already taken out with lerBruto,
    // given as jaLido) through eventos. True at its end or when a handler
    // stopped without a failure; false with erro() otherwise.
    bool analisar(EventosXml& eventos, const QByteArray& jaLido = QByteArray());
    QString erro() const { return m_erro; }
    // The next piece of the part's bytes as they are, appended to destino,
    // for a caller that cuts the part itself; false at its end or on a
    // failure (erro() says which).
    bool lerBruto(QByteArray& destino);
    // Fraction of the part read so far, 0..1000, for progress where the
    // file states no row count.
    int permil() const;

private:
    qint64 lerPedaco(char* destino, qint64 n);
    const ZipPlanilha& m_zip;
    OrcamentoZip& m_orcamento;
    zip_file* m_entrada = nullptr;
    QString m_parte;
    QString m_erro;
    qint64 m_declarado = 0;
    qint64 m_lidos = 0;
    bool m_fim = false;
};

// Rows as parsed from a run of a sheet's XML: the number each row element
// gives (.xlsx, 0: none) or its repeat count (.ods), its cells up to the
// last non-empty one (texts one after the other in texto, cell k ending at
// fins[k]) and how many cells it writes at all.
struct PedacoLinhas {
    struct Linha {
        qint64 r = 0;
        size_t primeira = 0;
        size_t n = 0;
        qint64 presentes = 0;
    };
    std::string texto;
    std::vector<size_t> fins;
    std::vector<Linha> linhas;
    void limpar()
    {
        texto.clear();
        fins.clear();
        linhas.clear();
    }
};

// How lerEmPedacos ended: erro empty at the end of the rows or where emitir
// said stop; doPedaco when the failure is a run's (analisar's, or rows that
// never end) rather than the archive's.
struct FimPedacos {
    QString erro;
    bool doPedaco = false;
};

// The rest of a part's rows, from bruto on (it begins at a row start), cut
// into runs at row starts (corteLinhas with linha and fimDados) and parsed
// each on a thread of its own by analisar (a failure's message, empty when
// fine). The runs go to emitir in the file's order; false stops there.
// cortada is the message for rows that never end.
FimPedacos lerEmPedacos(ParteXml& p, QByteArray bruto, std::string_view linha, std::string_view fimDados, const QString& cortada,
                        const std::function<QString(const QByteArray&, PedacoLinhas&)>& analisar,
                        const std::function<bool(PedacoLinhas&)>& emitir);
