#include "gui/whatsapp/ferramentasgerenciador.h"

#include "base/mensagens.h"
#include "base/progresso.h"
#include "gui/table/gradetabela.h"
#include "gui/table/resultadofiltro.h"
#include "gui/table/tfrmedicaomassa.h"
#include "gui/table/tfrmexport.h"
#include "gui/table/tfrmfiltro.h"
#include "gui/table/tfrmfundircolunas.h"
#include "gui/table/tfrmlistaexclusao.h"
#include "gui/table/tfrmlocate.h"
#include "gui/whatsapp/tfrmwhatsbasic.h"
#include "table/funcoesutil.h"
#include "table/utilcolunas.h"
#include "whatsapp/telefones.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

void marcarEditou(TfrmWhatsBasic& g)
{
    g.gEditou = true;
    g.showStatus();
}

struct AcaoPendente {
    QString nome;
    std::function<void()> acao;
};
std::vector<AcaoPendente>& pendentes()
{
    static std::vector<AcaoPendente> p;
    return p;
}

QLabel* secao(const QString& texto)
{
    auto* l = new QLabel(texto);
    l->setStyleSheet(QStringLiteral("background:#25a244; color:white; font-weight:bold; padding:6px 8px;"));
    return l;
}

// The button only: its action is lent through definirAcao once it is in
// the panel, so every press is one undo step of the table.
QPushButton* botao(TfrmWhatsBasic& g, const char* nome, const QString& texto, const QString& dica,
                   void (*acao)(TfrmWhatsBasic&))
{
    auto* b = new QPushButton(texto);
    b->setObjectName(QLatin1String(nome));
    if (!dica.isEmpty()) {
        b->setToolTip(dica);
        b->setStatusTip(dica);
    }
    pendentes().push_back({QLatin1String(nome), [&g, acao] { acao(g); }});
    return b;
}

} // namespace

void montarFerramentasGerenciador(TfrmWhatsBasic& g)
{
    QVBoxLayout* painel = g.layoutFerramentas();
    // Above the number tools: the finder and the general functions.
    int topo = 0;
    painel->insertWidget(topo++, botao(g, "btnEncontrarFuncoes", QStringLiteral("&Encontrar funções"),
                                       QStringLiteral("Acesse funções e utilitários extras usando esta opção"),
                                       encontrarFuncoes));
    painel->insertWidget(topo++, secao(QStringLiteral("Funções gerais")));
    painel->insertWidget(topo++, botao(g, "btnSelecionarTudo", QStringLiteral("Selecionar tudo"), QString(),
                                       [](TfrmWhatsBasic& w) { w.gNegGrid.selecionarTudo(w.gridDados); }));
    painel->insertWidget(topo++, botao(g, "btnColar", QStringLiteral("Colar (CTRL + V)"), QString(), [](TfrmWhatsBasic& w) {
        w.gNegGrid.executarColar(w.gridDados, QApplication::clipboard()->text());
        marcarEditou(w);
    }));
    painel->insertWidget(topo++, botao(g, "btnExcluirColuna", QStringLiteral("Excluir coluna"), QString(), excluirColuna));
    painel->insertWidget(topo++, botao(g, "btnCopiarColuna", QStringLiteral("Copiar coluna"),
                                       QStringLiteral("Copia para a memória os dados de uma coluna"), copiarColuna));
    painel->insertWidget(topo++, botao(g, "btnAjustarLargura", QStringLiteral("Ajustar largura"),
                                       QStringLiteral("Ajusta automaticamente a largura de todas as colunas"),
                                       [](TfrmWhatsBasic& w) { w.gNegGrid.AutoSizeGrid(w.gridDados); }));
    // Below them, before the closing stretch: the utilities.
    int fim = painel->count() - 1;
    painel->insertWidget(fim++, secao(QStringLiteral("Utilitários")));
    painel->insertWidget(fim++, botao(g, "btnEdicaoMassa", QStringLiteral("Edição em massa..."), QString(), edicaoEmMassa));
    painel->insertWidget(fim++, botao(g, "btnFundirColunas", QStringLiteral("Fundir colunas..."),
                                      QStringLiteral("Pega o conteúdo de uma coluna e copia para uma outra coluna selecionada"),
                                      fundirColunas));
    painel->insertWidget(fim++, botao(g, "btnListaExclusao", QStringLiteral("Definir lista de exclusão..."),
                                      QStringLiteral("Elimine desta lista atual os números de Whatsapp que estiverem "
                                                     "dentro de um ou mais arquivos que você selecionar"),
                                      listaExclusao));
    painel->insertWidget(fim++, botao(g, "btnTrocarPosicao", QStringLiteral("Trocar posição"),
                                      QStringLiteral("Selecione dados em duas colunas vizinhas. Esse utilitário vai "
                                                     "trocar a posição dos dados selecionados de uma coluna pelos da outra"),
                                      trocarPosicao));
    painel->insertWidget(fim++, botao(g, "btnDuplicarColuna", QStringLiteral("Duplicar uma coluna..."),
                                      QStringLiteral("Selecione uma coluna para criar uma cópia dela"), duplicarColuna));
    for (const AcaoPendente& p : pendentes())
        g.definirAcao(p.nome, p.acao);
    pendentes().clear();
    g.definirAcao(QStringLiteral("btnFiltrar"), [&g] { filtrar(g); });
}

