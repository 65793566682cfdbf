#include "gui/table/tfrmlocate.h"

#include "base/acao.h"
#include "gui/table/configggrid.h"
#include "gui/table/gradetabela.h"
#include "table/funcoesutil.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QVBoxLayout>

// Enter in either grid confirms the window.
class TfrmLocate::TeclasGrade final : public ManipuladorGrade {
public:
    explicit TeclasGrade(TfrmLocate& janela) : m_janela(janela) {}
    // Returning true marks the key as handled. With editor set, Enter is left alone, so finishing
    // a cell edit does not also close the window.
    bool teclaPressionada(GradeTabela&, QKeyEvent* e, bool editor) override
    {
        if (editor || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter))
            return false;
        m_janela.accept();
        return true;
    }

private:
    TfrmLocate& m_janela;
};

TfrmLocate::TfrmLocate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLocate"));
    setWindowTitle(QStringLiteral("Filtro de funções"));
    setModal(true);
    resize(900, 560);

    auto* raiz = new QVBoxLayout(this);
    auto* busca = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("&Encontrar:"));
    edtEncontrar = new QLineEdit;
    edtEncontrar->setObjectName(QStringLiteral("edtEncontrar"));
    rotulo->setBuddy(edtEncontrar);
    busca->addWidget(rotulo);
    busca->addWidget(edtEncontrar, 1);
    btnEncontrar = new QPushButton(QStringLiteral("&Encontrar"));
    btnEncontrar->setObjectName(QStringLiteral("btnEncontrar"));
    btnEncontrar->setAutoDefault(false);
    busca->addWidget(btnEncontrar);
    raiz->addLayout(busca);

    auto* opcoes = new QHBoxLayout;
    rbLocalizar = new QRadioButton(QStringLiteral("Localizar"));
    rbLocalizar->setObjectName(QStringLiteral("rbLocalizar"));
    rbLocalizar->setChecked(true);
    rbFiltrar = new QRadioButton(QStringLiteral("Filtrar"));
    rbFiltrar->setObjectName(QStringLiteral("rbFiltrar"));
    auto* modo = new QButtonGroup(this);
    modo->addButton(rbLocalizar);
    modo->addButton(rbFiltrar);
    rbTodos = new QRadioButton(QStringLiteral("Buscar em todos os campos"));
    rbTodos->setObjectName(QStringLiteral("rbTodos"));
    rbTodos->setChecked(true);
    rbNoCampo = new QRadioButton(QStringLiteral("No campo"));
    rbNoCampo->setObjectName(QStringLiteral("rbNoCampo"));
    auto* onde = new QButtonGroup(this);
    onde->addButton(rbTodos);
    onde->addButton(rbNoCampo);
    cmbCampo = new QComboBox;
    cmbCampo->setObjectName(QStringLiteral("cmbCampo"));
    cmbCampo->setMinimumWidth(150);
    for (QWidget* w : std::initializer_list<QWidget*>{rbLocalizar, rbFiltrar, rbTodos, rbNoCampo, cmbCampo})
        opcoes->addWidget(w);
    opcoes->addStretch();
    raiz->addLayout(opcoes);

    auto* meio = new QHBoxLayout;
    lstCategorias = new QListWidget;
    lstCategorias->setObjectName(QStringLiteral("lstCategorias"));
    lstCategorias->setFixedWidth(180);
    meio->addWidget(lstCategorias);
    gridDados = new GradeTabela(&gradeDados);
    gridDados->setObjectName(QStringLiteral("gridDados"));
    meio->addWidget(gridDados, 1);
    pnFiltro = new QWidget;
    pnFiltro->setObjectName(QStringLiteral("pnFiltro"));
    auto* filtro = new QVBoxLayout(pnFiltro);
    filtro->setContentsMargins(0, 0, 0, 0);
    gridFiltro = new GradeTabela(&gradeFiltro);
    gridFiltro->setObjectName(QStringLiteral("gridFiltro"));
    gridFiltro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnDesfazer = new QPushButton(QStringLiteral("Desfazer filtro"));
    btnDesfazer->setObjectName(QStringLiteral("btnDesfazer"));
    btnDesfazer->setAutoDefault(false);
    filtro->addWidget(gridFiltro, 1);
    auto* desfazer = new QHBoxLayout;
    desfazer->addWidget(btnDesfazer);
    desfazer->addStretch();
    filtro->addLayout(desfazer);
    pnFiltro->hide();
    meio->addWidget(pnFiltro, 1);
    raiz->addLayout(meio, 1);

    auto* botoes = new QHBoxLayout;
    btnRestaurar = new QPushButton(QStringLiteral("Restaurar lista original"));
    btnRestaurar->setObjectName(QStringLiteral("btnRestaurar"));
    btnRestaurar->setToolTip(QStringLiteral("Restaura as funções e ordem original da listagem"));
    btnRestaurar->setAutoDefault(false);
    botoes->addWidget(btnRestaurar);
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnOk, btnCancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    m_regras = configGGrid(gNegGrid, gradeDados);
    m_teclas = std::make_unique<TeclasGrade>(*this);
    gridDados->adicionarManipulador(m_teclas.get());
    gridFiltro->adicionarManipulador(m_teclas.get());
    gridDados->viewport()->installEventFilter(this);
    gridFiltro->viewport()->installEventFilter(this);
    edtEncontrar->installEventFilter(this);

    conectarAcao(btnEncontrar, &QPushButton::clicked, this, &TfrmLocate::btnEncontrarClick);
    conectarAcao(btnDesfazer, &QPushButton::clicked, this, &TfrmLocate::desfazerFiltro);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstCategorias, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { categoriaClicada(item->text()); });
    conectarAcao(btnRestaurar, &QPushButton::clicked, this, [this] {
        if (QFile::exists(arquivoFuncoes())) {
            QFile::remove(arquivoFuncoes());
            reject();
        }
    });
}

