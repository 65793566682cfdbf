#include "gui/dialogos/mensagensjanelas.h"

#include "gui/dialogos/tfrmfileselect.h"
#include "gui/dialogos/tfrmgetvalue.h"
#include "gui/dialogos/tfrminput.h"
#include "gui/dialogos/tfrmmsg.h"
#include "gui/dialogos/tfrmsalvarfile.h"
#include "gui/dialogos/tfrmselecionarcoluna.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>

void instalarMensagensJanelas()
{
    // Built on the first call and kept until the process ends, so the pointer handed over stays
    // valid; a second call passes the same object again.
    static MensagensJanelas janelas;
    instalarMensagens(&janelas);
}

int MensagensJanelas::exibirMensagem(int tipo, const QString& texto, int tempoSeg, int altura)
{
    TfrmMsg dlg;
    dlg.exibirMensagem(texto, tipo, tempoSeg);
    // The height takes effect in the dialog's show event, so it must be set before exec(); 0 keeps
    // the default.
    if (altura != 0)
        dlg.gAltura = altura;
    return dlg.exec();
}

void MensagensJanelas::exibirDica(const QString& id, const QString& texto, int altura)
{
    TfrmMsg dlg;
    // A silenced tip ends here, before any window appears.
    if (!dlg.showTip(id, texto, 5))
        return;
    if (altura != 0)
        dlg.gAltura = altura;
    dlg.exec();
}

QString MensagensJanelas::obterValor(const QString& prompt, const QString& inicial)
{
    TfrmGetValue dlg;
    dlg.lbtitle->setText(prompt);
    dlg.definirValor(inicial);
    if (dlg.exec() == 1)
        return dlg.valor();
    // Cancelling gives an empty string, just as confirming an empty field does.
    return {};
}

QString MensagensJanelas::caixaTexto(const QString& titulo, const QString& prompt, const QString& padrao, bool* ok)
{
    QInputDialog dlg;
    dlg.setWindowTitle(titulo);
    dlg.setLabelText(prompt);
    dlg.setTextValue(padrao);
    dlg.setOkButtonText(QStringLiteral("&Ok"));
    dlg.setCancelButtonText(QStringLiteral("&Cancelar"));
    dlg.resize(420, dlg.sizeHint().height());
    const bool confirmou = dlg.exec() == QDialog::Accepted;
    // The flag tells a cancelled box from one confirmed empty.
    if (ok)
        *ok = confirmou;
    return confirmou ? dlg.textValue() : QString();
}

bool MensagensJanelas::ctrlPressionado()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

int MensagensJanelas::selecionarColuna(const QString& titulo, const QStringList& itens, int indiceDefault)
{
    return exibirSeletorColuna(titulo, itens, indiceDefault);
}

int MensagensJanelas::selecionarFolha(const QString& titulo, const QStringList& itens, int indiceDefault)
{
    return exibirSeletorColuna(titulo, itens, indiceDefault, QStringLiteral("Selecionar uma folha"));
}

QString MensagensJanelas::getFileSelect(const QString& pasta, const QString& extensao, const QString& filtro,
                                        bool multiselect)
{
    criarFrmFileSelect();
    return frmFileSelect()->getFileSelect(pasta, extensao, filtro, multiselect);
}

QString MensagensJanelas::getFileSave(const QString& pastaPadrao, const QString& arquivo, const QString& extensao)
{
    return TfrmSalvarFile::getFileSave(pastaPadrao, arquivo, extensao);
}

int MensagensJanelas::exibirEntrada(const QString& titulo, const QString& descricao, QString* texto, bool modal)
{
    criarFrmInput();
    TfrmInput* j = frmInput();
    j->lbTitle->setText(titulo);
    j->lbDesc->setText(descricao);
    if (texto)
        j->mmoInput->setPlainText(*texto);
    else
        j->mmoInput->clear();
    if (!modal) {
        // A listing returns at once and stays open; its wrap and scroll settings are undone when
        // the window hides.
        j->mmoInput->setReadOnly(true);
        j->mmoInput->setLineWrapMode(QPlainTextEdit::NoWrap);
        j->mmoInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        j->show();
        j->raise();
        return 0;
    }
    // Hiding does not undo read-only, so a listing shown earlier would otherwise leave this box
    // locked.
    j->mmoInput->setReadOnly(false);
    j->exec();
    // Without Ok the caller's text stays untouched.
    if (j->gResult == 1 && texto)
        *texto = j->mmoInput->toPlainText();
    return j->gResult;
}
