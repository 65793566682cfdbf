#include "gui/table/tfrmlistaexclusao.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "base/progresso.h"
#include "base/texto.h"
#include "gui/table/gradetabela.h"
#include "gui/table/povoacolunas.h"
#include "platform/pastas.h"
#include "table/listaexclusao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListaExclusao::TfrmListaExclusao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListaExclusao"));
    setWindowTitle(QStringLiteral("Lista de exclusão"));
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    // Labels are made without a parent; the layout they are added to hands them to the dialog,
    // which then frees them.
    auto texto = [](const QString& t, bool negrito = false) {
        auto* l = new QLabel(t);
        l->setWordWrap(true);
        if (negrito)
            l->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px;"));
        return l;
    };
    raiz->addWidget(texto(QStringLiteral("Usar lista de exclusão"), true));
    raiz->addWidget(texto(QStringLiteral(
        "Elimine da sua lista atual de envio os números que estiverem contidos em um ou mais arquivos. Selecione a "
        "seguir a coluna que contém os números de Whatsapp:")));
    cmbColuna = new QComboBox;
    cmbColuna->setObjectName(QStringLiteral("cmbColuna"));
    raiz->addWidget(cmbColuna);
    raiz->addWidget(texto(QStringLiteral(
        "Em seguida selecione os arquivos que contém números de Whatsapp para quem você NÃO quer enviar mensagens:")));
    btnSelecionar = new QPushButton(QStringLiteral("Selecionar arquivos..."));
    btnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
    raiz->addWidget(btnSelecionar);
    auto* nota = texto(QStringLiteral(
        "Nota: O uso mais comum de listas de exclusão é para eliminar da lista atual que está aberta os números que "
        "estão contidos em um outro arquivo que você tenha usado recentemente para enviar uma campanha, e não queira "
        "enviar novamente uma mensagem para essas mesmas pessoas"));
    nota->setStyleSheet(QStringLiteral("color:#555;"));
    raiz->addWidget(nota);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnFechar = new QPushButton(QStringLiteral("Fechar"));
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    setMinimumWidth(520);

    conectarAcao(btnSelecionar, &QPushButton::clicked, this, [this] {
        // The column is checked only here. Code that calls exclusaoAvancada directly must pass a
        // valid column itself.
        if (cmbColuna->currentIndex() < 0) {
            msgErro(QStringLiteral("É preciso selecionar uma coluna para realizar essa operação"));
            return;
        }
        exclusaoAvancada(cmbColuna->currentIndex());
    });
    // The dialog result says nothing about the table: whether it closes by this button or by
    // Escape, the caller has to ask alterou().
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmListaExclusao::povoaColunas()
{
    if (!gGrid)
        return;
    ::povoaColunas(gNegGrid, *gGrid, cmbColuna);
    // Undoes the combo box's automatic choice of its first entry, so the check behind the select
    // button can catch a user who has not picked a column.
    cmbColuna->setCurrentIndex(-1);
}

void TfrmListaExclusao::exclusaoAvancada(int coluna)
{
    if (!gGrid)
        return;
    const QString escolha = mensagens().getFileSelect(caminhoPrograma(QStringLiteral("dados")), QStringLiteral("*.*"),
                                                   QString(), true);
    QStringList arquivos;
    for (const QString& linha : escolha.split(QLatin1Char('\n'))) {
        const QString a = aparar(linha);
        if (!a.isEmpty())
            arquivos << a;
    }
    ResultadoExclusao r;
    r.arquivos = int(arquivos.size());
    if (!arquivos.isEmpty()) {
        r = ::exclusaoAvancada(*gGrid, coluna, arquivos, frmProgress());
        m_alterou = true;
        // A file read was sorted into the table: the keys go on there.
        if (r.ignorados.size() < arquivos.size())
            if (auto* tabela = dynamic_cast<GradeTabela*>(gGrid->visao()))
                tabela->focar();
    }
    // A file left out is named, so "eliminados: 0" is never a silent skip.
    QString ignorados;
    if (!r.ignorados.isEmpty())
        ignorados = QStringLiteral("\\nArquivos não usados (só .txt e .csv legíveis são consultados): ")
                    + r.ignorados.join(QStringLiteral(", "));
    msgInfo(QStringLiteral("Resultado: \\n\\nTotal de arquivos consultados: ") + QString::number(r.arquivos)
            + QStringLiteral("\\n") + QStringLiteral("Itens eliminados da lista: ") + QString::number(r.eliminados)
            + ignorados);
}
