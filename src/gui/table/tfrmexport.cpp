/*
 * Holds a copy of a table in gridDados and lets the user trim, sort, list or save it as text, HTML
 * or a spreadsheet; the source table is only read. The static exportar functions create a window,
 * fill it and show it, and the window frees itself on closing. Buttons and menu entries wired with
 * ligar go through executar, which drops them while an operation is running. Long operations hold
 * an Ocupada, which raises m_ocupada, disables the pages and makes closeEvent refuse to close.
 * Page 0 shows the table and page 1 the list of columns to delete.
 */
#include "gui/table/tfrmexport.h"

#include "gui/dialogos/ocupadojanelas.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "base/progresso.h"
#include "table/listacontatos.h"
#include "base/texto.h"
#include "gui/dialogos/tfrminput.h"
#include "gui/table/gradetabela.h"
#include "platform/abrirdocumento.h"
#include "platform/pastas.h"
#include "table/clnegoffice.h"
#include "table/exportacao.h"
#include "table/filtro.h"
#include "table/gradeexportacao.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// One opener shared by all export windows. Being a local static it exists from the first call on,
// so it can be registered before any window is created. It stays empty until then, which callers
// must check before calling it.
TfrmExport::Utilitarios& utilitarios()
{
    static TfrmExport::Utilitarios u;
    return u;
}

QFrame* separador()
{
    auto* f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

} // namespace

// While a save, a listing or a load runs, its progress steps run events:
// the window's controls are off and it cannot close, so nothing changes or
// frees the table the operation is reading.
class TfrmExport::Ocupada {
public:
    explicit Ocupada(TfrmExport& j) : m_j(j)
    {
        // Holds can nest, so only the step from 0 to 1 turns the pages off. With two nested holds
        // the count goes 0, 1, 2, 1, 0 and the pages change just twice.
        if (m_j.m_ocupada++ == 0)
            m_j.pgcPaginas->setEnabled(false);
    }
    ~Ocupada()
    {
        // The last hold released turns the pages on again; this also happens on an early return,
        // since it runs in the destructor.
        if (--m_j.m_ocupada == 0)
            m_j.pgcPaginas->setEnabled(true);
    }

private:
    TfrmExport& m_j;
};

// Mouse release in the grid: the column is remembered; on the title row the
// right button opens the title menu and the left one sorts. A release after
// the pointer moved (a column resized or dragged) does not sort.
class TfrmExport::Manipulador final : public ManipuladorGrade {
public:
    explicit Manipulador(TfrmExport& j) : m_j(j) {}
    void mousePressionado(GradeTabela&, const EventoMouseGrade& e) override
    {
        m_xPressionado = e.x;
        // A press outside the title row stores -1, so a release over a title after a press in the
        // data never matches and does not sort.
        m_colPressionada = e.titulo ? e.col : -1;
    }
    void mouseSolto(GradeTabela& tabela, const EventoMouseGrade& e) override
    {
        // Stored for either button and before the menu opens, because the menu's entries work on
        // gCol rather than on the current cell.
        if (e.col >= 0)
            m_j.gCol = e.col;
        if (!e.titulo || e.col < 0)
            return;
        if (e.botao == Qt::RightButton) {
            m_j.popColunas->popup(tabela.viewport()->mapToGlobal(QPoint(e.x, e.y)));
        } else if (e.botao == Qt::LeftButton && e.col == m_colPressionada && std::abs(e.x - m_xPressionado) <= 2) {
            // Reached when the release is in the column that was pressed and within 2 pixels
            // sideways: pressed at x 100, a release at 102 sorts and one at 103 does not. The
            // column is copied because e belongs to the caller.
            const int col = e.col;
            m_j.executar([this, col] { m_j.ordenarColuna(col); });
        }
    }

private:
    TfrmExport& m_j;
    int m_xPressionado = -1;
    int m_colPressionada = -1;
};

TfrmExport::TfrmExport(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Exportação"));
    setAttribute(Qt::WA_DeleteOnClose);
    instalarOcupadoJanelas();
    resize(960, 620);

    // The pages are built before anything else that uses them: their order of insertion gives the
    // indices 0 and 1 used throughout, and showStatus writes to labels created on the first one.
    pgcPaginas = new QStackedWidget;
    montarPaginaDados();
    montarPaginaColunas();
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(pgcPaginas);

    // The position panel is kept current by polling once a second, so moving the current cell
    // needs no signal to this window.
    tmStatus = new QTimer(this);
    tmStatus->setInterval(1000);
    conectarAcao(tmStatus, &QTimer::timeout, this, &TfrmExport::showStatus);
    tmStatus->start();
    atualizarBotoes();
}

