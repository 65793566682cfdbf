#include "gui/whatsapp/paginanumeros.h"

#include "base/acao.h"
#include "base/estadoprincipal.h"
#include "base/mensagens.h"
#include "base/tratamentoexcecao.h"
#include "platform/pastas.h"
#include "storage/datasetordenado.h"
#include "storage/historicoregistros.h"
#include "storage/tabelasql.h"
#include "storage/tdtmprincipal.h"
#include "gui/dialogos/ocupadojanelas.h"
#include "gui/storage/gradedados.h"
#include "whatsapp/sessaowhatsapp.h"
#include "whatsapp/validacao.h"
#include "gui/table/teclasdesfazer.h"
#include "gui/table/tfrmexport.h"
#include "base/texto.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

struct Coluna {
    const char* campo;
    const char* titulo;
    int maximo; // characters an edit may hold; 0 = no limit
};
const Coluna kColunas[] = {
    {"numero", "Número", 300}, {"valido", "Válido", 100}, {"nome", "nome", 300},
    {"data_cadastro", "Cadastro", 0}, {"obs", "OBS", 350},
};

QString arquivoLayout() { return caminhoPrograma(QStringLiteral("gridnumeros.txt")); }

} // namespace

// Limits the text of each field and tells the page while an editor is open
// (the dataset is then being edited, as far as "Salvar" is concerned).
class DelegadoNumeros final : public QStyledItemDelegate {
public:
    DelegadoNumeros(PaginaNumeros* pagina) : QStyledItemDelegate(pagina), m_pagina(pagina) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(pai, opcao, i);
        if (auto* linha = qobject_cast<QLineEdit*>(editor)) {
            const QString campo = m_pagina->m_dtm.dsNumeros()->nomeCampo(i.column());
            for (const Coluna& c : kColunas)
                if (campo == QLatin1String(c.campo) && c.maximo > 0)
                    linha->setMaxLength(c.maximo);
        }
        ++m_pagina->m_editoresAbertos;
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& i) const override
    {
        --m_pagina->m_editoresAbertos;
        QStyledItemDelegate::destroyEditor(editor, i);
    }

private:
    PaginaNumeros* m_pagina;
};

