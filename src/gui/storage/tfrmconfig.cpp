#include "gui/storage/tfrmconfig.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "base/texto.h"
#include "base/tratamentoexcecao.h"
#include "browser/navegador.h"
#include "browser/pontos.h"
#include "base/erroconversao.h"
#include "storage/dadosconfig.h"
#include "storage/datasetordenado.h"
#include "storage/tabelasql.h"
#include "storage/tdtmprincipal.h"
#include "whatsapp/marcadores.h"
#include "whatsapp/sessaowhatsapp.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Set once the widgets exist, just before the settings are loaded, and cleared by the destructor
// so that frmConfig() does not return a destroyed window.
TfrmConfig* g_frmConfig = nullptr;

// The settings the workflows click at: a point stored as anything but two
// whole numbers makes every later click miss, so it is refused here.
bool ehPontoDeClique(const QString& nome, const QString& tipo)
{
    static const QStringList nomes{
        QStringLiteral("campo de pesquisa"),   QStringLiteral("primeiro resultado"),
        QStringLiteral("filtros de pesquisa"), QStringLiteral("menu grupos"),
        QStringLiteral("menu listas"),         QStringLiteral("botão pesquisa limpar"),
        QStringLiteral("barra do contato"),    QStringLiteral("botão voltar pesquisa")};
    return aparar(tipo).compare(QStringLiteral("ponto"), Qt::CaseInsensitive) == 0
           || nomes.contains(aparar(nome), Qt::CaseInsensitive);
}

class DelegadoConfig final : public QStyledItemDelegate {
public:
    // aoGravar(false) when a click point was refused, aoGravar(true) when a
    // value was taken.
    DelegadoConfig(DatasetOrdenado* ds, std::function<void(bool)> aoGravar, QObject* parent)
        : QStyledItemDelegate(parent), m_ds(ds), m_aoGravar(std::move(aoGravar))
    {
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& i) const override
    {
        if (i.column() == m_ds->colunaCampo(QStringLiteral("valor"))) {
            const QString nome = i.siblingAtColumn(m_ds->colunaCampo(QStringLiteral("nome"))).data().toString();
            const QString tipo = i.siblingAtColumn(m_ds->colunaCampo(QStringLiteral("tipo"))).data().toString();
            const QString valor = editor->property("text").toString();
            if (ehPontoDeClique(nome, tipo) && !pontoValido(valor)) {
                m_aoGravar(false);
                // Closing confirms the editor and then it loses the focus:
                // one refusal, one message.
                if (m_recusado == editor && m_valorRecusado == valor)
                    return;
                m_recusado = editor;
                m_valorRecusado = valor;
                msgErro(QStringLiteral("O valor \"%1\" não foi gravado: a configuração \"%2\" é um ponto de clique "
                                       "e precisa de dois números inteiros separados por vírgula, como 180,95.")
                            .arg(valor, aparar(nome)));
                return;
            }
            m_aoGravar(true);
        }
        QStyledItemDelegate::setModelData(editor, modelo, i);
    }

private:
    static bool pontoValido(const QString& valor)
    {
        QPoint p;
        try {
            setPoint(p, valor);
        } catch (const ErroConversao&) {
            return false;
        }
        return true;
    }
    DatasetOrdenado* m_ds;
    std::function<void(bool)> m_aoGravar;
    mutable QPointer<QWidget> m_recusado;
    mutable QString m_valorRecusado;
};

} // namespace

TfrmConfig* frmConfig() { return g_frmConfig; }

