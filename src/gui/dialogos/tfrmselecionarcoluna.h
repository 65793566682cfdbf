#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The column chooser: a label, a drop-down that only takes listed items, and
// "Ok" / "Cancelar". Enter presses "Ok" (an open drop-down keeps Enter for
// itself); Esc presses "Cancelar".
class TfrmSelecionarColuna : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionarColuna(QWidget* parent = nullptr);

    // Shows the window modally; the index of the chosen item, or -1.
    int exibir(const QString& titulo, const QStringList& itens, int indiceDefault);

    QLabel* lblTitulo;
    QComboBox* cmbColunas;
    QPushButton* btnOk;
    QPushButton* btnCancelar;
};

// What the real message seam calls for colunaSelecionar.
int exibirSeletorColuna(const QString& titulo, const QStringList& itens, int indiceDefault,
                        const QString& tituloJanela = QStringLiteral("Selecionar uma coluna"));
