#include "gui/table/tfrmfundircolunas.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "base/progresso.h"
#include "gui/dialogos/ocupadojanelas.h"
#include "gui/table/povoacolunas.h"
#include "table/fundircolunas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmFundirColunas::TfrmFundirColunas(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmFundirColunas"));
    setWindowTitle(QStringLiteral("Fundir colunas"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Its runs hold the table of the window it works for.
    instalarOcupadoJanelas();
    ocuparTambem(this, parent);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Copia os dados de uma coluna para outra"));
    titulo->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px;"));
    raiz->addWidget(titulo);

    auto* origem = new QGroupBox(QStringLiteral("Origem: coluna de onde os dados serão copiados"));
    auto* lo = new QVBoxLayout(origem);
    cmbOrigem = new QComboBox;
    cmbOrigem->setObjectName(QStringLiteral("cmbOrigem"));
    chkApagarOrigem = new QCheckBox(QStringLiteral("Apagar esta coluna ao final da operação"));
    chkApagarOrigem->setObjectName(QStringLiteral("chkApagarOrigem"));
    lo->addWidget(cmbOrigem);
    lo->addWidget(chkApagarOrigem);
    raiz->addWidget(origem);

    auto* destino = new QGroupBox(QStringLiteral("Destino: Coluna que receberá os dados"));
    auto* ld = new QVBoxLayout(destino);
    cmbDestino = new QComboBox;
    cmbDestino->setObjectName(QStringLiteral("cmbDestino"));
    ld->addWidget(cmbDestino);
    raiz->addWidget(destino);

    auto* modo = new QGroupBox(QStringLiteral("Se a célula de destino já tiver dados:"));
    auto* lm = new QVBoxLayout(modo);
    rbNaoCopiar = new QRadioButton(QStringLiteral("Não copiar o valor da coluna de origem"));
    rbNaoCopiar->setObjectName(QStringLiteral("rbNaoCopiar"));
    rbNaoCopiar->setChecked(true);
    rbSobrescrever = new QRadioButton(QStringLiteral("Sobrescrever com o valor da coluna de origem"));
    rbSobrescrever->setObjectName(QStringLiteral("rbSobrescrever"));
    rbJuntar = new QRadioButton(QStringLiteral("Juntar os dados da coluna de origem com a coluna de destino"));
    rbJuntar->setObjectName(QStringLiteral("rbJuntar"));
    lm->addWidget(rbNaoCopiar);
    lm->addWidget(rbSobrescrever);
    lm->addWidget(rbJuntar);
    raiz->addWidget(modo);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnExecutar = new QPushButton(QStringLiteral("Executar ação"));
    btnExecutar->setObjectName(QStringLiteral("btnExecutar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnExecutar);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    conectarAcao(btnExecutar, &QPushButton::clicked, this, &TfrmFundirColunas::btnExecutarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmFundirColunas::povoaColunas()
{
    if (!gGrid)
        return;
    // The calls below need the leading :: because the member of the same name would otherwise hide
    // the free function.
    CLNegGrid neg;
    ::povoaColunas(neg, *gGrid, cmbOrigem);
    ::povoaColunas(neg, *gGrid, cmbDestino);
    // A combo box selects its first entry by itself when filled. Clearing that forces a deliberate
    // choice, so the first column is not merged by accident.
    cmbOrigem->setCurrentIndex(-1);
    cmbDestino->setCurrentIndex(-1);
}

void TfrmFundirColunas::btnExecutarClick()
{
    if (!gGrid)
        return;
    const ModoFusao modo = rbSobrescrever->isChecked() ? ModoFusao::Sobrescrever
                           : rbJuntar->isChecked()     ? ModoFusao::Juntar
                                                       : ModoFusao::NaoCopiar;
    ResultadoFusao r = ResultadoFusao::SemColunas;
    gExecutar(windowTitle(), [&] {
        r = fundirColunas(*gGrid, cmbOrigem->currentIndex(), cmbDestino->currentIndex(), modo,
                          chkApagarOrigem->isChecked(), frmProgress());
    });
    switch (r) {
    case ResultadoFusao::SemColunas:
        msgErro(QStringLiteral("A coluna de origem e de destino precisam ser definidas"));
        return;
    case ResultadoFusao::Cancelado:
        emit alterou();
        msgInfo(QStringLiteral("Processamento cancelado"));
        return;
    case ResultadoFusao::Concluido:
        emit alterou();
        msgInfo(QStringLiteral("A fusão foi efetuada"));
        fecharProprio(this);
        return;
    }
}