TfrmConfig::TfrmConfig(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Configurações"));
    resize(1000, 560);
    m_dados = new DadosConfig(dtmPrincipal(), this);

    lbNomeConfig = new QLabel(QStringLiteral("Configurações"));
    QFont negrito = lbNomeConfig->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() * 1.4);
    lbNomeConfig->setFont(negrito);

    DBNavigator1 = new QWidget;
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    auto adicionar = [&](const QString& simbolo, const QString& dica, auto acao) {
        QToolButton* b = botaoNavegador(simbolo, dica);
        conectarAcao(b, &QToolButton::clicked, this, acao);
        nav->addWidget(b);
    };
    TabelaSql* tabela = m_dados->tbConfig();
    DatasetOrdenado* ds = m_dados->dsConfig();
    adicionar(QStringLiteral("|◀"), QStringLiteral("Primeiro"), [this] { moverPara(0); });
    adicionar(QStringLiteral("◀"), QStringLiteral("Anterior"),
              [this] { moverPara(dbgConfig->currentIndex().row() - 1); });
    adicionar(QStringLiteral("▶"), QStringLiteral("Próximo"),
              [this] { moverPara(dbgConfig->currentIndex().row() + 1); });
    adicionar(QStringLiteral("▶|"), QStringLiteral("Último"),
              [this, ds] { moverPara(ds->rowCount() - 1); });
    adicionar(QStringLiteral("+"), QStringLiteral("Inserir"), [this, tabela, ds] {
        // Like a dataset's insert, the row being edited is written first.
        if (tabela->isDirty() && !tabela->gravarPendentes())
            return;
        const int linha = tabela->rowCount();
        if (!tabela->inserirLinha(linha))
            return;
        const QModelIndex i = ds->mapFromSource(tabela->index(linha, tabela->fieldIndex(QStringLiteral("categoria"))));
        if (i.isValid()) {
            // Moving onto the new row must not write it before anything is typed.
            tabela->setEnvioSuspenso(true);
            dbgConfig->setCurrentIndex(i);
            tabela->setEnvioSuspenso(false);
            dbgConfig->edit(i);
        }
    });
    adicionar(QStringLiteral("−"), QStringLiteral("Excluir"), [this, tabela, ds] {
        const int linha = ds->linhaOrigem(dbgConfig->currentIndex().row());
        if (linha < 0 || msgPergunta(QStringLiteral("Excluir o registro?")) != 6)
            return;
        tabela->removeRow(linha);
        tabela->abrir();
    });
    adicionar(QStringLiteral("✎"), QStringLiteral("Editar"), [this] {
        if (dbgConfig->currentIndex().isValid())
            dbgConfig->edit(dbgConfig->currentIndex());
    });
    adicionar(QStringLiteral("✔"), QStringLiteral("Confirmar"), [tabela] { tabela->gravarPendentes(); });
    adicionar(QStringLiteral("✖"), QStringLiteral("Cancelar"), [tabela] { tabela->revertAll(); });
    adicionar(QStringLiteral("⟳"), QStringLiteral("Atualizar"), [this] {
        try {
            m_dados->abrir();
        } catch (const std::exception& e) {
            tratarExcecao(QString::fromUtf8(e.what()));
        }
    });

    cmbCategorias = new QComboBox;
    cmbCategorias->setMinimumWidth(180);
    edtFiltro = new QLineEdit;
    edtFiltro->setPlaceholderText(QStringLiteral("Filtrar nos campos..."));
    edtFiltro->installEventFilter(this);
    btnFiltrar = new QPushButton(QStringLiteral("Exibir"));

    pnFiltro = new QPushButton(QStringLiteral("Desfazer filtro"));
    pnFiltro->setCursor(Qt::PointingHandCursor);
    pnFiltro->setStyleSheet(QStringLiteral("QPushButton { background-color: #fff3b0; border: 1px solid #e0c860; padding: 4px; }"));
    pnFiltro->hide();

    dbgConfig = new QTableView;
    dbgConfig->setModel(ds);
    dbgConfig->setItemDelegate(new DelegadoConfig(ds, [this](bool aceito) { m_pontoRecusado = !aceito; }, dbgConfig));
    // A refusal concerns its row only.
    connect(dbgConfig->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { m_pontoRecusado = false; });
    dbgConfig->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgConfig->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgConfig->verticalHeader()->setDefaultSectionSize(24);
    dbgConfig->horizontalHeader()->setStretchLastSection(false);

    btnOk = new QPushButton(QStringLiteral("Salvar e fechar"));
    btnRestaurar = new QPushButton(QStringLiteral("Restaurar padrão"));

    auto* barra = new QHBoxLayout;
    barra->addWidget(DBNavigator1);
    barra->addSpacing(12);
    barra->addWidget(cmbCategorias);
    barra->addWidget(edtFiltro, 1);
    barra->addWidget(btnFiltrar);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(btnRestaurar);
    rodape->addStretch(1);
    rodape->addWidget(btnOk);
    auto* paginaConfig = new QWidget;
    auto* layoutConfig = new QVBoxLayout(paginaConfig);
    layoutConfig->addLayout(barra);
    layoutConfig->addWidget(pnFiltro);
    layoutConfig->addWidget(dbgConfig, 1);
    layoutConfig->addLayout(rodape);
    pgcConfig = new QTabWidget;
    pgcConfig->addTab(paginaConfig, QStringLiteral("Pontos e textos"));
    pgcConfig->addTab(criarPaginaMarcadores(), QStringLiteral("Marcadores do WhatsApp Web"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbNomeConfig);
    layout->addWidget(pgcConfig, 1);

    conectarAcao(btnFiltrar, &QPushButton::clicked, this,
            [this] { filtrarConfigs(cmbCategorias->currentText(), edtFiltro->text()); });
    conectarAcao(cmbCategorias, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_preenchendo)
            filtrarConfigs(cmbCategorias->currentText(), QString());
    });
    conectarAcao(pnFiltro, &QPushButton::clicked, this, &TfrmConfig::desfazerFiltros);
    conectarAcao(btnOk, &QPushButton::clicked, this, &TfrmConfig::btnOkClick);
    conectarAcao(btnRestaurar, &QPushButton::clicked, this, &TfrmConfig::btnRestaurarClick);
    conectarAcao(dbgConfig, &QTableView::clicked, this, [this, tabela, ds](const QModelIndex& i) {
        if (i.column() == tabela->fieldIndex(QStringLiteral("valor")))
            exibirPonto(ds->data(i).toString());
    });
    connect(tabela, &TabelaSql::falhaGravacao, this, [](const QString& texto) { tratarExcecao(texto); });
    connect(tabela, &QAbstractItemModel::modelReset, this, &TfrmConfig::ajustarColunas);

    ajustarColunas();
    g_frmConfig = this;
    // Every start takes the settings from the snapshot beside the program.
    try {
        m_dados->loadConfig(false);
    } catch (const std::exception& e) {
        tratarExcecao(QString::fromUtf8(e.what()));
    }
}