PaginaNumeros::PaginaNumeros(TdtmPrincipal& dtm, QWidget* parent) : QWidget(parent), m_dtm(dtm)
{
    instalarOcupadoJanelas();
    DatasetOrdenado* ds = dtm.dsNumeros();
    TabelaSql* tabela = dtm.tbNumeros();

    // Left strip: the validation functions.
    auto* faixa = new QWidget;
    faixa->setFixedWidth(190);
    faixa->setObjectName(QStringLiteral("faixaValidacao"));
    faixa->setStyleSheet(QStringLiteral("#faixaValidacao { background: #f2f2f2; }"));
    auto* lf = new QVBoxLayout(faixa);
    auto* lbFuncoes = new QLabel(QStringLiteral("Funções de validação"));
    QFont negrito = lbFuncoes->font();
    negrito.setBold(true);
    lbFuncoes->setFont(negrito);
    btnValidarAtual = new QPushButton(QStringLiteral("Validar número atual"));
    btnValidarTodos = new QPushButton(QStringLiteral("Validar todos os números"));
    btnAbrirWhatsapp = new QPushButton(QStringLiteral("Abrir Whatsapp Web"));
    btnAbrirWhatsapp->hide();
    lf->addWidget(lbFuncoes);
    lf->addWidget(btnValidarAtual);
    lf->addWidget(btnValidarTodos);
    lf->addWidget(btnAbrirWhatsapp);
    lf->addStretch(1);

    btnInserirNumeros = new QPushButton(QStringLiteral("Inserir números"));
    btnSalvarNumeros = new QPushButton(QStringLiteral("Salvar"));
    btnExportarNumeros = new QPushButton(QStringLiteral("Exportar"));
    btnExcluirNumeros = new QPushButton(QStringLiteral("Excluir"));
    btnZerarStatus = new QPushButton(QStringLiteral("Zerar status"));
    btnDesfazerNumeros = new QPushButton(QStringLiteral("Desfazer"));
    btnRefazerNumeros = new QPushButton(QStringLiteral("Refazer"));
    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {btnInserirNumeros, btnSalvarNumeros, btnExportarNumeros, btnExcluirNumeros, btnZerarStatus,
                           btnDesfazerNumeros, btnRefazerNumeros})
        barra->addWidget(b);
    barra->addStretch(1);

    edtFiltroNumeros = new QLineEdit;
    edtFiltroNumeros->setPlaceholderText(QStringLiteral("Filtrar nos campos..."));
    edtFiltroNumeros->installEventFilter(this);
    btnExibirFiltro = new QPushButton(QStringLiteral("Exibir"));
    btnSelecionarTudo = new QPushButton(QStringLiteral("Selecionar tudo"));
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(edtFiltroNumeros, 1);
    filtro->addWidget(btnExibirFiltro);
    filtro->addWidget(btnSelecionarTudo);

    pnFiltroNumeros = new QPushButton(QStringLiteral("Desfazer filtro"));
    pnFiltroNumeros->setCursor(Qt::PointingHandCursor);
    pnFiltroNumeros->setStyleSheet(QStringLiteral("QPushButton { background-color: #fff3b0; border: 1px solid #e0c860; padding: 4px; }"));
    pnFiltroNumeros->hide();

    dbgNumeros = new QTableView;
    dbgNumeros->setModel(ds);
    dbgNumeros->installEventFilter(this);
    dbgNumeros->setItemDelegate(new DelegadoNumeros(this));
    dbgNumeros->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgNumeros->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgNumeros->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    dbgNumeros->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgNumeros->verticalHeader()->setDefaultSectionSize(22);
    dbgNumeros->horizontalHeader()->setSectionsClickable(true);
    dbgNumeros->horizontalHeader()->setSectionsMovable(true);
    for (const Coluna& c : kColunas) {
        const int i = tabela->fieldIndex(QLatin1String(c.campo));
        if (i < 0)
            continue;
        tabela->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(c.titulo));
        dbgNumeros->setColumnWidth(i, c.maximo >= 300 ? 160 : 90);
    }

    pnNumerosPos = new QLabel(QStringLiteral("posição: 1"));
    pnNumerosQtd = new QLabel(QStringLiteral("qtd.:"));
    pnNumerosSel = new QLabel(QStringLiteral("selecionados: 1"));
    auto* status = new QHBoxLayout;
    for (QLabel* l : {pnNumerosPos, pnNumerosQtd, pnNumerosSel}) {
        l->setMinimumWidth(140);
        l->setFrameShape(QFrame::StyledPanel);
        status->addWidget(l);
    }
    status->addStretch(1);

    auto* direita = new QVBoxLayout;
    direita->addLayout(barra);
    direita->addLayout(filtro);
    direita->addWidget(pnFiltroNumeros);
    direita->addWidget(dbgNumeros, 1);
    direita->addLayout(status);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(faixa);
    layout->addLayout(direita, 1);

    tmMonitores = new QTimer(this);
    tmMonitores->setInterval(1000);
    conectarAcao(tmMonitores, &QTimer::timeout, this, [this] {
        if (isVisible())
            atualizarStatus();
    });
    tmMonitores->start();
    // Closing the main window ends the program without closing its children.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_layoutCarregado)
            salvarLayoutGrid();
    });

    // Every numbers button refreshes the status line after its action,
    // however the action ended.
    auto comErro = [this](auto acao) {
        return [this, acao] {
            executarAcao(acao);
            atualizarStatus();
        };
    };
    conectarAcao(btnValidarAtual, &QPushButton::clicked, this, comErro([this] { btnValidarAtualClick(); }));
    conectarAcao(btnValidarTodos, &QPushButton::clicked, this, comErro([this] { btnValidarTodosClick(); }));
    conectarAcao(btnAbrirWhatsapp, &QPushButton::clicked, this, comErro([] { abrirWhatsappWeb(); }));
    conectarAcao(btnInserirNumeros, &QPushButton::clicked, this, comErro([this] { btnInserirNumerosClick(); }));
    conectarAcao(btnSalvarNumeros, &QPushButton::clicked, this, comErro([this] { btnSalvarNumerosClick(); }));
    conectarAcao(btnExportarNumeros, &QPushButton::clicked, this, comErro([this] { btnExportarNumerosClick(); }));
    conectarAcao(btnExcluirNumeros, &QPushButton::clicked, this,
            comErro([this] { excluirRegistros(m_dtm, dbgNumeros); }));
    conectarAcao(btnZerarStatus, &QPushButton::clicked, this, comErro([this] { m_dtm.zerarStatus(); }));
    conectarAcao(btnDesfazerNumeros, &QPushButton::clicked, this, comErro([this] { desfazerNumeros(false); }));
    conectarAcao(btnRefazerNumeros, &QPushButton::clicked, this, comErro([this] { desfazerNumeros(true); }));
    conectarAcao(btnSelecionarTudo, &QPushButton::clicked, this,
            comErro([this] { dbgSelectAll(dbgNumeros); }));
    conectarAcao(btnExibirFiltro, &QPushButton::clicked, this, comErro([this] { filtrarNumeros(); }));
    conectarAcao(pnFiltroNumeros, &QPushButton::clicked, this, comErro([this] { desfiltrarNumeros(); }));
    conectarAcao(dbgNumeros->horizontalHeader(), &QHeaderView::sectionClicked, this, &PaginaNumeros::tituloClicado);
    connect(tabela, &TabelaSql::falhaGravacao, this, [](const QString& texto) { tratarExcecao(texto); });
    // A re-read or filtered table may keep the record number while its rows changed.
    connect(ds, &QAbstractItemModel::modelReset, this, [this] { dbgPos = -1; });
    connect(ds, &QAbstractItemModel::layoutChanged, this, [this] { dbgPos = -1; });
    connect(ds, &QAbstractItemModel::rowsRemoved, this, [this] { dbgPos = -1; });
    connect(ds, &QAbstractItemModel::rowsInserted, this, [this] { dbgPos = -1; });
}

