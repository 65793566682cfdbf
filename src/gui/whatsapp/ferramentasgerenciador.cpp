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
#include "table/listacontatos.h"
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

void marcarEditou(ListaContatos& l)
{
    l.gEditou = true;
    l.notificar();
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
QPushButton* botao(const char* nome, const QString& texto, const QString& dica, std::function<void()> acao)
{
    auto* b = new QPushButton(texto);
    b->setObjectName(QLatin1String(nome));
    if (!dica.isEmpty()) {
        b->setToolTip(dica);
        b->setStatusTip(dica);
    }
    pendentes().push_back({QLatin1String(nome), std::move(acao)});
    return b;
}

} // namespace

void montarFerramentasGerenciador(TfrmWhatsBasic& g)
{
    QVBoxLayout* painel = g.layoutFerramentas();
    // The tools work on the list; the window only lends the panel and its
    // buttons, and is the parent of the tools' own windows.
    ListaContatos* const l = &g.lista();
    QWidget* const dono = &g;
    auto so = [l](void (*f)(ListaContatos&)) { return [l, f] { f(*l); }; };
    auto comJanela = [l, dono](void (*f)(ListaContatos&, QWidget*)) { return [l, dono, f] { f(*l, dono); }; };
    // Above the number tools: the finder and the general functions.
    int topo = 0;
    painel->insertWidget(topo++, botao("btnEncontrarFuncoes", QStringLiteral("&Encontrar funções"),
                                       QStringLiteral("Acesse funções e utilitários extras usando esta opção"),
                                       comJanela(encontrarFuncoes)));
    painel->insertWidget(topo++, secao(QStringLiteral("Funções gerais")));
    painel->insertWidget(topo++, botao("btnSelecionarTudo", QStringLiteral("Selecionar tudo"), QString(),
                                       [l] { l->gNegGrid.selecionarTudo(l->gridDados); }));
    painel->insertWidget(topo++, botao("btnColar", QStringLiteral("Colar (CTRL + V)"), QString(), [l] {
        l->gNegGrid.executarColar(l->gridDados, QApplication::clipboard()->text());
        marcarEditou(*l);
    }));
    painel->insertWidget(topo++,
                         botao("btnExcluirColuna", QStringLiteral("Excluir coluna"), QString(), so(excluirColuna)));
    painel->insertWidget(topo++, botao("btnCopiarColuna", QStringLiteral("Copiar coluna"),
                                       QStringLiteral("Copia para a memória os dados de uma coluna"), so(copiarColuna)));
    painel->insertWidget(topo++, botao("btnAjustarLargura", QStringLiteral("Ajustar largura"),
                                       QStringLiteral("Ajusta automaticamente a largura de todas as colunas"),
                                       [l] { l->gNegGrid.AutoSizeGrid(l->gridDados); }));
    // Below them, before the closing stretch: the utilities.
    int fim = painel->count() - 1;
    painel->insertWidget(fim++, secao(QStringLiteral("Utilitários")));
    painel->insertWidget(fim++, botao("btnEdicaoMassa", QStringLiteral("Edição em massa..."), QString(),
                                      comJanela(edicaoEmMassa)));
    painel->insertWidget(fim++, botao("btnFundirColunas", QStringLiteral("Fundir colunas..."),
                                      QStringLiteral("Pega o conteúdo de uma coluna e copia para uma outra coluna selecionada"),
                                      comJanela(fundirColunas)));
    painel->insertWidget(fim++, botao("btnListaExclusao", QStringLiteral("Definir lista de exclusão..."),
                                      QStringLiteral("Elimine desta lista atual os números de Whatsapp que estiverem "
                                                     "dentro de um ou mais arquivos que você selecionar"),
                                      comJanela(listaExclusao)));
    painel->insertWidget(fim++, botao("btnTrocarPosicao", QStringLiteral("Trocar posição"),
                                      QStringLiteral("Selecione dados em duas colunas vizinhas. Esse utilitário vai "
                                                     "trocar a posição dos dados selecionados de uma coluna pelos da outra"),
                                      so(trocarPosicao)));
    painel->insertWidget(fim++, botao("btnDuplicarColuna", QStringLiteral("Duplicar uma coluna..."),
                                      QStringLiteral("Selecione uma coluna para criar uma cópia dela"), so(duplicarColuna)));
    for (const AcaoPendente& p : pendentes())
        g.definirAcao(p.nome, p.acao);
    pendentes().clear();
    g.definirAcao(QStringLiteral("btnFiltrar"), [l] { filtrar(*l); });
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

void encontrarFuncoes(ListaContatos& l, QWidget* dono)
{
    TfrmLocate janela(dono);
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
    execFuncion(l, dono, dados);
}

void execFuncion(ListaContatos& l, QWidget* dono, const QString& dadosFuncao)
{
    Grade& grid = l.gridDados;
    CLNegGrid& neg = l.gNegGrid;
    auto numeros = [&](void (*ferramenta)(Grade&, CLNegGrid&)) {
        ferramenta(grid, neg);
        marcarEditou(l);
    };
    switch (funcaoDosDados(dadosFuncao)) {
    case FuncaoUtil::SelecionarTudo:
        neg.selecionarTudo(grid);
        break;
    case FuncaoUtil::Colar:
        neg.executarColar(grid, QApplication::clipboard()->text());
        marcarEditou(l);
        break;
    case FuncaoUtil::ExcluirColuna:
        excluirColuna(l);
        break;
    case FuncaoUtil::CopiarColuna:
        copiarColuna(l);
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
        edicaoEmMassa(l, dono);
        break;
    case FuncaoUtil::FundirColunas:
        fundirColunas(l, dono);
        break;
    case FuncaoUtil::ListaExclusao:
        listaExclusao(l, dono);
        break;
    case FuncaoUtil::TrocarPosicao:
        trocarPosicao(l);
        break;
    case FuncaoUtil::EliminarRepetidos:
        edicaoMassaEliminarRepetidos(l, dono);
        break;
    case FuncaoUtil::DuplicarColuna:
        duplicarColuna(l);
        break;
    case FuncaoUtil::Nenhuma:
        break;
    }
}

void excluirColuna(ListaContatos& l)
{
    const int c = l.gNegGrid.colunaSelecionar(l.gridDados, QStringLiteral("Coluna a ser excluída:"), l.gridDados.col());
    if (c >= 0)
        l.gNegGrid.colunaExcluir(l.gridDados, c);
    marcarEditou(l);
}

void copiarColuna(ListaContatos& l)
{
    const int c = l.gNegGrid.colunaSelecionar(l.gridDados, QStringLiteral("Copiar coluna:"), l.gridDados.col());
    if (c < 0)
        return;
    QApplication::clipboard()->setText(l.gridDados.textoColuna(c));
    msgInfo(QStringLiteral("Os dados da coluna foram copiados para a área de transferência. Use CTRL + V para colar "
                           "em qualquer editor de texto"));
}

void duplicarColuna(ListaContatos& l)
{
    const int c = l.gNegGrid.colunaSelecionar(l.gridDados, QStringLiteral("Coluna a ser duplicada:"), l.gridDados.col());
    if (c >= 0)
        ::duplicarColuna(l.gridDados, c, frmProgress());
    marcarEditou(l);
}

namespace {

// A tool window on the list: its table, each of its changes one step of
// the list, and what it reports changed marking the list.
template <typename Janela>
void ligarALista(Janela* janela, ListaContatos& l)
{
    janela->gGrid = &l.gridDados;
    janela->gExecutar = [lista = &l](const QString& nome, const std::function<void()>& acao) {
        lista->alterar(nome, acao);
    };
    janela->povoaColunas();
    QObject::connect(janela, &Janela::alterou, &l, [lista = &l] { marcarEditou(*lista); });
}

TfrmEdicaoMassa* abrirEdicaoMassa(ListaContatos& l, QWidget* dono)
{
    auto* janela = new TfrmEdicaoMassa(dono);
    ligarALista(janela, l);
    janela->show();
    return janela;
}

} // namespace

void edicaoEmMassa(ListaContatos& l, QWidget* dono) { abrirEdicaoMassa(l, dono); }

void edicaoMassaEliminarRepetidos(ListaContatos& l, QWidget* dono)
{
    const GradeOcupada ocupada(l.gridDados);
    QApplication::processEvents();
    const int c = l.gNegGrid.colunaSelecionar(l.gridDados, QStringLiteral("Coluna base para exclusão de repetidos:"),
                                              l.gridDados.col());
    if (c >= 0) {
        TfrmEdicaoMassa* janela = abrirEdicaoMassa(l, dono);
        QApplication::processEvents();
        janela->cmbColuna->setCurrentIndex(c);
        janela->eliminarRepetidos();
    }
}

void fundirColunas(ListaContatos& l, QWidget* dono)
{
    auto* janela = new TfrmFundirColunas(dono);
    ligarALista(janela, l);
    janela->show();
}

void listaExclusao(ListaContatos& l, QWidget* dono)
{
    TfrmListaExclusao janela(dono);
    janela.gGrid = &l.gridDados;
    janela.povoaColunas();
    janela.exec();
    if (janela.alterou())
        marcarEditou(l);
}

void trocarPosicao(ListaContatos& l)
{
    switch (::trocarPosicao(l.gridDados, frmProgress())) {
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
    marcarEditou(l);
}

void filtrar(ListaContatos& l)
{
    TfrmFiltro* janela = frmFiltro();
    janela->gGrid = &l.gridDados;
    janela->povoaColunas();
    if (janela->exec() == QDialog::Accepted) {
        const ResultadoFiltro r = janela->executarFiltro();
        if (r.situacao == ResultadoFiltro::Situacao::Concluido)
            exibirResultadoFiltro(l.gridDados, r.linhas);
    }
    janela->hide();
    janela->gGrid = nullptr;
}
