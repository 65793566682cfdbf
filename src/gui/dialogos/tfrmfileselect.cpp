/*
 * Runs a modal dialog that lists one folder and hands back the chosen path, or several joined by
 * line breaks. getFileSelect picks the starting folder and sort order, lists it, blocks in exec
 * and, after "OK", remembers the folder and asks resultado for the answer. Typing a path, going
 * up, entering a folder, filtering and picking from elsewhere all end in exibirArquivos, which
 * stores its arguments in gPath, gExtension, gFiltro and gMultiSelect and rebuilds the list. While
 * m_listando is set, selection signals are ignored, so rebuilding or sorting does not count as
 * choosing. A full path left in gArquivo takes precedence over whatever the list shows.
 */
#include "gui/dialogos/tfrmfileselect.h"

#include "base/texto.h"

#include "base/acao.h"
#include "base/mensagens.h"
#include "storage/configuracao.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The settings rows of the last folders, one per start folder.
const QString kCategoriaPastas = QStringLiteral("seletor de arquivos");
} // namespace

namespace {

// Null until criarFrmFileSelect has run, so that call must come before frmFileSelect() is used.
TfrmFileSelect* g_frmFileSelect = nullptr;

// Data kept behind the cells: PapelPasta sits in column 0 and is set for folders alone (unset
// reads as false), PapelData in column 1 for files, PapelTamanho in column 2 as a number of KB.
// Sorting needs the number because as text "10 KB" would come before "9 KB".
enum Papel { PapelPasta = Qt::UserRole, PapelData, PapelTamanho };

// File names are appended to gPath by plain concatenation, so the slash must be there: "C:/x"
// becomes "C:/x/", and "C:/x/" stays as it is. An empty path becomes "/".
QString comBarra(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// ASCII letters only, character by character, as the listing always did.
int compararNomes(const QString& a, const QString& b)
{
    // Only the common length is compared here; when it is equal, the shorter name goes first, so
    // "abc" comes before "abcd".
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        QChar x = a[i], y = b[i];
        // Letters outside ASCII keep their case and compare by code unit: "B" and "b" are equal,
        // while "É" and "é" differ and both sort after "z".
        if (x.unicode() < 128)
            x = QChar(QLatin1Char(char(std::tolower(x.unicode()))));
        if (y.unicode() < 128)
            y = QChar(QLatin1Char(char(std::tolower(y.unicode()))));
        if (x != y)
            return x.unicode() < y.unicode() ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Three-way result in ascending terms: negative when a goes first, zero for a tie. ordenar turns
// it round for descending order.
int comparar(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int coluna)
{
    switch (coluna) {
    case 1: {
        const QDateTime da = a->data(1, PapelData).toDateTime();
        const QDateTime db = b->data(1, PapelData).toDateTime();
        // Folders carry no date, so a pair with a folder falls back to the cell text, where the
        // folder's empty text is the smaller. In the newest-first order the dialog opens with,
        // folders therefore follow the files.
        if (da.isValid() && db.isValid())
            return da < db ? -1 : (db < da ? 1 : 0);
        return compararNomes(a->text(1), b->text(1));
    }
    case 2: {
        // Folders hold 0 and files at least 1, so ascending size puts the folders first.
        const qint64 ta = a->data(2, PapelTamanho).toLongLong();
        const qint64 tb = b->data(2, PapelTamanho).toLongLong();
        return ta < tb ? -1 : (tb < ta ? 1 : 0);
    }
    default:
        return compararNomes(a->text(0), b->text(0));
    }
}

} // namespace

TfrmFileSelect* frmFileSelect() { return g_frmFileSelect; }
void criarFrmFileSelect()
{
    if (!g_frmFileSelect)
        g_frmFileSelect = new TfrmFileSelect;
}

TfrmFileSelect::TfrmFileSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFileSelect"));
    setWindowTitle(QStringLiteral("Selecionar arquivo"));
    setModal(true);
    resize(780, 560);

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Selecione um arquivo:"));
    titulo->setStyleSheet(QStringLiteral("font-size:16px;"));
    raiz->addWidget(titulo);

    auto* linha = new QHBoxLayout;
    edtCaminho = new QLineEdit;
    edtCaminho->setObjectName(QStringLiteral("edtCaminho"));
    // A double click in the path box is caught in eventFilter, which opens a folder picker.
    edtCaminho->installEventFilter(this);
    btnSubir = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogToParent), QString());
    btnSubir->setObjectName(QStringLiteral("btnSubir"));
    btnSubir->setToolTip(QStringLiteral("Subir uma pasta"));
    btnOutroLocal = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QString());
    btnOutroLocal->setObjectName(QStringLiteral("btnOutroLocal"));
    btnOutroLocal->setToolTip(QStringLiteral("Abrir de outro local"));
    btnExplorar = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString());
    btnExplorar->setObjectName(QStringLiteral("btnExplorar"));
    btnExplorar->setToolTip(QStringLiteral("Abrir o local dessa pasta selecionada no Gerenciador do Windows"));
    // Enter in the path box lists the folder; none of these may take it too.
    for (QPushButton* b : {btnSubir, btnOutroLocal, btnExplorar})
        b->setAutoDefault(false);
    edtFiltro = new QLineEdit;
    edtFiltro->setObjectName(QStringLiteral("edtFiltro"));
    edtFiltro->setPlaceholderText(QStringLiteral("Buscar"));
    edtFiltro->setToolTip(QStringLiteral("Buscar"));
    edtFiltro->setFixedWidth(160);
    cmbExtension = new QComboBox;
    cmbExtension->setObjectName(QStringLiteral("cmbExtension"));
    cmbExtension->addItems({QStringLiteral("*.*"), QStringLiteral(".txt"), QStringLiteral(".csv"),
                            QStringLiteral(".pdf"), QStringLiteral(".zip"), QStringLiteral("imagens")});
    linha->addWidget(edtCaminho, 1);
    linha->addWidget(btnSubir);
    linha->addWidget(btnOutroLocal);
    linha->addWidget(btnExplorar);
    linha->addWidget(edtFiltro);
    linha->addWidget(cmbExtension);
    raiz->addLayout(linha);

    lvArquivos = new QTreeWidget;
    lvArquivos->setObjectName(QStringLiteral("lvArquivos"));
    lvArquivos->setRootIsDecorated(false);
    lvArquivos->setUniformRowHeights(true);
    lvArquivos->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Últ. alteração"), QStringLiteral("Tamanho")});
    lvArquivos->setColumnWidth(0, 500);
    lvArquivos->setColumnWidth(1, 100);
    lvArquivos->setColumnWidth(2, 100);
    // The tree's own sorting stays off, as it would not know the hidden dates and sizes. The
    // header just reports clicks and shows the arrow; ordenar moves the rows.
    lvArquivos->header()->setSectionsClickable(true);
    lvArquivos->header()->setSortIndicatorShown(true);
    raiz->addWidget(lvArquivos, 1);

    pnSelecionado = new QWidget;
    auto* sel = new QHBoxLayout(pnSelecionado);
    sel->setContentsMargins(0, 0, 0, 0);
    sel->addWidget(new QLabel(QStringLiteral("arquivo selecionado:")));
    // More than a display: resultado reads the chosen file's name back from this box, so its text
    // must stay a bare file name.
    edtSelected = new QLineEdit;
    edtSelected->setObjectName(QStringLiteral("edtSelected"));
    edtSelected->setReadOnly(true);
    sel->addWidget(edtSelected, 1);
    raiz->addWidget(pnSelecionado);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {btnOk, btnCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 30);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // Each edit restarts this timer, so the folder is read again once typing pauses for half a
    // second, not at each letter.
    tmFiltro = new QTimer(this);
    tmFiltro->setSingleShot(true);
    tmFiltro->setInterval(500);

    conectarAcao(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    conectarAcao(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    conectarAcao(btnSubir, &QPushButton::clicked, this, &TfrmFileSelect::subirPasta);
    conectarAcao(btnOutroLocal, &QPushButton::clicked, this, &TfrmFileSelect::abrirDeOutroLocal);
    conectarAcao(btnExplorar, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(gPath)); });
    conectarAcao(edtCaminho, &QLineEdit::returnPressed, this, &TfrmFileSelect::caminhoDigitado);
    // activated fires on a choice by the user, not on setCurrentIndex, so exibirArquivos can set
    // the combo without calling itself again. textEdited below has the same property towards
    // setText in getFileSelect.
    conectarAcao(cmbExtension, &QComboBox::activated, this,
            [this] { exibirArquivos(gPath, cmbExtension->currentText(), gFiltro, gMultiSelect); });
    connect(edtFiltro, &QLineEdit::textEdited, this, [this] { tmFiltro->start(); });
    conectarAcao(tmFiltro, &QTimer::timeout, this,
            [this] { exibirArquivos(edtCaminho->text(), gExtension, edtFiltro->text(), gMultiSelect); });
    // A second click on the same column reverses it and another column starts ascending. From the
    // opening state (column 1, descending), a click on column 1 gives oldest first, and then one
    // on column 0 gives names from A to Z.
    conectarAcao(lvArquivos->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        Descending = coluna == SortedColumn ? !Descending : false;
        SortedColumn = coluna;
        ordenar();
    });
    conectarAcao(lvArquivos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { itemAtivado(item); });
    connect(lvArquivos, &QTreeWidget::itemSelectionChanged, this, &TfrmFileSelect::selecaoMudou);
}

