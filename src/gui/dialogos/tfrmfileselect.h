#pragma once

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "Selecionar arquivo": a folder listing with search, extension filter,
// sortable columns and optional check-mark multiple selection. Created once
// and hidden between calls, so it keeps its last folder and sort.
class TfrmFileSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFileSelect(QWidget* parent = nullptr);

    bool Descending = true;
    int SortedColumn = 1; // 0 "Arquivo", 1 "Últ. alteração", 2 "Tamanho"
    QString gArquivo;
    QString gPath; // always ending with '/'
    QString gExtension;
    QString gFiltro;
    bool gMultiSelect = false;

    QLineEdit* edtCaminho = nullptr;
    QLineEdit* edtFiltro = nullptr;
    QPushButton* btnSubir = nullptr;
    QPushButton* btnOutroLocal = nullptr;
    QPushButton* btnExplorar = nullptr;
    QComboBox* cmbExtension = nullptr;
    QTreeWidget* lvArquivos = nullptr;
    QWidget* pnSelecionado = nullptr;
    QLineEdit* edtSelected = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancelar = nullptr;
    QTimer* tmFiltro = nullptr;

    QString getFileSelect(const QString& aPath, const QString& aExtension, const QString& aFiltro,
                          bool multiselect);
    void exibirArquivos(const QString& aPath, const QString& aExtension, const QString& aFiltro,
                        bool multiselect);
    void ordenar();
    // The call's result after "OK", by the selection rules.
    QString resultado();

    void subirPasta();
    void caminhoDigitado();
    void abrirDeOutroLocal();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void itemAtivado(QTreeWidgetItem* item);
    void selecaoMudou();
    QList<QTreeWidgetItem*> m_selecionados;
    // The folder each start folder's last call ended in with "OK": the next
    // call from there opens where the user last was.
    QHash<QString, QString> m_ultimaPasta;
    bool m_listando = false;
};

TfrmFileSelect* frmFileSelect();
void criarFrmFileSelect();
