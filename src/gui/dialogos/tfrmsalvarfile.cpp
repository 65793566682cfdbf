/*
 * Asks for a folder and a file name and returns them as one path; nothing is written to disk here.
 * getFileSave runs the whole exchange: it fills the two boxes, waits in exec() and reads the
 * answer through resultado. The folder panel's text is itself the stored folder, so whatever sets
 * it goes through comBarra to keep the ending slash that resultado relies on. An empty result
 * stands for both a cancelled dialog and an empty name.
 */
#include "gui/dialogos/tfrmsalvarfile.h"

#include "base/acao.h"
#include "platform/pastas.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
QString comBarra(QString p)
{
    // "C:/listas" becomes "C:/listas/", "C:/" stays as it is, and an empty path becomes "/".
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}
} // namespace

TfrmSalvarFile::TfrmSalvarFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSalvarFile"));
    setWindowTitle(QStringLiteral("Salvar..."));
    setModal(true);
    resize(620, 230);

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Salvar arquivo..."));
    titulo->setStyleSheet(QStringLiteral("font-size:18px;"));
    raiz->addWidget(titulo);

    auto* pasta = new QHBoxLayout;
    pnPasta = new QLabel;
    pnPasta->setObjectName(QStringLiteral("pnPasta"));
    pnPasta->setFrameShape(QFrame::StyledPanel);
    pnPasta->setMinimumHeight(28);
    pnPasta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pnPasta->setTextFormat(Qt::PlainText); // a folder name may look like markup
    btnPastaPadrao = new QPushButton(style()->standardIcon(QStyle::SP_DirHomeIcon), QString());
    btnPastaPadrao->setObjectName(QStringLiteral("btnPastaPadrao"));
    btnPastaPadrao->setToolTip(QStringLiteral("Definir o caminho na pasta padrão do aplicativo"));
    btnPastaPadrao->setAutoDefault(false);
    pasta->addWidget(pnPasta, 1);
    pasta->addWidget(btnPastaPadrao);
    raiz->addLayout(pasta);

    raiz->addWidget(new QLabel(QStringLiteral("Salvar com o seguinte nome:")));
    edtNome = new QLineEdit;
    edtNome->setObjectName(QStringLiteral("edtNome"));
    raiz->addWidget(edtNome);
    raiz->addStretch();

    auto* botoes = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("&Ok"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOutroLocal = new QPushButton(QStringLiteral("Prefiro salvar em outro local..."));
    btnOutroLocal->setObjectName(QStringLiteral("btnOutroLocal"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // Enter accepts the dialog; the other buttons give up auto-default so that focus on one of
    // them does not take Enter from Ok.
    btnOk->setDefault(true);
    btnOutroLocal->setAutoDefault(false);
    btnCancelar->setAutoDefault(false);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnOutroLocal);
    botoes->addStretch();
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    // The name is what the user came to type.
    edtNome->setFocus();

    conectarAcao(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    conectarAcao(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    conectarAcao(btnOutroLocal, &QPushButton::clicked, this, &TfrmSalvarFile::salvarEmOutroLocal);
    // Replaces the folder alone; a name already typed stays.
    conectarAcao(btnPastaPadrao, &QPushButton::clicked, this,
            [this] { pnPasta->setText(comBarra(caminhoPrograma(QStringLiteral("dados/listas")))); });
}

QString TfrmSalvarFile::resultado(const QString& aExtension) const
{
    const QString nome = edtNome->text();
    if (nome.isEmpty())
        return {};
    // A whole path typed in the name box is the file itself.
    QString r = QDir::isAbsolutePath(nome) ? nome : pnPasta->text() + nome;
    // A text file may be a .csv and a page a .htm: a name that already ends
    // so keeps its extension.
    const QString outra = aExtension == QLatin1String(".txt")    ? QStringLiteral(".csv")
                          : aExtension == QLatin1String(".html") ? QStringLiteral(".htm")
                                                                 : QString();
    // For ".txt", "precos" becomes "precos.txt" and "precos.csv" stays. For a type without a
    // second extension outra is empty, and the isEmpty test is needed because every string ends
    // with an empty one.
    if (!r.contains(aExtension) && (outra.isEmpty() || !r.endsWith(outra)))
        r += aExtension;
    return r;
}

void TfrmSalvarFile::salvarEmOutroLocal()
{
    // Cancelling the system dialog leaves both boxes untouched. A chosen file is split back into
    // folder and name, and the user still has to press Ok here.
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar"), pnPasta->text(),
                                                         QStringLiteral("*.txt"));
    if (arquivo.isEmpty())
        return;
    const QFileInfo fi(arquivo);
    pnPasta->setText(comBarra(fi.absolutePath()));
    edtNome->setText(fi.fileName());
}

QString TfrmSalvarFile::getFileSave(const QString& aPastaPadrao, const QString& aFilePath, const QString& aExtension)
{
    TfrmSalvarFile dlg;
    dlg.gPastaPadrao = aPastaPadrao;
    // A given path wins over the default folder: "C:/dados/a.txt" fills in "C:/dados/" and
    // "a.txt". A relative one is resolved against the current directory; without one the name
    // starts empty.
    if (!aFilePath.isEmpty()) {
        const QFileInfo fi(aFilePath);
        dlg.pnPasta->setText(comBarra(fi.absolutePath()));
        dlg.edtNome->setText(fi.fileName());
    } else {
        dlg.pnPasta->setText(comBarra(aPastaPadrao));
    }
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.resultado(aExtension);
}