// Stores the four arguments as the current state before it reads the folder, since later
// navigation passes them back in from the members.
void TfrmFileSelect::exibirArquivos(const QString& aPath, const QString& aExtension, const QString& aFiltro,
                                    bool multiselect)
{
    // Must come before the clear below: that deletes the items m_selecionados still points to, and
    // selecaoMudou would otherwise compare against them.
    m_listando = true;
    gPath = comBarra(aPath);
    gExtension = aExtension;
    gFiltro = aFiltro;
    gMultiSelect = multiselect;
    // A folder that does not exist yet is created, parents included, so a start folder used for
    // the first time opens empty.
    QDir().mkpath(gPath);
    // An extension missing from the combo gives -1 and leaves the combo's entry alone; the listing
    // still filters by the extension passed in.
    const int idx = cmbExtension->findText(aExtension);
    if (idx >= 0)
        cmbExtension->setCurrentIndex(idx);
    lvArquivos->setSelectionMode(multiselect ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
    pnSelecionado->setVisible(!multiselect);
    edtCaminho->setText(gPath);
    edtSelected->clear();
    lvArquivos->clear();
    m_selecionados.clear();

    const QDir dir(gPath);
    // Only warns. The list has already been emptied, and the dialog stays open so that another
    // folder can be chosen.
    if (dir.exists() && !QFileInfo(gPath).isReadable())
        msgAviso(QStringLiteral("Sem permissão para ler a pasta \"%1\".").arg(gPath));
    const QString ext = aExtension.toLower();
    const QString filtro = aFiltro.toLower();
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    const QIcon iconePasta = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon iconeArquivo = style()->standardIcon(QStyle::SP_FileIcon);
    // Unsorted on purpose, as ordenar puts the rows in order at the end. Hidden and system entries
    // are listed too.
    const QFileInfoList entradas =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QList<QTreeWidgetItem*> itens;
    for (const QFileInfo& fi : entradas) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, fi.fileName());
        if (fi.isDir()) {
            // Folders skip the extension and search tests, so it stays possible to navigate while
            // a filter is active.
            item->setData(0, PapelPasta, true);
            item->setText(2, QStringLiteral("0 KB"));
            item->setData(2, PapelTamanho, 0);
            item->setIcon(0, iconePasta);
        } else {
            const QString nome = fi.fileName();
            // The extension runs from the last dot, in lower case: "LISTA.CSV" gives ".csv" and
            // "a.tar.gz" gives ".gz". A name without a dot gives an empty one, which passes only
            // when no extension or "*.*" is asked for.
            const int ponto = nome.lastIndexOf(QLatin1Char('.'));
            const QString extArquivo = ponto >= 0 ? nome.mid(ponto).toLower() : QString();
            const bool extOk = ext.isEmpty() || ext == QLatin1String("*.*") || extArquivo == ext;
            const bool filtroOk = filtro.isEmpty() || nome.toLower().contains(filtro);
            if (!extOk || !filtroOk) {
                delete item;
                continue;
            }
            const QDateTime quando = fi.lastModified();
            // The cell shows just the day, but the full date and time are stored beside it, so
            // files changed on the same day still sort by hour.
            item->setText(1, local.toString(quando.date(), QLocale::ShortFormat));
            item->setData(1, PapelData, quando);
            // Units of 1000 bytes, rounded down but never below 1: 2999 bytes show as 2 KB, an
            // empty file as 1 KB.
            const qint64 kb = std::max<qint64>(1, fi.size() / 1000);
            item->setText(2, QStringLiteral("%1 KB").arg(kb));
            item->setData(2, PapelTamanho, kb);
            item->setIcon(0, iconeArquivo);
        }
        // Setting a check state is what makes the box appear, so single selection shows none.
        if (multiselect)
            item->setCheckState(0, Qt::Unchecked);
        // Not user-checkable: selecting an entry toggles its mark, so a click on
        // the box must not toggle it a second time.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        itens << item;
    }
    lvArquivos->addTopLevelItems(itens);
    ordenar();
    // Released after ordenar, whose taking out and putting back of rows also changes the
    // selection.
    m_listando = false;
}