void PaginaNumeros::atualizarStatus()
{
    try {
        DatasetOrdenado* ds = m_dtm.dsNumeros();
        const int registros = ds->rowCount();
        const QModelIndex atual = dbgNumeros->currentIndex();
        const int recNo = atual.isValid() ? atual.row() + 1 : (registros > 0 ? 1 : 0);
        if (recNo != dbgPos) {
            pnNumerosPos->setText(QStringLiteral("pos.: ") + formatarContagem(recNo));
            pnNumerosQtd->setText(QStringLiteral("qtd.:") + formatarContagem(registros));
            const QString sel = formatarContagem(dbgNumeros->selectionModel()->selectedRows().size());
            pnNumerosSel->setText(QStringLiteral("sel.: ") + (sel.isEmpty() ? QStringLiteral("1") : sel));
            btnExcluirNumeros->setEnabled(registros > 0);
            btnZerarStatus->setEnabled(registros > 0);
            dbgPos = recNo;
        }
        btnSalvarNumeros->setEnabled(m_dtm.tbNumeros()->editando() || m_editoresAbertos > 0);
        atualizarDesfazer();
    } catch (const std::exception&) {
    }
}

void PaginaNumeros::atualizarDesfazer()
{
    const HistoricoRegistros& h = m_dtm.historicoNumeros();
    // A pending edit is written, and so becomes a step, before undoing.
    const bool pendente = m_dtm.tbNumeros()->editando() || m_editoresAbertos > 0;
    btnDesfazerNumeros->setEnabled(h.podeDesfazer() || pendente);
    btnDesfazerNumeros->setToolTip(h.podeDesfazer() || pendente
                                       ? QStringLiteral("Desfazer: %1 (Ctrl+Z)")
                                             .arg(pendente ? QStringLiteral("Edição") : h.nomeProximo())
                                       : QStringLiteral("Nada para desfazer (Ctrl+Z)"));
    btnRefazerNumeros->setEnabled(h.podeRefazer() && !pendente);
    btnRefazerNumeros->setToolTip(h.podeRefazer() && !pendente
                                      ? QStringLiteral("Refazer: %1 (Ctrl+Y)").arg(h.nomeProximoRefazer())
                                      : QStringLiteral("Nada para refazer (Ctrl+Y)"));
}

void PaginaNumeros::desfazerNumeros(bool refazer)
{
    TdtmPrincipal& dtm = m_dtm;
    TabelaSql* tabela = dtm.tbNumeros();
    // Taking the focus from an open cell editor writes its text into the row.
    if (m_editoresAbertos > 0)
        dbgNumeros->setFocus();
    // An edit still pending is written first: it is then the step undone,
    // and after it nothing undone can come back.
    if (tabela->editando() && !tabela->gravarPendentes())
        return;
    HistoricoRegistros& h = dtm.historicoNumeros();
    const int linha = std::max(0, dbgNumeros->currentIndex().row());
    const int coluna = std::max(0, dbgNumeros->currentIndex().column());
    bool feito = false;
    try {
        feito = refazer ? h.refazer() : h.desfazer();
    } catch (...) {
        dtm.tbNumerosAbrir();
        throw;
    }
    if (!feito)
        return;
    dtm.tbNumerosAbrir();
    DatasetOrdenado* ds = dtm.dsNumeros();
    if (ds->rowCount() > 0)
        dbgNumeros->setCurrentIndex(ds->index(std::min(linha, ds->rowCount() - 1), coluna));
    dbgPos = -1;
}

