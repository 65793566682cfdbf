#include "table/clnegoffice.h"

#include "base/progresso.h"
#include "platform/arquivoanonimo.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr int kPasso = 100;

bool hexadecimal(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_xHHHH_" at i: the workbook's own escape for one UTF-16 unit.
bool pareceEscape(std::string_view v, size_t i)
{
    return i + 7 <= v.size() && v[i] == '_' && v[i + 1] == 'x' && hexadecimal(v[i + 2]) && hexadecimal(v[i + 3])
        && hexadecimal(v[i + 4]) && hexadecimal(v[i + 5]) && v[i + 6] == '_';
}

// The cell's text as the workbook takes it: a NUL-terminated UTF-8 copy in
// which every line break (CR LF, CR or LF) is one blank, a text shaped like
// the workbook's escape keeps its underscore escaped ("_x005F_", or Excel
// shows "_x0041_" as "A"), and U+FFFE and U+FFFF, which XML does not allow,
// are escaped too (control characters the library escapes itself). The text
// is cut where it would pass kCaracteresCelula UTF-16 units, Excel's count,
// without splitting a pair, or where the library's own count of what it is
// handed would pass the same number. Returns the units kept; *cortada tells
// whether the text was cut.
int prepararCelula(std::string_view v, std::string& out, bool* cortada)
{
    out.clear();
    *cortada = false;
    int unidades = 0;
    int entregues = 0;
    for (size_t i = 0; i < v.size();) {
        const auto c = static_cast<unsigned char>(v[i]);
        size_t tamanho = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        tamanho = std::min(tamanho, v.size() - i);
        const int u = tamanho == 4 ? 2 : 1;
        size_t lidos = tamanho;
        std::string_view peca = v.substr(i, tamanho);
        int custo = 1;
        if (c == '\r' || c == '\n') {
            peca = " ";
            if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n')
                lidos = 2;
        } else if (c == '_' && pareceEscape(v, i)) {
            peca = "_x005F_";
            custo = 7;
        } else if (tamanho == 3 && c == 0xEF && static_cast<unsigned char>(v[i + 1]) == 0xBF
                   && static_cast<unsigned char>(v[i + 2]) >= 0xBE) {
            peca = static_cast<unsigned char>(v[i + 2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
            custo = 7;
        }
        if (unidades + u > CLNegOffice::kCaracteresCelula || entregues + custo > CLNegOffice::kCaracteresCelula) {
            *cortada = true;
            break;
        }
        unidades += u;
        entregues += custo;
        out.append(peca);
        i += lidos;
    }
    return unidades;
}

QString textoErro(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

// Excel's width unit is about one digit of the default font; bold titles
// are a little wider.
double larguraColuna(int caracteres) { return std::clamp(caracteres * 1.1 + 2.0, 8.43, 100.0); }

} // namespace

CLNegOffice::Resultado CLNegOffice::exportGridToExcel(const Grade& grid, const QString& arquivo,
                                                      Progresso& progresso, int linhasPorPlanilha) const
{
    Resultado res;
    const int colunas = grid.colCount();
    const int linhas = grid.rowCount();
    if (colunas > kColunasPlanilha) {
        res.erro = QStringLiteral("a tabela tem %1 colunas, e uma planilha comporta no máximo %2")
                       .arg(colunas)
                       .arg(kColunasPlanilha);
        return res;
    }
    const int dadosPorPlanilha = std::max(1, std::min(linhasPorPlanilha, kLinhasPlanilha) - 1);

    // The workbook is assembled beside the target under a name of its own
    // and renamed over it only when complete: a cancel or a failure never
    // leaves half a file, nor touches an old one.
    const QFileInfo alvo(arquivo);
    if (alvo.isDir() || (alvo.exists() && !(alvo.permissions() & QFileDevice::WriteOwner))) {
        res.erro = QStringLiteral("o arquivo está protegido contra gravação");
        return res;
    }
    // Written nameless and renamed over the target when complete: a crash
    // leaves neither half a file nor a temporary in the user's folder.
    ArquivoAnonimo::limparSobras(alvo.absoluteFilePath());
    ArquivoAnonimo temporario(alvo.absoluteFilePath());
    if (!temporario.aberto()) {
        res.erro = QStringLiteral("a planilha não pôde ser criada na pasta %1").arg(alvo.absolutePath());
        return res;
    }
    const QByteArray nomeTemporario = temporario.caminhoEscrita();

    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    // The zip's 4 GB limit is a worry only for tables of that order.
    opcoes.use_zip64 = grid.bytesArmazenados() > (size_t(1) << 30) ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* livro = workbook_new_opt(nomeTemporario.constData(), &opcoes);
    if (!livro) {
        res.erro = QStringLiteral("sem memória para criar a planilha");
        return res;
    }

    lxw_format* titulo = workbook_add_format(livro);
    format_set_bold(titulo);
    format_set_bg_color(titulo, 0xF4F4F4);
    format_set_border(titulo, LXW_BORDER_THIN);
    format_set_num_format(titulo, "@");
    lxw_format* celula = workbook_add_format(livro);
    format_set_border(celula, LXW_BORDER_THIN);
    // Text format: what the user later types over a phone number stays text.
    format_set_num_format(celula, "@");

    // One step more than the rows take: the bar is full while the file is
    // compressed.
    progresso.setProgress(QStringLiteral("Exportando para o Excel..."), linhas / kPasso + 1,
                          QStringLiteral("Total de linhas: ") + QString::number(linhas));

    std::vector<std::string_view> campos;
    std::vector<std::string_view> titulos;
    grid.camposUtf8(0, titulos);
    titulos.resize(size_t(colunas));
    std::string texto;
    std::vector<int> caracteres;
    lxw_worksheet* planilha = nullptr;
    lxw_row_t linhaPlanilha = 0;
    lxw_error erro = LXW_NO_ERROR;

    auto escreverLinha = [&](const std::vector<std::string_view>& valores, lxw_format* formato) {
        for (int c = 0; c < colunas && erro == LXW_NO_ERROR; ++c) {
            const std::string_view v = c < int(valores.size()) ? valores[size_t(c)] : std::string_view();
            const auto col = static_cast<lxw_col_t>(c);
            if (v.empty()) {
                erro = worksheet_write_blank(planilha, linhaPlanilha, col, formato);
                continue;
            }
            bool cortada = false;
            const int n = prepararCelula(v, texto, &cortada);
            res.celulasCortadas += cortada ? 1 : 0;
            caracteres[size_t(c)] = std::max(caracteres[size_t(c)], n);
            erro = worksheet_write_string(planilha, linhaPlanilha, col, texto.c_str(), formato);
        }
        ++linhaPlanilha;
    };
    auto fecharPlanilha = [&] {
        for (int c = 0; c < colunas && erro == LXW_NO_ERROR; ++c)
            erro = worksheet_set_column(planilha, lxw_col_t(c), lxw_col_t(c), larguraColuna(caracteres[size_t(c)]),
                                        nullptr);
    };
    auto abrirPlanilha = [&] {
        if (planilha)
            fecharPlanilha();
        ++res.planilhas;
        const QByteArray nome = QStringLiteral("Planilha%1").arg(res.planilhas).toUtf8();
        planilha = workbook_add_worksheet(livro, nome.constData());
        if (!planilha) {
            erro = LXW_ERROR_MEMORY_MALLOC_FAILED;
            return;
        }
        linhaPlanilha = 0;
        caracteres.assign(size_t(colunas), 0);
        escreverLinha(titulos, titulo);
    };

    abrirPlanilha();
    int escritasNaPlanilha = 0;
    for (int r = 1; r < linhas && erro == LXW_NO_ERROR; ++r) {
        if (r % kPasso == 0) {
            progresso.stepProgress(QString(), QStringLiteral("Processadas: ") + QString::number(r));
            if (progresso.cancelou()) {
                res.cancelado = true;
                break;
            }
        }
        if (escritasNaPlanilha == dadosPorPlanilha) {
            abrirPlanilha();
            escritasNaPlanilha = 0;
        }
        grid.preCarregar(r + 32);
        grid.camposUtf8(r, campos);
        escreverLinha(campos, celula);
        ++escritasNaPlanilha;
    }
    if (res.cancelado || erro != LXW_NO_ERROR) {
        // Freed without closing: nothing is written to disk.
        lxw_workbook_free(livro);
        if (!res.cancelado)
            res.erro = textoErro(erro);
        return res;
    }
    fecharPlanilha();
    progresso.setLegenda(2, QStringLiteral("Processadas: ") + QString::number(linhas - 1));
    progresso.setOperacao(QStringLiteral("Gravando a planilha..."));
    if (erro != LXW_NO_ERROR) {
        lxw_workbook_free(livro);
        res.erro = textoErro(erro);
        return res;
    }
    // Assembling and compressing the parts is most of the work for a big
    // table (7 of 10 s for a million rows): it runs on a worker thread, which
    // touches only the workbook, while the progress keeps the window alive.
    // It cannot stop half-way; a cancel pressed meanwhile discards the file.
    std::future<lxw_error> fechamento = std::async(std::launch::async, [livro] { return workbook_close(livro); });
    while (fechamento.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        progresso.stepProgress(QString(), QString(), QStringLiteral("Compactando o arquivo..."));
    erro = fechamento.get();
    if (erro == LXW_NO_ERROR && progresso.cancelou()) {
        res.cancelado = true;
        return res;
    }
    if (erro != LXW_NO_ERROR) {
        res.erro = textoErro(erro);
        return res;
    }

    const bool existia = alvo.exists();
    const QFileDevice::Permissions permissoes = existia ? alvo.permissions() : QFileDevice::Permissions();
    if (!temporario.substituir(&res.erro))
        return res;
    if (existia)
        QFile::setPermissions(alvo.absoluteFilePath(), permissoes);
    res.ok = true;
    return res;
}