TfrmConfig::~TfrmConfig()
{
    // A window built later would have replaced the pointer, and destroying an older one must not
    // clear it.
    if (g_frmConfig == this)
        g_frmConfig = nullptr;
}

QToolButton* TfrmConfig::botaoNavegador(const QString& simbolo, const QString& dica)
{
    // Created without a parent; the navigator's layout gives it one when the button is added.
    auto* b = new QToolButton;
    b->setText(simbolo);
    b->setToolTip(dica);
    b->setFixedSize(28, 26);
    // Taking the focus closes the cell editor, which writes its text first.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

void TfrmConfig::ajustarColunas()
{
    // Columns are found by field name, so their order does not matter here. A name that is not
    // found gives a negative index and is skipped, as can happen before the table has been opened.
    TabelaSql* t = m_dados->tbConfig();
    const int id = t->fieldIndex(QStringLiteral("id_config"));
    if (id >= 0)
        dbgConfig->setColumnHidden(id, true);
    const struct {
        const char* campo;
        int largura;
    } larguras[] = {{"categoria", 110}, {"nome", 200}, {"valor", 90}, {"tipo", 100}, {"descricao", 440}};
    for (const auto& l : larguras) {
        const int c = t->fieldIndex(QLatin1String(l.campo));
        if (c >= 0)
            dbgConfig->setColumnWidth(c, l.largura);
    }
}

void TfrmConfig::moverPara(int linha)
{
    const int n = m_dados->dsConfig()->rowCount();
    if (n == 0)
        return;
    // With 5 rows, 7 becomes 4 and -2 becomes 0. The empty grid must return earlier, since
    // std::clamp is undefined when the upper bound, here -1, lies below the lower one.
    linha = std::clamp(linha, 0, n - 1);
    // The column stays the same while moving; with no current cell it is -1 and becomes 0.
    const int coluna = std::max(0, dbgConfig->currentIndex().column());
    dbgConfig->setCurrentIndex(m_dados->dsConfig()->index(linha, coluna));
}

void TfrmConfig::setIniFile(const QString& titulo, const QString&) { lbNomeConfig->setText(titulo); }

void TfrmConfig::loadCategorias()
{
    // Clearing and refilling the list changes its current index, which would otherwise filter the
    // grid several times over.
    m_preenchendo = true;
    cmbCategorias->clear();
    try {
        cmbCategorias->addItems(m_dados->loadCategorias());
    } catch (...) {
        // The list is left with at least the entry for all categories, so that index 0 exists. The
        // flag must drop before the rethrow, or later choices by the user would be ignored.
        // showEvent() reports the exception.
        if (cmbCategorias->count() == 0)
            cmbCategorias->addItem(QLatin1String(DadosConfig::kTodasCategorias));
        cmbCategorias->setCurrentIndex(0);
        m_preenchendo = false;
        throw;
    }
    // Selected while the flag is still up, so going back to the first entry does not filter.
    cmbCategorias->setCurrentIndex(0);
    m_preenchendo = false;
}

void TfrmConfig::filtrarConfigs(const QString& categoria, const QString& valor)
{
    // A false result leaves the button as it was, so it may still be visible from an earlier
    // filter.
    if (m_dados->filtrarConfigs(categoria, valor))
        pnFiltro->show();
}

void TfrmConfig::desfazerFiltros()
{
    // The flag is raised because selecting another category would apply a new filter in the middle
    // of undoing the old one. findText() gives -1 if the entry is missing, which leaves the list
    // with no selection.
    m_preenchendo = true;
    cmbCategorias->setCurrentIndex(cmbCategorias->findText(QLatin1String(DadosConfig::kTodasCategorias)));
    m_preenchendo = false;
    edtFiltro->clear();
    m_dados->desfazerFiltros();
    pnFiltro->hide();
}

void TfrmConfig::exibirPonto(const QString& valor)
{
    Navegador* nav = navegador();
    if (!nav->visible())
        return;
    QPoint ponto;
    try {
        setPoint(ponto, valor);
    } catch (const ErroConversao&) {
        return; // not a point: nothing to show
    }
    // The page at the size the workflows click it, so the point shown
    // matches where their click lands.
    travarJanelaWhatsapp();
    nav->moverMarcador(ponto);
}

// Builds the markers page and returns it without a parent; the tab widget takes it over in the
// constructor. exibirMarcadores() has to be called last, because it fills the labels and the table
// and enables or disables the restore button, all of which must exist by then.
QWidget* TfrmConfig::criarPaginaMarcadores()
{
    auto* pagina = new QWidget;
    auto* explicacao = new QLabel(QStringLiteral(
        "Os textos que as extrações procuram na página do WhatsApp Web. Quando o WhatsApp Web muda, o Quorvin "
        "recebe marcadores novos na verificação de atualizações, ou o suporte envia um arquivo assinado para "
        "importar aqui."));
    explicacao->setWordWrap(true);
    lbVersaoMarcadores = new QLabel;
    lbVersaoMarcadores->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbOrigemMarcadores = new QLabel;
    lbOrigemMarcadores->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbOrigemMarcadores->setWordWrap(true);
    lbNotaMarcadores = new QLabel;
    lbNotaMarcadores->setWordWrap(true);
    lbNotaMarcadores->setStyleSheet(
        QStringLiteral("QLabel { background-color: #fff3b0; border: 1px solid #e0c860; padding: 6px; }"));
    lbNotaMarcadores->hide();

    tbMarcadores = new QTableWidget(0, 3);
    tbMarcadores->setHorizontalHeaderLabels(
        {QStringLiteral("Tabela"), QStringLiteral("Nome"), QStringLiteral("Valor")});
    tbMarcadores->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbMarcadores->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbMarcadores->verticalHeader()->hide();
    tbMarcadores->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tbMarcadores->verticalHeader()->setDefaultSectionSize(24);
    tbMarcadores->horizontalHeader()->setStretchLastSection(true);
    tbMarcadores->setColumnWidth(0, 140);
    tbMarcadores->setColumnWidth(1, 220);
    tbMarcadores->setWordWrap(false);

    btnImportarMarcadores = new QPushButton(QStringLiteral("Importar marcadores..."));
    btnImportarMarcadores->setToolTip(QStringLiteral("Um arquivo de marcadores assinado, enviado pelo suporte"));
    btnRestaurarMarcadores = new QPushButton(QStringLiteral("Restaurar marcadores padrão"));
    conectarAcao(btnImportarMarcadores, &QPushButton::clicked, this, &TfrmConfig::importarMarcadores);
    conectarAcao(btnRestaurarMarcadores, &QPushButton::clicked, this, &TfrmConfig::restaurarMarcadores);

    auto* dados = new QHBoxLayout;
    dados->addWidget(lbVersaoMarcadores);
    dados->addSpacing(24);
    dados->addWidget(lbOrigemMarcadores, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(btnImportarMarcadores);
    rodape->addWidget(btnRestaurarMarcadores);
    rodape->addStretch(1);
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(explicacao);
    layout->addLayout(dados);
    layout->addWidget(lbNotaMarcadores);
    layout->addWidget(tbMarcadores, 1);
    layout->addLayout(rodape);
    exibirMarcadores();
    return pagina;
}

void TfrmConfig::exibirMarcadores()
{
    const Marcadores& m = marcadores::atuais();
    lbVersaoMarcadores->setText(QStringLiteral("Versão: <b>%1</b>").arg(m.versao));
    // The origin is either the word "padrão" or text shown as a path. The path is escaped because
    // a label can take text with markup characters for rich text.
    const QString origem = marcadores::origem();
    lbOrigemMarcadores->setText(origem == QStringLiteral("padrão")
                                    ? QStringLiteral("Origem: marcadores padrão do programa")
                                    : QStringLiteral("Origem: %1").arg(QDir::toNativeSeparators(origem).toHtmlEscaped()));
    const QString nota = marcadores::nota();
    lbNotaMarcadores->setText(nota);
    lbNotaMarcadores->setVisible(!nota.isEmpty());
    // With no file there is nothing to restore from.
    btnRestaurarMarcadores->setEnabled(QFileInfo::exists(marcadores::caminho()));

    // Emptied first, so that repeated calls do not pile up the same rows.
    tbMarcadores->setRowCount(0);
    // In the file's order: the extractions first, the page texts last.
    QStringList ordem{QStringLiteral("recentes"), QStringLiteral("grupo_normal"), QStringLiteral("grupo_business"),
                      QStringLiteral("listagem_grupos"), QStringLiteral("pagina")};
    // Tables outside the fixed list are still shown, after "pagina" and in the order of keys(). A
    // fixed name that the set lacks is skipped in the loop below.
    for (const QString& nome : m.tabelas.keys())
        if (!ordem.contains(nome))
            ordem << nome;
    for (const QString& nome : std::as_const(ordem)) {
        const auto t = m.tabelas.constFind(nome);
        if (t == m.tabelas.cend())
            continue;
        for (const QString& linha : t->linhas()) {
            // Only the first "=" separates name from value: "a=b=c" gives the name "a" and the
            // value "b=c". A line without "=" (-1) or starting with it (0) has no name and is
            // skipped.
            const qsizetype igual = linha.indexOf(QLatin1Char('='));
            if (igual <= 0)
                continue;
            const int r = tbMarcadores->rowCount();
            // The row must exist before its cells are set; the table then owns the items.
            tbMarcadores->insertRow(r);
            const QString valor = linha.mid(igual + 1);
            auto* celula = new QTableWidgetItem(valor);
            // Values are markup; the whole text is a hover away.
            celula->setToolTip(valor.toHtmlEscaped());
            tbMarcadores->setItem(r, 0, new QTableWidgetItem(t.key()));
            tbMarcadores->setItem(r, 1, new QTableWidgetItem(linha.left(igual)));
            tbMarcadores->setItem(r, 2, celula);
        }
    }
}

void TfrmConfig::importarMarcadores()
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The home folder is the fallback when there is no download location or it is not an existing
    // folder.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        pasta = QDir::homePath();
    const QString arquivo = mensagens().getFileSelect(pasta, QStringLiteral(".txt"), QString(), false);
    if (arquivo.isEmpty())
        return;
    // The suffix is added to the whole file name, so "marcadores.txt" is paired with
    // "marcadores.txt.sig". If that file is absent the user picks one, and cancelling either
    // dialog ends the import before anything is changed.
    QString assinatura = arquivo + QStringLiteral(".sig");
    if (!QFileInfo::exists(assinatura)) {
        msgInfo(QStringLiteral("A assinatura \"%1\" não está ao lado do arquivo. Escolha a seguir o arquivo de "
                               "assinatura (.sig) enviado junto com os marcadores.")
                    .arg(QFileInfo(assinatura).fileName()));
        assinatura = mensagens().getFileSelect(QFileInfo(arquivo).absolutePath(), QStringLiteral(".sig"), QString(),
                                               false);
        if (assinatura.isEmpty())
            return;
    }
    QString erro;
    const bool ok = marcadores::importar(arquivo, assinatura, &erro);
    // Refreshed after success and failure alike, and before the message, so the page behind it
    // already shows the set and the note now in force.
    exibirMarcadores();
    if (ok)
        msgInfo(QStringLiteral("Marcadores importados: versão %1.").arg(marcadores::atuais().versao));
    else
        msgErro(QStringLiteral("Os marcadores não foram importados: %1. Os marcadores em uso não mudaram.").arg(erro));
}

void TfrmConfig::restaurarMarcadores()
{
    if (msgPergunta(QStringLiteral("Restaurar os marcadores padrão do programa? O arquivo de marcadores em uso fica "
                                   "guardado como cópia (\".anterior\").")) != 6)
        return;
    QString erro;
    const bool ok = marcadores::restaurarPadrao(&erro);
    // As after an import, the page is refreshed whatever the result. This also brings the restore
    // button up to date with whether the markers file still exists.
    exibirMarcadores();
    if (ok)
        msgInfo(QStringLiteral("Marcadores padrão restaurados: versão %1.").arg(marcadores::atuais().versao));
    else
        msgErro(QStringLiteral("Os marcadores padrão não foram restaurados: %1.").arg(erro));
}

void TfrmConfig::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The system's own show events (the window mapped, restored from the
    // task bar) are no new showing: re-reading would drop a row in edit.
    if (e->spontaneous())
        return;
    // Outside the try block and ahead of the table, so the markers page is current even when the
    // settings cannot be read.
    exibirMarcadores();
    try {
        // The categories are loaded only after the table has opened; if opening throws, the list
        // keeps its earlier entries.
        m_dados->abrirConfig();
        loadCategorias();
    } catch (const std::exception& ex) {
        tratarExcecao(QString::fromUtf8(ex.what()));
    }
}