TfrmExport::~TfrmExport()
{
    // The view only holds a raw pointer to the handler. Members are destroyed before QWidget
    // deletes its children, so without this step the view would outlive m_manipulador and keep a
    // dangling pointer.
    if (gradeView)
        gradeView->removerManipulador(m_manipulador.get());
}

// No parent and no owner: the window deletes itself on closing, so callers must not delete it or
// rely on the pointer after that.
TfrmExport* TfrmExport::criar() { return new TfrmExport; }

TfrmExport* TfrmExport::exportarTabela(const Grade& tabela)
{
    // A selection of a single cell counts as no selection, since a table normally has a current
    // cell. From 3,5 to 3,5 exports the whole table; from 3,5 to 3,6 only the selected part.
    const Selecao s = tabela.selecao();
    auto* janela = criar();
    janela->carregarGrid(tabela, s.left != s.right || s.top != s.bottom);
    janela->show();
    return janela;
}

TfrmExport* TfrmExport::exportarLista(const ListaContatos& lista) { return exportarTabela(lista.gridDados); }

TfrmExport* TfrmExport::exportarDataset(QAbstractItemView* grade)
{
    auto* janela = criar();
    // A null view, or one without a model, copies nothing, and the window still opens.
    janela->exibirDataset(grade);
    janela->show();
    return janela;
}