void PaginaNumeros::btnValidarAtualClick()
{
    dicaValidacao();
    // A "(Cancelar)" pressed before this check began was not meant for it.
    estadoPrincipal().gCancelou = false;
    const QModelIndex atual = dbgNumeros->currentIndex();
    validarNumeroAtual(m_dtm, atual.isValid() ? atual.row() : 0);
    repintarGrid();
}

void PaginaNumeros::btnValidarTodosClick()
{
    GradeValidacao grade;
    grade.irPara = [this](int linha) { irParaLinha(linha); };
    grade.repintar = [this] { repintarGrid(); };
    validarTodosNumeros(m_dtm, grade);
}

void PaginaNumeros::repintarGrid()
{
    dbgNumeros->hide();
    dbgNumeros->show();
}

void PaginaNumeros::irParaLinha(int linha)
{
    DatasetOrdenado* ds = m_dtm.dsNumeros();
    if (linha < 0 || linha >= ds->rowCount())
        return;
    const int coluna = std::max(0, dbgNumeros->currentIndex().column());
    const QModelIndex i = ds->index(linha, coluna);
    dbgNumeros->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    dbgNumeros->scrollTo(i);
}

void PaginaNumeros::btnInserirNumerosClick()
{
    QString texto = QLatin1String("");
    if (mensagens().exibirEntrada(QStringLiteral("Importação de números para validação Whatsapp"),
                                  QStringLiteral("Insira no quadro a seguir os números (um em cada linha)"), &texto,
                                  true) != 1)
        return;
    m_dtm.importarNumeros(texto);
    irParaPrimeiro();
}

void PaginaNumeros::btnExportarNumerosClick()
{
    exibirDica(QStringLiteral("2009292136"),
               QStringLiteral("Os dados que estão sendo listados serão exibidos e disponibilizados para exportação"), 250);
    TfrmExport::exportarDataset(dbgNumeros);
}

void PaginaNumeros::btnSalvarNumerosClick()
{
    TabelaSql* tabela = m_dtm.tbNumeros();
    if (m_editoresAbertos > 0) {
        // Taking the focus away closes the cell editor, which writes its text.
        btnSalvarNumeros->setFocus();
    }
    if (!tabela->editando()) {
        msgInfo(QStringLiteral("Não há nada para salvar... Use o botão \"Exportar\" se quiser exibir ou salvar os "
                               "dados desta tabela"),
                3);
        return;
    }
    if (tabela->gravarPendentes())
        msgInfo(QStringLiteral("Alterações salvas"), 1);
}

