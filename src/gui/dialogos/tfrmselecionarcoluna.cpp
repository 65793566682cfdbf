/*
 * Lets the user pick one entry of a list and returns its index. exibirSeletorColuna builds a new
 * window over the active one for each call, and exibir fills it, runs it modally and reads the
 * choice.
 */
#include "gui/dialogos/tfrmselecionarcoluna.h"

#include "base/acao.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelecionarColuna::TfrmSelecionarColuna(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Selecionar uma coluna"));
    setModal(true);
    lblTitulo = new QLabel(QStringLiteral("Selecione a coluna que será excluída"), this);
    cmbColunas = new QComboBox(this);
    cmbColunas->setEditable(false);
    cmbColunas->setMinimumWidth(260);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    btnCancelar->setAutoDefault(false);
    conectarAcao(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    conectarAcao(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(cmbColunas);
    layout->addLayout(botoes);
    setFixedSize(sizeHint());
}

int TfrmSelecionarColuna::exibir(const QString& titulo, const QStringList& itens, int indiceDefault)
{
    lblTitulo->setText(titulo);
    cmbColunas->clear();
    cmbColunas->addItems(itens);
    // addItems on an empty box selects the first entry, so the index is set even when there is no
    // valid default: with 3 items, 5 becomes -1 and nothing is selected. Ok then returns -1, the
    // same as cancelling.
    cmbColunas->setCurrentIndex(indiceDefault >= 0 && indiceDefault < itens.size() ? indiceDefault : -1);
    cmbColunas->setFocus();
    // The constructor measured the window for its placeholder text; this fits it to the new title
    // and items.
    setFixedSize(sizeHint());
    if (exec() != QDialog::Accepted)
        return -1;
    return cmbColunas->currentIndex();
}

int exibirSeletorColuna(const QString& titulo, const QStringList& itens, int indiceDefault, const QString& tituloJanela)
{
    TfrmSelecionarColuna janela(QApplication::activeWindow());
    janela.setWindowTitle(tituloJanela);
    return janela.exibir(titulo, itens, indiceDefault);
}
