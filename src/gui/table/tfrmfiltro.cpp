#include "gui/table/tfrmfiltro.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "gui/table/configggrid.h"
#include "gui/table/gradetabela.h"
#include "gui/table/povoacolunas.h"
#include "platform/pastas.h"
#include "table/avancarlinha.h"
#include "table/gradeexportacao.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString pastaFiltros() { return caminhoPrograma(QStringLiteral("dados/filtros")); }

} // namespace

// Enter moves down the rules; on the last one it adds a rule.
class TfrmFiltro::TeclasRegras final : public ManipuladorGrade {
public:
    explicit TeclasRegras(TfrmFiltro& janela) : m_janela(janela) {}
    bool teclaPressionada(GradeTabela& tabela, QKeyEvent* e, bool editor) override
    {
        if (editor || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter))
            return false;
        // The step is made on the rule table itself, so the view has to be brought in line with it
        // afterwards.
        avancarLinha(m_janela.gridRegras, m_janela.gNegGrid);
        tabela.sincronizar();
        return true;
    }
    // A click on the current cell moves no cursor, yet it chooses too.
    void mousePressionado(GradeTabela&, const EventoMouseGrade& e) override
    {
        // Only rule rows of the two columns that have a list. Queued so the list opens after the
        // click has been processed; if the click also moved the cursor, the second call just opens
        // the same list again.
        if (e.botao == Qt::LeftButton && !e.titulo && (e.col == 0 || e.col == 1) && e.row >= 1)
            QMetaObject::invokeMethod(&m_janela, &TfrmFiltro::celulaAtualMudou, Qt::QueuedConnection);
    }

private:
    TfrmFiltro& m_janela;
};

TfrmFiltro* frmFiltro()
{
    // The pointer empties itself when the dialog is destroyed, for instance along with its parent
    // window, and the next call then creates a new one.
    static QPointer<TfrmFiltro> janela;
    if (!janela)
        janela = new TfrmFiltro(QApplication::activeWindow());
    return janela;
}