void TfrmConfig::closeEvent(QCloseEvent* e)
{
    // The close box keeps the row being edited in the table; only the
    // snapshot waits for "Salvar e fechar". Showing again re-reads the table.
    confirmarEdicao();
    QWidget::closeEvent(e);
}

void TfrmConfig::confirmarEdicao()
{
    const QModelIndex atual = dbgConfig->currentIndex();
    // Text in an open cell editor has not reached the model yet, so the delegate hands it over
    // first. Testing isDirty() before this step could miss what was just typed. With no current
    // cell or no open editor the step is skipped.
    if (QWidget* editor = atual.isValid() ? dbgConfig->indexWidget(atual) : nullptr)
        dbgConfig->itemDelegate()->setModelData(editor, dbgConfig->model(), atual);
    if (m_dados->tbConfig()->isDirty())
        m_dados->tbConfig()->gravarPendentes();
}

bool TfrmConfig::eventFilter(QObject* alvo, QEvent* e)
{
    if (alvo == edtFiltro && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Key_Enter is the keypad's key and Key_Return the main one; both apply the chosen
        // category together with the text. Returning true consumes the key, so neither the field
        // nor the window acts on it as well.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            filtrarConfigs(cmbCategorias->currentText(), edtFiltro->text());
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            desfazerFiltros();
            return true;
        }
    }
    return QWidget::eventFilter(alvo, e);
}

void TfrmConfig::btnOkClick()
{
    // A click point just refused stays on screen to be mended (the click
    // itself may have closed its editor). Otherwise the window hides, and a
    // snapshot that was not written is told, since the next start replaces
    // the table with the file on disk.
    confirmarEdicao();
    if (m_pontoRecusado) {
        m_pontoRecusado = false;
        return;
    }
    try {
        m_dados->saveConfig();
    } catch (const std::exception& e) {
        msgErro(QString::fromUtf8(e.what()));
    }
    hide();
}

void TfrmConfig::btnRestaurarClick()
{
    // The category list is refilled on the next showing: refilling it here
    // would show "todas as categorias" over a grid still filtered by one.
    try {
        // The argument true asks for the restore, where the constructor passes false for the
        // normal load at start-up. A failure is reported and the window stays open.
        m_dados->loadConfig(true);
    } catch (const std::exception& e) {
        tratarExcecao(QString::fromUtf8(e.what()));
    }
}
