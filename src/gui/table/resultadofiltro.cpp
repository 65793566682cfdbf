#include "gui/table/resultadofiltro.h"

#include "gui/table/gradetabela.h"
#include "table/clneggrid.h"
#include "table/filtro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A read-only window over its own copy of the rows.
class JanelaResultado : public QWidget {
public:
    JanelaResultado(const Grade& dados, const std::vector<int>& linhas, QWidget* dono)
        : QWidget(dono, Qt::Window)
    {
        setObjectName(QStringLiteral("frmResultadoFiltro"));
        setWindowTitle(QStringLiteral("Resultado do filtro"));
        setAttribute(Qt::WA_DeleteOnClose);
        resize(900, 560);
        copiarLinhas(dados, linhas, m_grade);
        auto* raiz = new QVBoxLayout(this);
        auto* contagem = new QLabel(QStringLiteral("Registros encontrados: ") + QString::number(linhas.size()));
        contagem->setObjectName(QStringLiteral("lbContagem"));
        raiz->addWidget(contagem);
        auto* tabela = new GradeTabela(&m_grade);
        tabela->setObjectName(QStringLiteral("gridResultado"));
        tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
        raiz->addWidget(tabela, 1);
        CLNegGrid().AutoSizeGrid(m_grade);
        auto* botoes = new QHBoxLayout;
        botoes->addStretch();
        auto* fechar = new QPushButton(QStringLiteral("Fechar"));
        botoes->addWidget(fechar);
        raiz->addLayout(botoes);
        connect(fechar, &QPushButton::clicked, this, &QWidget::close);
    }

private:
    Grade m_grade;
};

} // namespace

QWidget* exibirResultadoFiltro(const Grade& dados, const std::vector<int>& linhas, QWidget* dono)
{
    auto* janela = new JanelaResultado(dados, linhas, dono);
    janela->show();
    return janela;
}