void registrarUtilitariosExportacao()
{
    // The export window's "Utilitários": the mass edit on its own copy.
    TfrmExport::registrarUtilitarios([](TfrmExport& exportacao, int coluna) {
        auto* janela = new TfrmEdicaoMassa(&exportacao);
        janela->gGrid = &exportacao.gridDados;
        janela->povoaColunas();
        if (coluna >= 0 && coluna < janela->cmbColuna->count())
            janela->cmbColuna->setCurrentIndex(coluna);
        janela->show();
    });
}

void encontrarFuncoes(TfrmWhatsBasic& g)
{
    TfrmLocate janela(&g);
    QString aviso;
    carregarFuncoes(janela.gradeDados, &aviso);
    if (!aviso.isEmpty())
        msgAviso(aviso);
    CLNegGrid& neg = janela.gNegGrid;
    neg.AutoSizeGrid(janela.gradeDados);
    janela.cmbCampo->addItems(janela.gradeDados.linha(0));
    janela.cmbCampo->setCurrentIndex(janela.cmbCampo->count() > 1 ? 1 : 0);
    for (const QString& categoria : neg.colunaGetDistinctValues(janela.gradeDados, 0).split(QStringLiteral("\r\n")))
        if (!categoria.isEmpty())
            janela.lstCategorias->addItem(categoria);
    if (janela.exec() != QDialog::Accepted)
        return;
    QString dados;
    if (janela.filtroVisivel()) {
        dados = neg.linhaGetValues(janela.gradeFiltro, janela.gradeFiltro.row());
    } else {
        // The function used goes to the top of the saved list.
        neg.linhaMover(janela.gradeDados, janela.gradeDados.row(), 1);
        QApplication::processEvents();
        neg.salvarComo(janela.gradeDados, arquivoFuncoes(), true);
        dados = neg.linhaGetValues(janela.gradeDados, 1);
    }
    execFuncion(g, dados);
}

void execFuncion(TfrmWhatsBasic& g, const QString& dadosFuncao)
{
    Grade& grid = g.gridDados;
    CLNegGrid& neg = g.gNegGrid;
    auto numeros = [&](void (*ferramenta)(Grade&, CLNegGrid&)) {
        ferramenta(grid, neg);
        marcarEditou(g);
    };
    switch (funcaoDosDados(dadosFuncao)) {
    case FuncaoUtil::SelecionarTudo:
        neg.selecionarTudo(grid);
        break;
    case FuncaoUtil::Colar:
        neg.executarColar(grid, QApplication::clipboard()->text());
        marcarEditou(g);
        break;
    case FuncaoUtil::ExcluirColuna:
        excluirColuna(g);
        break;
    case FuncaoUtil::CopiarColuna:
        copiarColuna(g);
        break;
    case FuncaoUtil::AjustarLargura:
        neg.AutoSizeGrid(grid);
        break;
    case FuncaoUtil::DeixarSoNumeros:
        numeros(deixarSoNumeros);
        break;
    case FuncaoUtil::FormatarNumeros:
        numeros(formatarNumero);
        break;
    case FuncaoUtil::MascaraPersonalizada:
        numeros(mascaraPersonalizada);
        break;
    case FuncaoUtil::AdicionarCodigo55:
        numeros(adicionarCodigo55);
        break;
    case FuncaoUtil::AdicionarCodPais:
        numeros(adicionarCodPais);
        break;
    case FuncaoUtil::AdicionarDigito9:
        numeros(adicionarDigito9);
        break;
    case FuncaoUtil::EdicaoEmMassa:
        edicaoEmMassa(g);
        break;
    case FuncaoUtil::FundirColunas:
        fundirColunas(g);
        break;
    case FuncaoUtil::ListaExclusao:
        listaExclusao(g);
        break;
    case FuncaoUtil::TrocarPosicao:
        trocarPosicao(g);
        break;
    case FuncaoUtil::EliminarRepetidos:
        edicaoMassaEliminarRepetidos(g);
        break;
    case FuncaoUtil::DuplicarColuna:
        duplicarColuna(g);
        break;
    case FuncaoUtil::Nenhuma:
        break;
    }
}