// Runs before m_teclas is freed and while the child grids still exist, so neither grid is left
// holding a pointer to a dead handler.
TfrmLocate::~TfrmLocate()
{
    gridDados->removerManipulador(m_teclas.get());
    gridFiltro->removerManipulador(m_teclas.get());
}

// Asks isHidden rather than isVisible, since isVisible is also false while the dialog itself is
// not on screen and would then name the wrong grid.
bool TfrmLocate::filtroVisivel() const { return !pnFiltro->isHidden(); }
Grade& TfrmLocate::gradeEmVista() { return filtroVisivel() ? gradeFiltro : gradeDados; }
GradeTabela* TfrmLocate::tabelaEmVista() const { return filtroVisivel() ? gridFiltro : gridDados; }

void TfrmLocate::btnEncontrarClick()
{
    const QString texto = edtEncontrar->text();
    // An empty field name stands for a search in all fields.
    const QString campo = rbNoCampo->isChecked() ? cmbCampo->currentText() : QString();
    if (rbLocalizar->isChecked()) {
        // Locating works on the grid in view, so after a filter it searches only the filtered
        // rows.
        Grade& g = gradeEmVista();
        const int linha = gNegGrid.valorLocalizar(g, texto, campo);
        // The current row moves only for a result above 0; otherwise the selection stays where it
        // was.
        if (linha > 0)
            g.setRow(linha);
        gNegGrid.AutoSizeGrid(g);
        return;
    }
    // The source is the full table even while a filter is showing, so a second filter does not
    // narrow the first.
    gNegGrid.valorFiltrar(gradeDados, gradeFiltro, texto, campo);
    gridDados->hide();
    pnFiltro->show();
    gNegGrid.AutoSizeGrid(gradeFiltro);
    // Returning to locate mode makes the next Enter search inside the result instead of filtering
    // again. The text is selected so that typing replaces it.
    rbLocalizar->setChecked(true);
    edtEncontrar->setFocus();
    edtEncontrar->selectAll();
}

void TfrmLocate::categoriaClicada(const QString& categoria)
{
    rbFiltrar->setChecked(true);
    edtEncontrar->setText(categoria);
    // Guards against a quick-filter column beyond the list: with 3 fields, a value of 3 leaves the
    // field as it was.
    if (gColunaFiltroRapido < cmbCampo->count())
        cmbCampo->setCurrentIndex(gColunaFiltroRapido);
    btnEncontrarClick();
    rbLocalizar->setChecked(true);
    edtEncontrar->setFocus();
    edtEncontrar->selectAll();
}

void TfrmLocate::desfazerFiltro()
{
    pnFiltro->hide();
    gridDados->show();
    gNegGrid.AutoSizeGrid(gradeDados);
}

void TfrmLocate::focarGrade()
{
    tabelaEmVista()->setFocus();
    // Goes to the second column, or to column 0 when the table has just one: min(1, 1 - 1) is 0.
    gradeEmVista().setCol(std::min(1, gradeEmVista().colCount() - 1));
}

void TfrmLocate::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (filtroVisivel())
            desfazerFiltro();
        else
            reject();
        return;
    }
    // Enter belongs to the search box and the grids, never to a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

bool TfrmLocate::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtEncontrar && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Focus moves to the grid after the search, so a second Enter reaches the grid's key
            // handler and confirms the row.
            btnEncontrarClick();
            focarGrade();
            return true;
        }
        if (k == Qt::Key_Down) {
            focarGrade();
            return true;
        }
    }
    // Taking the event here keeps it from the grid, so a double click accepts the dialog instead
    // of opening a cell editor.
    if ((o == gridDados->viewport() || o == gridFiltro->viewport()) && e->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
