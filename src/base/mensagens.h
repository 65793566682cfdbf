#pragma once

#include <QString>
#include <QStringList>

// What logic calls instead of a window: messages, tips, prompts, the column
// chooser, the file chooser and the shared input window. The application
// installs the real windows once at start-up; tests install a scripted fake.
class Mensagens {
public:
    virtual ~Mensagens() = default;

    // Message dialog of kind 1..6 (information, error, warning, question,
    // tip, help); returns the modal result (6 = yes, 7 = no or timed out,
    // 2 = Esc / close box, 1 = Enter).
    virtual int exibirMensagem(int tipo, const QString& texto, int tempoSeg, int altura) = 0;
    // Shows a tip unless the user silenced it for good.
    virtual void exibirDica(const QString& id, const QString& texto, int altura) = 0;
    // Multi-line value prompt; the entered text, or empty when cancelled.
    virtual QString obterValor(const QString& prompt, const QString& inicial) = 0;
    // Single-line input box; *ok is false when the user cancelled.
    virtual QString caixaTexto(const QString& titulo, const QString& prompt, const QString& padrao,
                               bool* ok) = 0;
    virtual bool ctrlPressionado() = 0;
    // Column chooser over the given items; the chosen index, or -1.
    virtual int selecionarColuna(const QString& titulo, const QStringList& itens, int indiceDefault) = 0;
    // The same chooser over a workbook's sheets; only the window's title
    // differs, so a stand-in may answer both alike.
    virtual int selecionarFolha(const QString& titulo, const QStringList& itens, int indiceDefault)
    {
        return selecionarColuna(titulo, itens, indiceDefault);
    }
    // File chooser: one path per line (CR LF between them), or empty.
    virtual QString getFileSelect(const QString& pasta, const QString& extensao, const QString& filtro,
                                  bool multiselect) = 0;
    // Save-as dialog: the chosen path, or empty.
    virtual QString getFileSave(const QString& pastaPadrao, const QString& arquivo,
                                const QString& extensao) = 0;
    // The shared input window. Modal: returns 1 when confirmed with "Ok" and
    // leaves the edited text in *texto; otherwise 0. Non-modal: shows a
    // read-only listing and returns 0 at once.
    virtual int exibirEntrada(const QString& titulo, const QString& descricao, QString* texto, bool modal) = 0;
};

// Installs the implementation every wrapper below goes through. The caller
// keeps ownership; passing nullptr restores the silent stand-in.
void instalarMensagens(Mensagens* m);
Mensagens& mensagens();

void msgInfo(const QString& texto, int tempoSeg = 0);
void msgErro(const QString& texto, int tempoSeg = 0);
void msgAviso(const QString& texto, int tempoSeg = 0);
int msgPergunta(const QString& texto, int tempoSeg = 0);
void exibirDica(const QString& id, const QString& texto, int altura = 0);
void msgAjuda(const QString& texto, int tempoSeg = 0, int altura = 0);
QString obterValor(const QString& prompt, const QString& inicial = QString());
bool ctrlPressionado();