void PaginaNumeros::tituloClicado(int coluna)
{
    TdtmPrincipal::ordenarColuna(*m_dtm.dsNumeros(), coluna);
    const QString indice = m_dtm.dsNumeros()->indexName();
    dbgNumeros->horizontalHeader()->setSortIndicatorShown(true);
    dbgNumeros->horizontalHeader()->setSortIndicator(
        coluna, indice.endsWith(QLatin1String("_index_des")) ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Only the current record moves: the rows the user marked stay marked,
    // so "Excluir" after a sort still deletes exactly those.
    DatasetOrdenado* ds = m_dtm.dsNumeros();
    if (ds->rowCount() == 0)
        return;
    const int atual = std::max(0, dbgNumeros->currentIndex().column());
    dbgNumeros->selectionModel()->setCurrentIndex(ds->index(0, atual), QItemSelectionModel::NoUpdate);
    dbgNumeros->scrollToTop();
}

void PaginaNumeros::irParaPrimeiro()
{
    DatasetOrdenado* ds = m_dtm.dsNumeros();
    if (ds->rowCount() == 0)
        return;
    const int coluna = std::max(0, dbgNumeros->currentIndex().column());
    dbgNumeros->selectionModel()->setCurrentIndex(ds->index(0, coluna), QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
    dbgNumeros->scrollToTop();
}

void PaginaNumeros::filtrarNumeros()
{
    const QString texto = minusculas(aparar(edtFiltroNumeros->text()));
    if (texto.isEmpty()) {
        if (m_dtm.dsNumeros()->filtrado())
            desfiltrarNumeros();
        return;
    }
    TdtmPrincipal& dtm = m_dtm;
    dtm.gFiltroTexto = texto;
    dtm.dsNumeros()->setFiltrado(true);
    dtm.dsNumeros()->reaplicarFiltro();
    pnFiltroNumeros->show();
    irParaPrimeiro();
}

void PaginaNumeros::desfiltrarNumeros()
{
    TdtmPrincipal& dtm = m_dtm;
    pnFiltroNumeros->hide();
    dtm.dsNumeros()->setFiltrado(false);
    dtm.gFiltroTexto.clear();
    dtm.tbNumerosAbrir();
    edtFiltroNumeros->clear();
    dbgNumeros->show();
    dbgNumeros->setFocus();
}

void PaginaNumeros::ajustarColunasGrid()
{
    for (int c = 0; c < dbgNumeros->model()->columnCount(); ++c)
        if (dbgNumeros->columnWidth(c) >= 1000)
            dbgNumeros->setColumnWidth(c, 90);
}

void PaginaNumeros::carregarLayoutGrid()
{
    ajustarColunasGrid();
    QFile f(arquivoLayout());
    if (f.open(QIODevice::ReadOnly)) {
        DatasetOrdenado* ds = m_dtm.dsNumeros();
        TabelaSql* tabela = m_dtm.tbNumeros();
        QHeaderView* h = dbgNumeros->horizontalHeader();
        int posicao = 0;
        // One line per column in screen order: field;width;title.
        for (const QString& linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QStringList partes = aparar(linha).split(QLatin1Char(';'));
            if (partes.size() < 3)
                continue;
            const int coluna = ds->colunaCampo(partes[0]);
            if (coluna < 0)
                continue;
            bool ok = false;
            const int largura = partes[1].toInt(&ok);
            if (ok && largura > 0)
                dbgNumeros->setColumnWidth(coluna, std::min(largura, 4000));
            const QString titulo = QStringList(partes.mid(2)).join(QLatin1Char(';'));
            if (!titulo.isEmpty())
                tabela->setHeaderData(coluna, Qt::Horizontal, titulo);
            const int visual = h->visualIndex(coluna);
            if (visual >= 0 && posicao < h->count())
                h->moveSection(visual, posicao++);
        }
    }
    TdtmPrincipal::ordenarConfig(*m_dtm.dsNumeros());
}

void PaginaNumeros::salvarLayoutGrid()
{
    DatasetOrdenado* ds = m_dtm.dsNumeros();
    QHeaderView* h = dbgNumeros->horizontalHeader();
    QString texto;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int coluna = h->logicalIndex(visual);
        const QString titulo = ds->headerData(coluna, Qt::Horizontal).toString();
        texto += ds->nomeCampo(coluna) + QLatin1Char(';') + QString::number(dbgNumeros->columnWidth(coluna)) +
                 QLatin1Char(';') + QString(titulo).remove(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    QSaveFile f(arquivoLayout());
    if (f.open(QIODevice::WriteOnly)) {
        f.write(texto.toUtf8());
        f.commit();
    }
}

void PaginaNumeros::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The holding window may be a child window of the frame: every ancestor
    // is watched, whichever of them is closed.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (!m_janelasObservadas.contains(w)) {
            m_janelasObservadas.append(w);
            w->installEventFilter(this);
        }
    if (!m_layoutCarregado) {
        m_layoutCarregado = true;
        carregarLayoutGrid();
    }
    atualizarStatus();
}

bool PaginaNumeros::eventFilter(QObject* alvo, QEvent* e)
{
    if (e->type() == QEvent::Close && m_janelasObservadas.contains(alvo)) {
        salvarLayoutGrid();
    } else if (alvo == dbgNumeros && e->type() == QEvent::KeyPress) {
        // In the cell editor Ctrl+Z is the editor's own; on the grid it is
        // the table's history.
        auto* k = static_cast<QKeyEvent*>(e);
        const bool refazer = teclaRefazer(k);
        if (refazer || teclaDesfazer(k)) {
            comoAcaoDe(this, [this, refazer] {
                desfazerNumeros(refazer);
                atualizarStatus();
            })();
            return true;
        }
    } else if (alvo == edtFiltroNumeros && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            filtrarNumeros();
            return true;
        }
    }
    return QWidget::eventFilter(alvo, e);
}

void PaginaNumeros::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (m_dtm.dsNumeros()->filtrado())
            desfiltrarNumeros();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
