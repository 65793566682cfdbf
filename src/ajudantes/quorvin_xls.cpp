// quorvin-xls: reads an .xls workbook with libfreexl in a process of its
// own, so a hostile file that trips the library (it reads out of bounds on
// some broken compound files) ends this process and never the program.
//
//   quorvin-xls --folhas ARQUIVO     one line per sheet: name TAB rows
//   quorvin-xls --folha ARQUIVO K    sheet K's rows: cells TAB-separated
//
// Cells come out as a person sees them (table/planilhaformato.h), without
// tabs or line breaks. Exit codes: 0 done, 2 broken file, 3 password,
// 4 an Office file without a workbook, 1 wrong use.
#include "table/planilhaformato.h"

#include <freexl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string textoCelula(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return std::to_string(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return textoNumero(v.value.double_value, FormatoNumero(), false);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        std::string s = v.value.text_value ? v.value.text_value : "";
        limparCelula(s);
        return s;
    }
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return v.value.text_value ? textoDataIso(v.value.text_value) : std::string();
    case FREEXL_CELL_TIME:
        return v.value.text_value ? std::string(v.value.text_value) : std::string();
    default:
        return {};
    }
}

void escreverNome(const char* nome)
{
    std::string s = nome ? nome : "";
    limparCelula(s);
    std::fwrite(s.data(), 1, s.size(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const bool listar = argc == 3 && std::strcmp(argv[1], "--folhas") == 0;
    const bool ler = argc == 4 && std::strcmp(argv[1], "--folha") == 0;
    if (!listar && !ler)
        return 1;
    const void* xls = nullptr;
    const int r = freexl_open(argv[2], &xls);
    if (r != FREEXL_OK)
        return r == FREEXL_BIFF_WORKBOOK_NOT_FOUND ? 4 : 2;
    unsigned int info = 0;
    if (freexl_get_info(xls, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return 3;
    unsigned int folhas = 0;
    if (freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &folhas) != FREEXL_OK)
        return 2;
    if (listar) {
        for (unsigned int k = 0; k < folhas && k < 65535; ++k) {
            const char* nome = nullptr;
            unsigned int linhas = 0;
            unsigned short colunas = 0;
            if (freexl_get_worksheet_name(xls, (unsigned short)k, &nome) != FREEXL_OK
                || freexl_select_active_worksheet(xls, (unsigned short)k) != FREEXL_OK
                || freexl_worksheet_dimensions(xls, &linhas, &colunas) != FREEXL_OK)
                return 2;
            escreverNome(nome);
            std::printf("\t%u\n", linhas);
        }
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    const unsigned long k = std::strtoul(argv[3], nullptr, 10);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    if (k >= folhas || freexl_select_active_worksheet(xls, (unsigned short)k) != FREEXL_OK
        || freexl_worksheet_dimensions(xls, &linhas, &colunas) != FREEXL_OK)
        return 2;
    std::string linha;
    for (unsigned int r = 0; r < linhas; ++r) {
        linha.clear();
        size_t usado = 0;
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls, r, c, &v) != FREEXL_OK)
                return 2;
            const std::string s = textoCelula(v);
            if (c > 0)
                linha.push_back('\t');
            linha += s;
            if (!s.empty())
                usado = linha.size();
        }
        linha.resize(usado); // trailing empty cells left out
        linha.push_back('\n');
        if (std::fwrite(linha.data(), 1, linha.size(), stdout) != linha.size())
            return 2;
    }
    freexl_close(xls);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
