/*
 * Builds a tool window whose buttons each run one bulk edit over a base column of the table in
 * gGrid. The constructor lays out the controls and ties each edit button to a small lambda that
 * reads the fields at click time and calls one util function. Those lambdas go through executar,
 * which works out the column, hands the work to gExecutar under a name, and turns the result into
 * either an error message or the alterou signal. The owner sets gGrid and calls povoaColunas
 * before the buttons are useful: with no table, executar returns without doing anything.
 */
#include "gui/table/tfrmedicaomassa.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "base/ocupado.h"
#include "base/progresso.h"
#include "gui/dialogos/ocupadojanelas.h"
#include "gui/table/povoacolunas.h"
#include "table/edicaomassa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmEdicaoMassa::TfrmEdicaoMassa(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmEdicaoMassa"));
    setWindowTitle(QStringLiteral("Edição em massa"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Its runs hold the table of the window it works for.
    instalarOcupadoJanelas();
    ocuparTambem(this, parent);

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Utilitários para ajustes e edição em massa"));
    titulo->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px;"));
    raiz->addWidget(titulo);
    raiz->addWidget(new QLabel(QStringLiteral("Selecione a coluna que servirá como base para as funções:")));
    auto* linhaColuna = new QHBoxLayout;
    cmbColuna = new QComboBox;
    cmbColuna->setObjectName(QStringLiteral("cmbColuna"));
    cmbColuna->setMinimumWidth(220);
    rbTudo = new QRadioButton(QStringLiteral("Em tudo"));
    rbTudo->setObjectName(QStringLiteral("rbTudo"));
    rbTudo->setChecked(true);
    rbSelecionados = new QRadioButton(QStringLiteral("Selecionados"));
    rbSelecionados->setObjectName(QStringLiteral("rbSelecionados"));
    linhaColuna->addWidget(cmbColuna, 1);
    linhaColuna->addWidget(rbTudo);
    linhaColuna->addWidget(rbSelecionados);
    raiz->addLayout(linhaColuna);

    auto botao = [](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        return b;
    };
    auto edit = [](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(nome));
        return e;
    };

    btnEliminarRepetidos =
        botao("btnEliminarRepetidos", QStringLiteral("Eliminar repetidos, com base no valor da coluna selecionada"));
    raiz->addWidget(btnEliminarRepetidos);

    auto* grade = new QGridLayout;
    // linha moves on in the addWidget call that places each row's button, which has to stay the
    // last one of its row. Four rows result, 0 to 3.
    int linha = 0;
    edtComeco = edit("edtComeco");
    chkComeco = new QCheckBox(QStringLiteral("Se não existir"));
    chkComeco->setObjectName(QStringLiteral("chkComeco"));
    btnComeco = botao("btnComeco", QStringLiteral("Aplicar"));
    grade->addWidget(new QLabel(QStringLiteral("Adicionar")), linha, 0);
    grade->addWidget(edtComeco, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("no começo")), linha, 2);
    grade->addWidget(chkComeco, linha, 3);
    grade->addWidget(btnComeco, linha++, 4);
    edtFim = edit("edtFim");
    chkFim = new QCheckBox(QStringLiteral("Se não existir"));
    chkFim->setObjectName(QStringLiteral("chkFim"));
    btnFim = botao("btnFim", QStringLiteral("Aplicar"));
    grade->addWidget(new QLabel(QStringLiteral("Adicionar")), linha, 0);
    grade->addWidget(edtFim, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("no fim")), linha, 2);
    grade->addWidget(chkFim, linha, 3);
    grade->addWidget(btnFim, linha++, 4);
    edtSubstituir = edit("edtSubstituir");
    edtPor = edit("edtPor");
    btnSubstituir = botao("btnSubstituir", QStringLiteral("Aplicar"));
    grade->addWidget(new QLabel(QStringLiteral("Substituir")), linha, 0);
    grade->addWidget(edtSubstituir, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("por")), linha, 2);
    grade->addWidget(edtPor, linha, 3);
    grade->addWidget(btnSubstituir, linha++, 4);
    edtDefinir = edit("edtDefinir");
    btnDefinir = botao("btnDefinir", QStringLiteral("Aplicar"));
    grade->addWidget(new QLabel(QStringLiteral("Definir o valor da coluna:")), linha, 0);
    // Spans grid columns 1 to 3, because this row has no middle label and no third control.
    grade->addWidget(edtDefinir, linha, 1, 1, 3);
    grade->addWidget(btnDefinir, linha++, 4);
    raiz->addLayout(grade);

    auto* caixa = new QHBoxLayout;
    caixa->addWidget(new QLabel(QStringLiteral("Converter para:")));
    btnMinusculas = botao("btnMinusculas", QStringLiteral("minúsculas"));
    btnMaiusculas = botao("btnMaiusculas", QStringLiteral("MAIÚSCULAS"));
    btnNomeProprio = botao("btnNomeProprio", QStringLiteral("Nome Próprio"));
    caixa->addWidget(btnMinusculas);
    caixa->addWidget(btnMaiusculas);
    caixa->addWidget(btnNomeProprio);
    caixa->addStretch();
    raiz->addLayout(caixa);

    btnPrimeiroNome = botao("btnPrimeiroNome", QStringLiteral("Primeiro nome"));
    btnPrimeiroNome->setToolTip(QStringLiteral(
        "Considerando que você selecionou a coluna com os nomes, deixa apenas o primeiro nome do contato"));
    btnExcluirVazias = botao("btnExcluirVazias", QStringLiteral("Excluir linha quando o valor dessa coluna estiver vazio"));
    raiz->addWidget(btnPrimeiroNome);
    raiz->addWidget(btnExcluirVazias);
    auto* fim = new QHBoxLayout;
    fim->addStretch();
    btnFechar = botao("btnFechar", QStringLiteral("Fechar"));
    fim->addWidget(btnFechar);
    raiz->addLayout(fim);

    // Copied into each handler, but it reads the radio button when called, so the scope is the one
    // chosen at the click and not the one at construction.
    auto emTudo = [this] { return rbTudo->isChecked(); };
    conectarAcao(btnEliminarRepetidos, &QPushButton::clicked, this, [this] { eliminarRepetidos(); });
    // The inner lambda captures by reference, which holds only while the operation runs inside
    // executar; it must not be stored for later.
    conectarAcao(btnComeco, &QPushButton::clicked, this, [this, emTudo] {
        executar([&](Grade& g, int c) {
            return utilAdicionarComeco(g, c, edtComeco->text(), chkComeco->isChecked(), emTudo(), frmProgress());
        });
    });
    conectarAcao(btnFim, &QPushButton::clicked, this, [this, emTudo] {
        executar([&](Grade& g, int c) {
            return utilAdicionarFim(g, c, edtFim->text(), chkFim->isChecked(), emTudo(), frmProgress());
        });
    });
    conectarAcao(btnSubstituir, &QPushButton::clicked, this, [this, emTudo] {
        executar([&](Grade& g, int c) {
            return utilSubstituirColuna(g, edtSubstituir->text(), edtPor->text(), c, emTudo(), frmProgress());
        });
    });
    conectarAcao(btnDefinir, &QPushButton::clicked, this, [this, emTudo] {
        executar([&](Grade& g, int c) { return utilDefinirColuna(g, c, edtDefinir->text(), emTudo(), frmProgress()); });
    });
    // The text given to utilAlterarCase is a key of its own and not the button's label: the button
    // reads "MAIÚSCULAS" while the key is "maiúsculas", and "Nome Próprio" goes as "nomeproprio".
    // Changing a label must not change its key.
    const struct {
        QPushButton* botao;
        QString operacao;
    } casos[] = {{btnMinusculas, QStringLiteral("minúsculas")},
                 {btnMaiusculas, QStringLiteral("maiúsculas")},
                 {btnNomeProprio, QStringLiteral("nomeproprio")}};
    for (const auto& caso : casos)
        conectarAcao(caso.botao, &QPushButton::clicked, this, [this, emTudo, op = caso.operacao] {
            // op was captured by value, since casos is a local of the constructor and is gone by
            // the time a button is clicked.
            executar([&](Grade& g, int c) { return utilAlterarCase(g, c, op, emTudo(), frmProgress()); });
        });
    // The one column operation here that takes no scope: the "Em tudo" and "Selecionados" choice
    // is not passed on. An interruption is reported here, yet r is still returned, so executar
    // emits alterou and listeners refresh whatever was done before the stop.
    conectarAcao(btnPrimeiroNome, &QPushButton::clicked, this, [this] {
        executar([&](Grade& g, int c) {
            const ResultadoMassa r = utilPrimeiroNome(g, c, frmProgress());
            if (r == ResultadoMassa::Interrompido)
                msgInfo(QStringLiteral("Processamento interrompido"), 2);
            return r;
        });
    });
    conectarAcao(btnExcluirVazias, &QPushButton::clicked, this, [this, emTudo] {
        executar([&](Grade& g, int c) { return utilExcluirLinhasVazias(g, c, emTudo(), frmProgress()); });
    });
    // A plain connect, not conectarAcao: closing is no operation on the table and needs neither a
    // column nor gExecutar.
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
}