void TfrmExport::montarPaginaDados()
{
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);

    lbTitulo = new QLabel(QStringLiteral("Exportação de dados:"));
    QFont grande = lbTitulo->font();
    grande.setPointSize(grande.pointSize() + 4);
    lbTitulo->setFont(grande);
    layout->addWidget(lbTitulo);

    auto* meio = new QHBoxLayout;
    auto* botoes = new QVBoxLayout;
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nome));
        b->setMinimumWidth(150);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btnUtilitarios = botao("btnUtilitarios", QStringLiteral("Utilitários"));
    btnAbrir = botao("btnAbrir", QStringLiteral("Abrir texto..."));
    botoes->addWidget(separador());
    // The object names of the next four buttons do not describe their jobs: in order they list the
    // data, save text, save HTML and save a spreadsheet. Go by the ligar calls below when changing
    // one.
    btnExcluirForm = botao("btnExcluirForm", QStringLiteral("Exibir como texto"));
    btnEditForm = botao("btnEditForm", QStringLiteral("Salvar em texto"));
    btnCampos = botao("btnCampos", QStringLiteral("Salvar em HTML"));
    btnNewForm = botao("btnNewForm", QStringLiteral("Salvar para Excel"));
    botoes->addWidget(separador());
    btnExluirColuna = botao("btnExluirColuna", QStringLiteral("Excluir colunas"));
    botoes->addStretch(1);
    meio->addLayout(botoes);

    // The view works directly on the member gridDados, so each fill has to change that object in
    // place; the view is never pointed at another table.
    gradeView = new GradeTabela(&gridDados);
    gradeView->setObjectName(QStringLiteral("gridDados"));
    // The window owns the handler and the view just borrows it; the destructor takes it out again.
    m_manipulador = std::make_unique<Manipulador>(*this);
    gradeView->adicionarManipulador(m_manipulador.get());
    meio->addWidget(gradeView, 1);
    layout->addLayout(meio, 1);

    auto* status = new QHBoxLayout;
    pnPos = new QLabel(QStringLiteral("posição: 1"));
    pnQtd = new QLabel(QStringLiteral("qtd.:"));
    for (QLabel* l : {pnPos, pnQtd}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(160);
        status->addWidget(l);
    }
    status->addStretch(1);
    layout->addLayout(status);

    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    btnCancelar = new QPushButton(QStringLiteral("Fechar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    barra->addWidget(btnCancelar);
    layout->addLayout(barra);

    popColunas = new QMenu(this);
    popColunas->setObjectName(QStringLiteral("popColunas"));
    QFont fonteMenu = popColunas->font();
    fonteMenu.setPointSize(12);
    popColunas->setFont(fonteMenu);
    actCopiarColuna = popColunas->addAction(QStringLiteral("Copiar dados dessa coluna"));
    actAjustarLarguras = popColunas->addAction(QStringLiteral("Ajustar largura das colunas"));
    actUtilitarios = popColunas->addAction(QStringLiteral("Utilitários"));
    actOrdenarColuna = popColunas->addAction(QStringLiteral("Ordenar esta coluna"));

    // The button passes the column of the current cell, whereas the menu entry of the same name
    // passes gCol, the column where the mouse was last released.
    ligar(btnUtilitarios, [this] {
        if (utilitarios())
            utilitarios()(*this, gridDados.col());
    });
    ligar(btnAbrir, [this] { abrirTexto(); });
    ligar(btnExcluirForm, [this] { getGridText(); });
    ligar(btnEditForm, [this] {
        // The first save asks for the file; every later one writes to it.
        hide();
        // Brings the window back however the save ends, including a cancelled dialog or an error.
        // gArquivo is still empty before the first successful save, and an empty path is what
        // makes gravarExportacao ask.
        const auto mostrar = qScopeGuard([this] { show(); });
        saveToText(gArquivo, false);
    });
    // Always passes an empty path, so each HTML save asks for a file and opens the page
    // afterwards.
    ligar(btnCampos, [this] { saveToHtml(QString(), false); });
    ligar(btnNewForm, [this] { exportarExcel(); });
    ligar(btnExluirColuna, [this] { excluirColuna(); });
    // Not wired through ligar: the decision to refuse a close belongs to closeEvent, which also
    // covers Escape and the title bar.
    connect(btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    ligar(actCopiarColuna, [this] { copiarColuna(gCol); });
    ligar(actAjustarLarguras, [this] { AutoSizeGrid(gridDados); });
    ligar(actUtilitarios, [this] {
        if (utilitarios())
            utilitarios()(*this, gCol);
    });
    ligar(actOrdenarColuna, [this] { ordenarColuna(gCol); });

    pgcPaginas->addWidget(pagina);
}

void TfrmExport::montarPaginaColunas()
{
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(new QLabel(QStringLiteral("Selecione as colunas que você quer excluir:")));
    chkTodasColunas = new QCheckBox(QStringLiteral("Selecionar todas as colunas"));
    chkTodasColunas->setObjectName(QStringLiteral("chkTodasColunas"));
    layout->addWidget(chkTodasColunas);
    lstColunas = new QListWidget;
    lstColunas->setObjectName(QStringLiteral("lstColunas"));
    layout->addWidget(lstColunas, 1);
    auto* barra = new QHBoxLayout;
    btnExcluirSelecionadas = new QPushButton(QStringLiteral("Excluir colunas selecionadas"));
    btnExcluirSelecionadas->setObjectName(QStringLiteral("btnExcluirSelecionadas"));
    btnCancelarExclusao = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelarExclusao->setObjectName(QStringLiteral("btnCancelarExclusao"));
    for (QPushButton* b : {btnExcluirSelecionadas, btnCancelarExclusao}) {
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    barra->addStretch(1);
    layout->addLayout(barra);

    // Ticks or unticks every entry. It only runs when the box really changes, so after unticking
    // single entries by hand the box keeps its state.
    connect(chkTodasColunas, &QCheckBox::toggled, this, [this](bool todas) {
        for (int i = 0; i < lstColunas->count(); ++i)
            lstColunas->item(i)->setCheckState(todas ? Qt::Checked : Qt::Unchecked);
    });
    ligar(btnExcluirSelecionadas, [this] { excluirColunasSelecionadas(); });
    // Only turns the page back; nothing in the table has been touched by the ticks.
    connect(btnCancelarExclusao, &QPushButton::clicked, this, [this] { pgcPaginas->setCurrentIndex(0); });
    pgcPaginas->addWidget(pagina);
}

// Single entrance for the user's actions. One that arrives while another holds the window is
// dropped, not queued. Afterwards the buttons and the status are refreshed at once, without
// waiting for the timer.
void TfrmExport::executar(const std::function<void()>& acao)
{
    if (m_ocupada > 0)
        return;
    executarAcao(this, acao);
    atualizarBotoes();
}

void TfrmExport::ligar(QPushButton* botao, std::function<void()> acao)
{
    // The action is moved into the connection and lives as long as it does. With this as the
    // context object, the connection ends when the window is destroyed.
    connect(botao, &QPushButton::clicked, this, [this, acao = std::move(acao)] { executar(acao); });
}

void TfrmExport::ligar(QAction* acao, std::function<void()> fazer)
{
    connect(acao, &QAction::triggered, this, [this, fazer = std::move(fazer)] { executar(fazer); });
}

// Applies to all export windows, present and future. An open one enables its button and menu entry
// the next time atualizarBotoes runs, such as after its next action.
void TfrmExport::registrarUtilitarios(Utilitarios abrir) { utilitarios() = std::move(abrir); }
void TfrmExport::definirLinhasPorPlanilha(int linhas)
{
    // 0 means no limit of its own, and exportarExcel then uses CLNegOffice::kLinhasPlanilha. So
    // 500 is kept as 500, while 1, 0 and negative values all restore the default.
    m_linhasPorPlanilha = linhas > 1 ? linhas : 0;
}

void TfrmExport::atualizarBotoes()
{
    const bool temUtilitarios = bool(utilitarios());
    btnUtilitarios->setEnabled(temUtilitarios);
    actUtilitarios->setEnabled(temUtilitarios);
    showStatus();
}

// ------------------------------------------------------------------ filling

void TfrmExport::carregarGrid(const Grade& aGrid, bool selecionados)
{
    copiarGrade(aGrid, selecionados, gridDados);
    // Row 0 holds the titles, so the first data cell is column 0, row 1. The other fills do the
    // same.
    gridDados.setCelulaAtual(0, 1);
    AutoSizeGrid(gridDados);
    showStatus();
}

// Copies the model behind a view in the way the user sees it: columns in their order on screen,
// hidden ones left out. Only a QTableView gives a header to ask; for other views the model's own
// column order is used.
void TfrmExport::exibirDataset(QAbstractItemView* aGrid)
{
    if (!aGrid || !aGrid->model())
        return;
    // The source view does not repaint during the copy; the guard turns its updates on again on
    // leaving.
    aGrid->setUpdatesEnabled(false);
    const auto retomar = qScopeGuard([aGrid] { aGrid->setUpdatesEnabled(true); });
    QList<int> colunas;
    const auto* tabela = qobject_cast<const QTableView*>(aGrid);
    const QHeaderView* titulos = tabela ? tabela->horizontalHeader() : nullptr;
    const int total = aGrid->model()->columnCount();
    for (int v = 0; v < total; ++v) {
        // v is the place on screen and logica the model's column. With model columns 0, 1, 2 shown
        // as 2, 0, 1 and column 1 hidden, colunas becomes 2, 0.
        const int logica = titulos ? titulos->logicalIndex(v) : v;
        if (titulos && titulos->isSectionHidden(logica))
            continue;
        colunas << logica;
    }
    copiarModelo(*aGrid->model(), colunas, gridDados);
    gridDados.setCelulaAtual(0, 1);
    AutoSizeGrid(gridDados);
    showStatus();
}

void TfrmExport::loadDados(const QString& dados, const QString& separador, const QString& colunas)
{
    ::loadDados(gridDados, dados, separador, colunas);
    gridDados.setCelulaAtual(0, 1);
    showStatus();
}

void TfrmExport::carregarLinhas(const Grade& origem, const std::vector<int>& linhas)
{
    copiarLinhas(origem, linhas, gridDados);
    gridDados.setCelulaAtual(0, 1);
    AutoSizeGrid(gridDados);
    showStatus();
}

// In this group the :: selects the free function that the method of the same name hides; without
// it the lookup would stop at the member.
void TfrmExport::limparGrid() { ::limparGrid(gridDados); }
int TfrmExport::temColuna(const QString& nomeColuna) const { return ::temColuna(gridDados, nomeColuna); }
int TfrmExport::inserirColuna(const QString& nomeColuna) { return ::inserirColuna(gridDados, nomeColuna); }
void TfrmExport::inserirValor(const QString& nomeColuna, const QString& valor, int linha)
{
    ::inserirValor(gridDados, nomeColuna, valor, linha);
}
void TfrmExport::AutoSizeGrid(Grade& grid) { ajustarLarguras(grid); }

void TfrmExport::abrirTexto()
{
    const QString pasta = pastaArquivos();
    // The program's file chooser: every file of the folder, the extension
    // list to narrow it; spreadsheets are refused with a way to bring them.
    const QString escolha = mensagens().getFileSelect(pasta, QStringLiteral("*.*"), QString(), true);
    // The answer is read line by line, and the first line with something left after aparar is the
    // file. Any later lines are ignored, and an answer with none counts as a cancel.
    QString arquivo;
    for (const QString& linha : escolha.split(QLatin1Char('\n'))) {
        arquivo = aparar(linha);
        if (!arquivo.isEmpty())
            break;
    }
    if (arquivo.isEmpty())
        return;
    // Taken only after the file is chosen; from here on, events run by the load must not reach the
    // controls or close the window.
    Ocupada ocupada(*this);
    QString erro;
    const bool ok = ::abrirTexto(gridDados, arquivo, &erro);
    // Runs after a failed load too, so the position and the counters match whatever gridDados
    // holds now. The error is shown last, over an updated window.
    gridDados.setCelulaAtual(0, 1);
    showStatus();
    if (!ok)
        msgErro(erro);
}

// ------------------------------------------------------------- ways out

QString TfrmExport::pastaArquivos() const
{
    const QString pasta = caminhoPrograma(QStringLiteral("dados/arquivos"));
    // Creates the folder with any missing parents; when it already exists this changes nothing.
    QDir().mkpath(pasta);
    return pasta;
}

bool TfrmExport::confirmarSobreposicao(const QString& arquivo) const
{
    // A path that does not exist yet passes without a question. For an existing file, only the
    // answer 6 lets the write go on.
    return !QFileInfo::exists(arquivo) || msgPergunta(QStringLiteral("O arquivo já existe. Deseja sobrepor?")) == 6;
}

void TfrmExport::abrirGravado(const QString& arquivo, const QString& tipo)
{
    // By now the file is on disk, so failing to open it is just a warning and the callers still
    // report success.
    if (!abrirDocumento(arquivo))
        msgAviso(QStringLiteral("O arquivo foi salvo em \"%1\", mas nenhum programa para abrir %2 foi encontrado.")
                     .arg(nativo(arquivo), tipo));
}

// Common path of the text and HTML saves: montar builds the whole content in memory, then the
// destination is settled, then the bytes are written. Returns the path written, or an empty string
// on a cancel or an error, both already dealt with here. A path passed in skips the dialog and the
// overwrite question; silent skips only the question.
QString TfrmExport::gravarExportacao(const QString& arquivo, bool silent, const QString& extensao,
                                     const MontarExportacao& montar, bool fecharAntesDeEscolher)
{
    const QString pasta = pastaArquivos();
    // The order of these locals sets the order of release, which is the reverse: first the
    // progress closes, then the table is let go, and last the window's controls come back.
    Ocupada ocupada(*this);
    Progresso& progresso = frmProgress();
    // Freed after the progress closes.
    const GradeOcupada gradeOcupada(gridDados);
    const auto fim = qScopeGuard([&] { progresso.fechar(); });
    ArquivoExportacao saida;
    const bool montou = montar(gridDados, progresso, &saida);
    // Used when the progress must be gone before the save dialog appears. The guard calls fechar
    // once more on the way out.
    if (fecharAntesDeEscolher)
        progresso.fechar();
    if (!montou) {
        msgInfo(QStringLiteral("Procedimento cancelado"));
        return {};
    }
    QString destino = arquivo;
    if (destino.isEmpty()) {
        destino = mensagens().getFileSave(pasta, QString(), extensao);
        if (destino.isEmpty())
            return {};
        if (!silent && !confirmarSobreposicao(destino))
            return {};
    }
    QString erro;
    // Nothing is written before this point, so cancelling the build or the dialog leaves an
    // existing file as it was.
    if (!gravarArquivo(destino, saida.bytes, &erro)) {
        msgErro(QStringLiteral("Não foi possível salvar o arquivo \"%1\": %2").arg(nativo(destino), erro));
        return {};
    }
    return destino;
}

bool TfrmExport::saveToText(const QString& arquivo, bool silent)
{
    const QString destino = gravarExportacao(arquivo, silent, QStringLiteral(".txt"), montarTexto, false);
    if (destino.isEmpty())
        return false;
    // Remembered only after a successful write. The text button passes it back in, so its next
    // save goes straight to the same file with no question.
    gArquivo = destino;
    return true;
}

bool TfrmExport::saveToHtml(const QString& arquivo, bool silent)
{
    // The page's progress closes before the save-as dialog opens.
    const QString destino = gravarExportacao(arquivo, silent, QStringLiteral(".html"), montarHtml, true);
    if (destino.isEmpty())
        return false;
    // Opened only when the user picked the file in the dialog; a caller that supplies the path
    // gets the file and nothing on screen.
    if (arquivo.isEmpty())
        abrirGravado(destino, QStringLiteral("páginas HTML"));
    return true;
}

bool TfrmExport::exportarExcel()
{
    // Asks for the file before the work starts, unlike the text and HTML saves, because the
    // exporter writes straight to destino. A refusal here costs no processing.
    const QString destino = mensagens().getFileSave(pastaArquivos(), QString(), QStringLiteral(".xlsx"));
    if (destino.isEmpty() || !confirmarSobreposicao(destino))
        return false;
    Ocupada ocupada(*this);
    Progresso& progresso = frmProgress();
    // Held in an optional so that it can be let go before the messages below, while the function
    // is still running; a plain local would keep the table held until the return.
    std::optional<GradeOcupada> gradeOcupada(std::in_place, gridDados);
    CLNegOffice office;
    // m_linhasPorPlanilha is 0 unless definirLinhasPorPlanilha was given more than 1.
    const int porPlanilha = m_linhasPorPlanilha > 1 ? m_linhasPorPlanilha : CLNegOffice::kLinhasPlanilha;
    const CLNegOffice::Resultado r = office.exportGridToExcel(gridDados, destino, progresso, porPlanilha);
    progresso.fechar();
    gradeOcupada.reset();
    // Tested before r.ok, so that a run the user stopped is reported as interrupted and not as a
    // write error.
    if (r.cancelado) {
        msgErro(QStringLiteral("O processamento foi interrompido"));
        return false;
    }
    if (!r.ok) {
        msgErro(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2").arg(nativo(destino), r.erro));
        return false;
    }
    // Only informs, as the export has succeeded. The count leaves out the title row: a rowCount of
    // 1001 is shown as 1000 data rows.
    if (r.planilhas > 1)
        msgInfo(QStringLiteral("A tabela tem %1 linhas de dados, mais do que cabem em uma planilha. Os dados "
                               "continuam nas planilhas seguintes (%2 planilhas ao todo), com os títulos "
                               "repetidos no alto de cada uma.")
                    .arg(formatarContagem(gridDados.rowCount() - 1))
                    .arg(r.planilhas));
    // Cut cells do not make the export fail: the user is told how many there were, the file is
    // still opened and the result is true.
    if (r.celulasCortadas > 0)
        msgAviso(QStringLiteral("%1 célula(s) tinham mais de %2 caracteres, o máximo de uma célula de planilha, "
                                "e foram cortadas na planilha.")
                     .arg(formatarContagem(r.celulasCortadas), formatarContagem(CLNegOffice::kCaracteresCelula)));
    abrirGravado(destino, QStringLiteral("planilhas"));
    return true;
}

// Builds the whole table as text, shows it in the input window and puts it on the clipboard.
// Returns that text, or an empty string if the user cancels, in which case the clipboard keeps its
// old content.
QString TfrmExport::getGridText()
{
    Ocupada ocupada(*this);
    Progresso& progresso = frmProgress();
    const GradeOcupada gradeOcupada(gridDados);
    const auto fim = qScopeGuard([&] { progresso.fechar(); });
    QString texto;
    if (!montarTabulado(gridDados, progresso, &texto)) {
        msgInfo(QStringLiteral("Procedimento cancelado"));
        return QString();
    }
    mensagens().exibirEntrada(QStringLiteral("Listagem dos dados"), QString(), &texto, false);
    progresso.fechar();
    // Taken from texto after exibirEntrada, which received its address, so the clipboard gets
    // whatever the variable holds at this point.
    QGuiApplication::clipboard()->setText(texto);
    msgInfo(QStringLiteral("Os dados foram copiados para a área de transferência. Para colar, pressione CTRL + V "
                           "dentro de qualquer editor de texto."),
            2);
    // The input window may not exist or may already be hidden; the listing is then complete
    // without this step. Otherwise it is widened to half the screen, 960 on a screen 1920 wide,
    // and centred.
    if (TfrmInput* j = frmInput(); j && j->isVisible()) {
        const QRect tela = (j->screen() ? j->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        j->resize(tela.width() / 2, j->height());
        j->move(tela.center() - QPoint(j->width() / 2, j->height() / 2));
        // Comes after the resize because it uses the parent's width at that moment. Only the
        // horizontal place changes.
        j->btnFechar->move((j->btnFechar->parentWidget()->width() - j->btnFechar->width()) / 2, j->btnFechar->y());
        j->raise();
        j->activateWindow();
    }
    return texto;
}

// ------------------------------------------------------ columns and sorting

void TfrmExport::excluirColuna()
{
    // The list is rebuilt from the current titles each time, as columns may have been removed or
    // loaded since the last visit.
    lstColunas->clear();
    // Signals are blocked so that clearing the box does not run its toggled handler.
    chkTodasColunas->blockSignals(true);
    chkTodasColunas->setChecked(false);
    chkTodasColunas->blockSignals(false);
    for (const QString& titulo : gNegGrid.itensColunas(gridDados)) {
        auto* item = new QListWidgetItem(titulo, lstColunas);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Needed even though nothing is ticked: an item with no check state set is drawn without a
        // check box.
        item->setCheckState(Qt::Unchecked);
    }
    pgcPaginas->setCurrentIndex(1);
}

// Deletes the ticked columns and returns to the table page through the guard, even when nothing
// was ticked. With columns 1 and 3 ticked, 3 goes first and 1 is still the right index afterwards.
// The start of the loop is limited by both the list and the table, so neither is read past its
// end.
void TfrmExport::excluirColunasSelecionadas()
{
    const auto voltar = qScopeGuard([this] { pgcPaginas->setCurrentIndex(0); });
    // Entry k is column k: ticked columns go from the right, so the indices
    // of those still to go stay put, and a title met twice deletes exactly
    // the column that was ticked.
    for (int k = std::min(lstColunas->count(), gridDados.colCount()) - 1; k >= 0; --k)
        if (lstColunas->item(k)->checkState() == Qt::Checked)
            gNegGrid.colunaExcluir(gridDados, k);
    AutoSizeGrid(gridDados);
    showStatus();
}

void TfrmExport::copiarColuna(int coluna)
{
    // gCol is not adjusted when columns are deleted, so the remembered column may no longer exist.
    if (coluna < 0 || coluna >= gridDados.colCount())
        return;
    QGuiApplication::clipboard()->setText(aparar(gridDados.textoColuna(coluna)));
    msgInfo(QStringLiteral("Dados da coluna ") + gridDados.celula(coluna, 0) + QStringLiteral(" copiados"));
}

void TfrmExport::SortStringGrid(Grade& grid, int ThatCol, bool desc)
{
    // Sorts with progressoSilencioso() in place of the progress used by the exports, and takes no
    // Ocupada.
    gNegGrid.SortStringGrid(grid, ThatCol, desc, progressoSilencioso());
    // The cast gives null if the table has no view or has one of another kind; the sort is done
    // either way and only the focus step is skipped.
    if (auto* tabela = dynamic_cast<GradeTabela*>(grid.visao()))
        tabela->focar();
}

void TfrmExport::ordenarColuna(int coluna)
{
    if (coluna < 0 || coluna >= gridDados.colCount())
        return;
    // One flag serves all the columns and flips at each sort, even when the column changes: if one
    // column was just sorted with desc true, the next one clicked gets false. It flips after the
    // range check, so a rejected column does not use up a turn.
    gOrdem = !gOrdem;
    SortStringGrid(gridDados, coluna, gOrdem);
}

void TfrmExport::showStatus()
{
    // The row needs no adjustment, because the titles take row 0 and the first data row is already
    // 1. Columns count from 0, hence the + 1: row 3 of the first column reads "3:1".
    pnPos->setText(QStringLiteral("pos.: ") + formatarContagem(gridDados.row()) + QLatin1Char(':')
                   + formatarContagem(gridDados.col() + 1));
    pnQtd->setText(QStringLiteral("qtd.:") + formatarContagem(gridDados.rowCount() - 1));
}

// ------------------------------------------------------------ the window

void TfrmExport::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        // Goes through closeEvent like any other close, so Escape cannot end the window during an
        // operation.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmExport::closeEvent(QCloseEvent* e)
{
    // An operation running in a progress step holds the table.
    if (m_ocupada > 0) {
        // Ignoring the event keeps the window open and so also keeps it from being deleted. The
        // request is not remembered: the user has to close again once the operation ends.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TfrmExport::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Every show starts on the table page, including the one after a text save, which hides the
    // window meanwhile. A half-made choice of columns is left behind, and excluirColuna rebuilds
    // it.
    pgcPaginas->setCurrentIndex(0);
    raise();
    activateWindow();
}