void TfrmFileSelect::ordenar()
{
    // Taking the entries out drops their selection; sorting is not choosing,
    // so neither the marks nor the chosen name may follow that change.
    const bool listando = m_listando;
    m_listando = true;
    // The items survive the move: takeTopLevelItem hands them over without deleting them, so these
    // pointers stay valid until the rows are back in the tree.
    const QList<QTreeWidgetItem*> selecionados = lvArquivos->selectedItems();
    QTreeWidgetItem* atual = lvArquivos->currentItem();
    QList<QTreeWidgetItem*> itens;
    while (lvArquivos->topLevelItemCount() > 0)
        itens << lvArquivos->takeTopLevelItem(0);
    const int coluna = SortedColumn;
    const bool desc = Descending;
    // Stable, and with the test turned round instead of the finished list reversed, so ties keep
    // their previous order in both directions.
    std::stable_sort(itens.begin(), itens.end(), [coluna, desc](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const int c = comparar(a, b, coluna);
        return desc ? c > 0 : c < 0;
    });
    lvArquivos->addTopLevelItems(itens);
    // NoUpdate moves the keyboard position without touching the selection, which is restored
    // separately below.
    if (atual)
        lvArquivos->setCurrentItem(atual, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selecionados)
        item->setSelected(true);
    lvArquivos->header()->setSortIndicator(coluna, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Puts back the earlier value instead of false, because exibirArquivos calls this while its
    // own listing is still under way.
    m_listando = listando;
}

// Blocks until the dialog closes. Cancelling returns an empty string and leaves the remembered
// folder unchanged.
QString TfrmFileSelect::getFileSelect(const QString& aPath, const QString& aExtension, const QString& aFiltro,
                                      bool multiselect)
{
    gArquivo.clear();
    edtFiltro->setText(aFiltro);
    SortedColumn = 1;
    Descending = true;
    // The cleaned path is the key, so "C:/x" and "C:/x/" share one remembered folder.
    const QString chave = QDir::cleanPath(aPath);
    // The last folder chosen from this start, in this run or an earlier one.
    QString ultima = m_ultimaPasta.value(chave);
    if (ultima.isEmpty())
        ultima = lerPreferencia(kCategoriaPastas, chave);
    // The remembered folder counts only while it still exists; otherwise the listing opens at
    // aPath.
    exibirArquivos(!ultima.isEmpty() && QFileInfo(ultima).isDir() ? ultima : aPath, aExtension, aFiltro, multiselect);
    const int r = exec();
    hide();
    if (r != QDialog::Accepted)
        return {};
    // Written when the folder differs from the one held in memory. A folder read from the settings
    // is not copied into m_ultimaPasta, so the first "OK" from a start folder in each run writes
    // it again.
    if (m_ultimaPasta.value(chave) != gPath) {
        m_ultimaPasta.insert(chave, gPath);
        gravarPreferencia(kCategoriaPastas, chave, gPath,
                          QStringLiteral("Última pasta escolhida no seletor de arquivos que abre nesta pasta"));
    }
    return resultado();
}

QString TfrmFileSelect::resultado()
{
    // Emptied as it is read, so a path typed for one call cannot answer the next one.
    if (!gArquivo.isEmpty()) {
        const QString r = gArquivo;
        gArquivo.clear();
        return r;
    }
    // The marks decide here, in the order the rows are shown: with "a.txt" and "b.csv" marked in
    // "C:/x/" the result is "C:/x/a.txt", CR LF, "C:/x/b.csv". No marks give an empty string.
    if (gMultiSelect) {
        QStringList caminhos;
        for (int i = 0; i < lvArquivos->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lvArquivos->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                caminhos << gPath + item->text(0);
        }
        return caminhos.join(QLatin1String("\r\n"));
    }
    // With no file selected the name is empty and the result is the folder itself, ending in '/'.
    return gPath + edtSelected->text();
}

// Compares the selection with the previous one and flips the mark of each entry that joined or
// left it. Clicking a marks a; a plain click on b then drops a, which loses its mark, and adds b,
// which gains one.
void TfrmFileSelect::selecaoMudou()
{
    if (m_listando)
        return;
    const QList<QTreeWidgetItem*> agora = lvArquivos->selectedItems();
    if (gMultiSelect) {
        for (QTreeWidgetItem* item : m_selecionados)
            if (!agora.contains(item))
                item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        for (QTreeWidgetItem* item : agora)
            if (!m_selecionados.contains(item))
                item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    m_selecionados = agora;
    QTreeWidgetItem* atual = agora.isEmpty() ? nullptr : agora.last();
    // A folder's name never reaches the box, so selecting one clears the file chosen before.
    if (!atual || atual->data(0, PapelPasta).toBool())
        edtSelected->clear();
    else
        edtSelected->setText(atual->text(0));
}

void TfrmFileSelect::itemAtivado(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // No slash is needed after the name, as exibirArquivos adds it.
    if (item->data(0, PapelPasta).toBool())
        exibirArquivos(gPath + item->text(0), gExtension, gFiltro, gMultiSelect);
    else
        accept();
}

void TfrmFileSelect::subirPasta()
{
    QString p = gPath;
    // Without this the search below would find the closing slash and stay in the same folder.
    // "C:/a/b/" becomes "C:/a/b" and then "C:/a/"; "/home/" has its only other slash at 0 and
    // gives "/".
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const int barra = p.lastIndexOf(QLatin1Char('/'));
    p = barra > 0 ? p.left(barra + 1) : QStringLiteral("/");
    exibirArquivos(p, gExtension, gFiltro, gMultiSelect);
}

void TfrmFileSelect::caminhoDigitado()
{
    const QString p = aparar(edtCaminho->text());
    const QFileInfo info(p);
    // Only an existing folder goes through, so a mistyped path gets the message below instead of
    // being created by exibirArquivos.
    if (!p.isEmpty() && info.isDir()) {
        exibirArquivos(p, gExtension, gFiltro, gMultiSelect);
    } else if (!p.isEmpty() && info.isFile()) {
        // A file's full path, typed or pasted, opens that file.
        exibirArquivos(info.absolutePath(), gExtension, gFiltro, gMultiSelect);
        // The file's folder was listed first so that gPath, which getFileSelect remembers after
        // accept, is where the file lives.
        gArquivo = info.absoluteFilePath();
        accept();
    } else
        msgErro(QStringLiteral("Assim fica meio difícil... É necessário colocar um caminho de pasta válido"));
}

void TfrmFileSelect::abrirDeOutroLocal()
{
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Abrir"), gPath,
        QStringLiteral("Todos (*.txt *.csv);;texto (*.txt);;CSV (*.csv)"));
    if (arquivo.isEmpty())
        return;
    // Same order as for a typed file: list its folder, set gArquivo, then accept. The picked file
    // is the whole answer, even when marks were made in the list.
    exibirArquivos(QFileInfo(arquivo).absolutePath(), gExtension, gFiltro, gMultiSelect);
    gArquivo = arquivo;
    accept();
}

bool TfrmFileSelect::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtCaminho && e->type() == QEvent::MouseButtonDblClick) {
        const QString pasta = QFileDialog::getExistingDirectory(this, QStringLiteral("Selecionar pasta"), gPath);
        if (!pasta.isEmpty())
            exibirArquivos(pasta, gExtension, gFiltro, gMultiSelect);
        // Consumed even when the picker is cancelled, so the double click does not also select a
        // word in the box.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