TfrmFiltro::TfrmFiltro(QWidget* parent) : QDialog(parent), gridRegras(3, 5)
{
    setObjectName(QStringLiteral("frmFiltro"));
    setWindowTitle(QStringLiteral("Definição de filtro"));
    setModal(true);
    resize(820, 420);

    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    auto botao = [](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        if (!dica.isEmpty())
            b->setToolTip(dica);
        return b;
    };
    btnNovo = botao("btnNovo", QStringLiteral("Novo"), QStringLiteral("Novo projeto de filtragem"));
    btnAbrir = botao("btnAbrir", QStringLiteral("Abrir"), QStringLiteral("Abre um projeto de filtragem"));
    btnSalvar = botao("btnSalvar", QStringLiteral("Salvar"), QStringLiteral("Salva o filtro atual"));
    btnExcluir = botao("btnExcluir", QStringLiteral("Excluir"), QStringLiteral("Exclui os registros selecionados"));
    for (QPushButton* b : {btnNovo, btnAbrir, btnSalvar, btnExcluir})
        barra->addWidget(b);
    barra->addStretch();
    raiz->addLayout(barra);

    gridFiltro = new GradeTabela(&gridRegras);
    gridFiltro->setObjectName(QStringLiteral("gridFiltro"));
    raiz->addWidget(gridFiltro, 1);

    auto* modos = new QGroupBox;
    auto* lm = new QVBoxLayout(modos);
    rbQualquer = new QRadioButton(QStringLiteral("Qualquer regra que estiver verdadeira retornará o registro"));
    rbQualquer->setObjectName(QStringLiteral("rbQualquer"));
    rbQualquer->setChecked(true);
    rbTodas = new QRadioButton(
        QStringLiteral("Todas as regras do filtro precisam ser verdadeiras para retornar o registro"));
    rbTodas->setObjectName(QStringLiteral("rbTodas"));
    lm->addWidget(rbQualquer);
    lm->addWidget(rbTodas);
    raiz->addWidget(modos);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = botao("btnOk", QStringLiteral("&Ok"), QString());
    btnCancelar = botao("btnCancelar", QStringLiteral("&Cancelar"), QString());
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    // The drop-down lists sit over the cell being chosen.
    cmbCampo = new QComboBox(gridFiltro->viewport());
    cmbCampo->setObjectName(QStringLiteral("cmbCampo"));
    cmbOperacao = new QComboBox(gridFiltro->viewport());
    cmbOperacao->setObjectName(QStringLiteral("cmbOperacao"));
    cmbOperacao->addItems({QStringLiteral("contém"), QStringLiteral("igual a"), QStringLiteral("maior que"),
                           QStringLiteral("menor que"), QStringLiteral("diferente de")});
    for (QComboBox* lista : {cmbCampo, cmbOperacao}) {
        lista->hide();
        lista->installEventFilter(this);
        conectarAcao(lista, &QComboBox::activated, this, [this, lista](int i) { escolher(lista, lista->itemText(i)); });
    }

    m_regras = configGGrid(gNegGrid, gridRegras);
    m_teclas = std::make_unique<TeclasRegras>(*this);
    gridFiltro->adicionarManipulador(m_teclas.get());
    connect(gridFiltro->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { QMetaObject::invokeMethod(this, &TfrmFiltro::celulaAtualMudou, Qt::QueuedConnection); });

    conectarAcao(btnNovo, &QPushButton::clicked, this, &TfrmFiltro::btnNovoClick);
    conectarAcao(btnAbrir, &QPushButton::clicked, this, &TfrmFiltro::btnAbrirClick);
    conectarAcao(btnSalvar, &QPushButton::clicked, this, &TfrmFiltro::btnSalvarClick);
    conectarAcao(btnExcluir, &QPushButton::clicked, this, &TfrmFiltro::btnExcluirClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    gridStart();
}

// m_teclas is destroyed with the members, before the base class deletes the child view, so the
// view must let go of it here while both exist.
TfrmFiltro::~TfrmFiltro() { gridFiltro->removerManipulador(m_teclas.get()); }

void TfrmFiltro::povoaColunas()
{
    // The leading :: reaches the free function; without it the name would find this method.
    if (gGrid)
        ::povoaColunas(gNegGrid, *gGrid, cmbCampo);
}

// Puts back titles, widths and the cursor column without touching the rules, so it can run at
// every show and after every load.
void TfrmFiltro::gridStart()
{
    if (gridRegras.colCount() < 3)
        gridRegras.setColCount(3);
    const QString titulos[3] = {QStringLiteral("Campo"), QStringLiteral("Operação"), QStringLiteral("Valor")};
    const int larguras[3] = {200, 150, 400};
    for (int c = 0; c < 3; ++c) {
        gridRegras.setCelula(c, 0, titulos[c]);
        gridRegras.setLargura(c, larguras[c]);
    }
    // The value column has no drop-down list, so starting there does not make one pop open.
    gridRegras.setCol(2);
}

void TfrmFiltro::zerarGrid()
{
    // Shrinking to the title row first discards the old rules; the six rows set at the end are the
    // titles plus five rules. The title row is blanked as well, so gridStart has to follow.
    gridRegras.setRowCount(1);
    gridRegras.setLinha(0, {});
    gridRegras.setColCount(3);
    gridRegras.setRowCount(6);
}

void TfrmFiltro::showEvent(QShowEvent* e)
{
    gridStart();
    QDialog::showEvent(e);
}

// Hides both lists, then opens the one for the current cell, if it has one. It reads the cursor
// when it runs, so a queued call acts on the latest position.
void TfrmFiltro::celulaAtualMudou()
{
    const int col = gridRegras.col();
    const int row = gridRegras.row();
    cmbCampo->hide();
    cmbOperacao->hide();
    // The call is queued and may arrive when the dialog is no longer visible.
    if (!isVisible() || (col != 0 && col != 1) || row < 1)
        return;
    QComboBox* lista = col == 0 ? cmbCampo : cmbOperacao;
    // The view's model does not count the title row, so table row 1 is model row 0.
    lista->setGeometry(gridFiltro->visualRect(gridFiltro->model()->index(row - 1, col)));
    // Starts with nothing chosen; the cell keeps its text until the user picks an item.
    lista->setCurrentIndex(-1);
    lista->show();
    lista->setFocus();
    lista->showPopup();
}

void TfrmFiltro::escolher(QComboBox* lista, const QString& texto)
{
    // The list tells the column and the cursor tells the row. An empty text clears the cell, which
    // is how Delete works in eventFilter.
    gridRegras.setCelula(lista == cmbCampo ? 0 : 1, gridRegras.row(), texto);
    lista->hide();
    gridFiltro->setFocus();
}

bool TfrmFiltro::eventFilter(QObject* o, QEvent* e)
{
    if ((o == cmbCampo || o == cmbOperacao) && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        escolher(static_cast<QComboBox*>(o), QString());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmFiltro::btnExcluirClick()
{
    // Empties the rule but keeps its row, so the ones below do not move up. Row 0 holds the titles
    // and is left alone.
    if (gridRegras.row() >= 1)
        gridRegras.setLinha(gridRegras.row(), {});
}

void TfrmFiltro::btnNovoClick()
{
    zerarGrid();
    gridStart();
}

void TfrmFiltro::btnAbrirClick()
{
    QDir().mkpath(pastaFiltros());
    const QString escolha = mensagens().getFileSelect(pastaFiltros(), QStringLiteral("*.*"), QString(), false);
    QStringList arquivos;
    for (const QString& linha : escolha.split(QLatin1Char('\n'))) {
        const QString a = aparar(linha);
        if (!a.isEmpty())
            arquivos << a;
    }
    if (arquivos.isEmpty())
        return;
    // Read aside first: a file refused (said to the user) leaves the rules
    // and the project's file as they were.
    Grade lidas(3, 2);
    for (const QString& a : arquivos) {
        if (!gNegGrid.abrirCSVTurbo(lidas, a, QString()))
            return;
        gNegGrid.setColunaPrimeiraLinha(lidas);
        if (frmProgress().cancelou()) {
            msgInfo(QStringLiteral("Processamento cancelado"));
            break;
        }
    }
    gLastFile = arquivos.size() == 1 && QFileInfo(arquivos.first()).isFile() ? arquivos.first() : QString();
    zerarGrid();
    copiarGrade(lidas, false, gridRegras);
    // Whatever the file's first line held, the rule table keeps its titles.
    gridStart();
    gridRegras.setCelulaAtual(2, 1);
}

void TfrmFiltro::btnSalvarClick()
{
    QDir().mkpath(pastaFiltros());
    const QString pasta = gLastFile.isEmpty() ? pastaFiltros() : QFileInfo(gLastFile).absolutePath();
    const QString arquivo = mensagens().getFileSave(pasta, gLastFile, QStringLiteral(".txt"));
    if (arquivo.isEmpty())
        return;
    if (gNegGrid.salvarComo(gridRegras, arquivo, false))
        gLastFile = arquivo;
}

// Runs the rules on gGrid and returns the outcome even when it shows a message, so the caller must
// check situacao before using the result. Without a table it returns a default result and says
// nothing.
ResultadoFiltro TfrmFiltro::executarFiltro()
{
    if (!gGrid)
        return {};
    // The radio button decides how rules combine: with rbTodas checked a record must satisfy all
    // of them, otherwise one is enough.
    const ResultadoFiltro r =
        ::executarFiltro(*gGrid, regrasDaTabela(gridRegras), rbTodas->isChecked(), frmProgress());
    if (r.situacao == ResultadoFiltro::Situacao::CampoInexistente)
        msgInfo(QStringLiteral("Pelo menos um campo do filtro não existe na tabela de dados. Essa filtragem não irá "
                               "prosseguir"));
    else if (r.situacao == ResultadoFiltro::Situacao::Interrompido)
        msgInfo(QStringLiteral("Processamento interrompido"));
    return r;
}
