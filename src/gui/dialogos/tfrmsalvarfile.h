#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Salvar...": proposes a folder and a file name; lives for one call.
class TfrmSalvarFile : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSalvarFile(QWidget* parent = nullptr);

    QString gPastaPadrao;
    QLabel* pnPasta = nullptr; // always ending with '/'
    QLineEdit* edtNome = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnOutroLocal = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnPastaPadrao = nullptr;

    // The folder panel followed by the name (a whole path typed as the name
    // stands alone), with aExtension added when the result lacks it and
    // does not end with the type's other extension (.csv for .txt, .htm
    // for .html); empty for an empty name.
    QString resultado(const QString& aExtension) const;
    void salvarEmOutroLocal();

    static QString getFileSave(const QString& aPastaPadrao, const QString& aFilePath, const QString& aExtension);
};