// Refills the combo box through the free function of the same name; the :: is needed because this
// method hides it. Entry k must stand for column k, since executar uses the combo's index directly
// as a column number.
void TfrmEdicaoMassa::povoaColunas()
{
    if (!gGrid)
        return;
    ::povoaColunas(gNegGrid, *gGrid, cmbColuna);
    // Index -1 selects nothing when the table's current column has no entry: with 5 entries,
    // column 4 is selected and column 7 gives -1.
    cmbColuna->setCurrentIndex(gGrid->col() < cmbColuna->count() ? gGrid->col() : -1);
}

void TfrmEdicaoMassa::eliminarRepetidos()
{
    // Also run from the contact manager's own action, which already holds
    // its table: this window is held here, so it cannot close meanwhile.
    GuardaOcupado guarda({this});
    // The name is passed explicitly because this method is also called from outside the window,
    // where sender() would not be this button.
    executar([this](Grade& g, int c) { return utilDeletarColunaRepetida(g, c, rbTudo->isChecked(), frmProgress()); },
             btnEliminarRepetidos->text());
}

// Common path of all the edits. operacao receives the table and the column index, and returns a
// ResultadoMassa: SemColuna ends in an error message, and every other value in alterou. As a
// template defined in this .cpp, it can only be instantiated from here.
template <typename Operacao>
void TfrmEdicaoMassa::executar(Operacao operacao, const QString& nome)
{
    if (!gGrid)
        return;
    // The table, the column and the scope as they are now: the user may
    // have worked in the contact manager meanwhile.
    const int coluna = cmbColuna->currentIndex() < gGrid->colCount() ? cmbColuna->currentIndex() : -1;
    // sender() is null when no signal of another object is being handled, and the cast also gives
    // null for a sender that is not a push button. The name is then chosen in this order: the one
    // passed in, the button's text, the window's title.
    auto* botao = qobject_cast<QPushButton*>(sender());
    // Starts as SemColuna so that a gExecutar that never calls the action ends in the error branch
    // and does not announce a change.
    ResultadoMassa r = ResultadoMassa::SemColuna;
    // The action holds r, operacao and coluna by reference, so a replacement for gExecutar has to
    // call it before returning. r is read right after this call.
    gExecutar(!nome.isEmpty() ? nome : botao ? botao->text() : windowTitle(), [&] { r = operacao(*gGrid, coluna); });
    if (r == ResultadoMassa::SemColuna) {
        msgErro(QStringLiteral("Houve uma inconsistência no processamento. Você precisa definir a coluna que "
                               "servirá de base para essa operação"));
        return;
    }
    // Sent for an interrupted run as well, as rows handled before the interruption may already be
    // different.
    emit alterou();
}
