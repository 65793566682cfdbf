#pragma once

// Shared by the workbook fuzz targets: builds a workbook from the fuzzer's
// bytes and checks what any reading of it must hold.
#include "fuzz/comum.h"

#include "table/planilha.h"

#include <QList>
#include <QPair>

#include <zip.h>

namespace fuzz {

// A ZIP file of the given parts, stored without compression so the
// fuzzer's bytes reach the XML reader as they are.
inline QString gravarZip(const QString& nome, const QList<QPair<QByteArray, QByteArray>>& partes)
{
    const QString caminho = pasta() + u'/' + nome;
    int codigo = 0;
    zip_t* z = zip_open(caminho.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    FUZZ_EXIGIR(z != nullptr);
    for (const auto& [n, d] : partes) {
        zip_source_t* fonte = zip_source_buffer(z, d.constData(), zip_uint64_t(d.size()), 0);
        const zip_int64_t i = zip_file_add(z, n.constData(), fonte, ZIP_FL_OVERWRITE);
        FUZZ_EXIGIR(i >= 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    FUZZ_EXIGIR(zip_close(z) == 0);
    return caminho;
}

// The input cut at NUL bytes into at most n pieces.
inline QList<QByteArray> pedacos(const uint8_t* dados, size_t tamanho, int n)
{
    QList<QByteArray> r = QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)).split('\0');
    while (r.size() > n) {
        r[n - 1] += '\0' + r.takeLast();
    }
    while (r.size() < n)
        r.append(QByteArray());
    return r;
}

// Opens and reads every sheet under small limits: either every row keeps
// within them, or the reading fails with a one-line message.
inline void lerPlanilha(const QString& arquivo)
{
    LimitesPlanilha limites;
    limites.descompactado = qint64(64) << 20;
    limites.colunas = 2000;
    limites.linhas = 100000;
    limites.bytesCelula = 64 << 10;
    limites.celulas = 1000000;
    limites.compartilhadas = 100000;
    QString erro;
    std::unique_ptr<LeitorPlanilha> leitor = abrirLeitorPlanilha(arquivo, &erro, limites);
    if (!leitor) {
        FUZZ_EXIGIR(!erro.isEmpty() && !erro.contains(u'\n'), "%s\n", qPrintable(erro));
        return;
    }
    for (int k = 0; k < int(leitor->folhas().size()); ++k) {
        qint64 linhas = 0;
        qint64 preenchidas = 0;
        const bool ok = leitor->lerFolha(k, [&](const std::vector<std::string_view>& celulas) {
            FUZZ_EXIGIR(int(celulas.size()) <= limites.colunas);
            for (std::string_view c : celulas) {
                FUZZ_EXIGIR(qint64(c.size()) <= limites.bytesCelula);
                FUZZ_EXIGIR(c.find('\n') == std::string::npos && c.find('\r') == std::string::npos);
            }
            ++linhas;
            preenchidas += qint64(celulas.size());
            FUZZ_EXIGIR(linhas <= limites.linhas);
            FUZZ_EXIGIR(preenchidas <= limites.celulas);
            return true;
        });
        if (!ok) {
            FUZZ_EXIGIR(!leitor->erro().isEmpty() && !leitor->erro().contains(u'\n'), "%s\n",
                        qPrintable(leitor->erro()));
            return;
        }
    }
}

// An input that is a ZIP file itself is read as the whole document (saved
// as nome); true when it was.
inline bool lerSeForZip(const uint8_t* dados, size_t tamanho, const QString& nome)
{
    if (tamanho < 2 || dados[0] != 'P' || dados[1] != 'K')
        return false;
    lerPlanilha(gravar(nome, QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho))));
    return true;
}

} // namespace fuzz