void excluirColuna(TfrmWhatsBasic& g)
{
    const int c = g.gNegGrid.colunaSelecionar(g.gridDados, QStringLiteral("Coluna a ser excluída:"), g.gridDados.col());
    if (c >= 0)
        g.gNegGrid.colunaExcluir(g.gridDados, c);
    marcarEditou(g);
}

void copiarColuna(TfrmWhatsBasic& g)
{
    const int c = g.gNegGrid.colunaSelecionar(g.gridDados, QStringLiteral("Copiar coluna:"), g.gridDados.col());
    if (c < 0)
        return;
    QApplication::clipboard()->setText(g.gridDados.textoColuna(c));
    msgInfo(QStringLiteral("Os dados da coluna foram copiados para a área de transferência. Use CTRL + V para colar "
                           "em qualquer editor de texto"));
}

void duplicarColuna(TfrmWhatsBasic& g)
{
    const int c = g.gNegGrid.colunaSelecionar(g.gridDados, QStringLiteral("Coluna a ser duplicada:"), g.gridDados.col());
    if (c >= 0)
        ::duplicarColuna(g.gridDados, c, frmProgress());
    marcarEditou(g);
}

namespace {

TfrmEdicaoMassa* abrirEdicaoMassa(TfrmWhatsBasic& g)
{
    auto* janela = new TfrmEdicaoMassa(&g);
    janela->gGrid = &g.gridDados;
    janela->gExecutar = [&g](const QString& nome, const std::function<void()>& acao) { g.alterarTabela(nome, acao); };
    janela->povoaColunas();
    QObject::connect(janela, &TfrmEdicaoMassa::alterou, &g, [&g] { marcarEditou(g); });
    janela->show();
    return janela;
}

} // namespace

void edicaoEmMassa(TfrmWhatsBasic& g) { abrirEdicaoMassa(g); }

void edicaoMassaEliminarRepetidos(TfrmWhatsBasic& g)
{
    g.gridDados.setVisivel(false);
    QApplication::processEvents();
    const int c = g.gNegGrid.colunaSelecionar(g.gridDados, QStringLiteral("Coluna base para exclusão de repetidos:"),
                                              g.gridDados.col());
    if (c >= 0) {
        TfrmEdicaoMassa* janela = abrirEdicaoMassa(g);
        QApplication::processEvents();
        janela->cmbColuna->setCurrentIndex(c);
        janela->eliminarRepetidos();
    }
    g.gridDados.setVisivel(true);
}

void fundirColunas(TfrmWhatsBasic& g)
{
    auto* janela = new TfrmFundirColunas(&g);
    janela->gGrid = &g.gridDados;
    janela->gExecutar = [&g](const QString& nome, const std::function<void()>& acao) { g.alterarTabela(nome, acao); };
    janela->povoaColunas();
    QObject::connect(janela, &TfrmFundirColunas::alterou, &g, [&g] { marcarEditou(g); });
    janela->show();
}

void listaExclusao(TfrmWhatsBasic& g)
{
    TfrmListaExclusao janela(&g);
    janela.gGrid = &g.gridDados;
    janela.povoaColunas();
    janela.exec();
    if (janela.alterou())
        marcarEditou(g);
}

void trocarPosicao(TfrmWhatsBasic& g)
{
    switch (::trocarPosicao(g.gridDados, frmProgress())) {
    case ResultadoTroca::SelecaoInvalida:
        msgErro(QStringLiteral("É necessário selecionar dados de apenas duas colunas (que precisam estar uma do lado da "
                               "outra). Se for preciso, mova as colunas inteiras para posicionar corretamente os dados "
                               "e poder fazer a seleção"));
        return;
    case ResultadoTroca::Interrompido:
        msgInfo(QStringLiteral("Processamento interrompido"));
        break;
    case ResultadoTroca::Concluido:
        break;
    }
    marcarEditou(g);
}

void filtrar(TfrmWhatsBasic& g)
{
    TfrmFiltro* janela = frmFiltro();
    janela->gGrid = &g.gridDados;
    janela->povoaColunas();
    if (janela->exec() == QDialog::Accepted) {
        const ResultadoFiltro r = janela->executarFiltro();
        if (r.situacao == ResultadoFiltro::Situacao::Concluido)
            exibirResultadoFiltro(g.gridDados, r.linhas);
    }
    janela->hide();
    janela->gGrid = nullptr;
}
