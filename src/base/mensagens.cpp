/*
 * Forwards the message functions to one installed Mensagens object, held in a pointer that is
 * never null. Until a real one is installed, and again after nullptr, a silent object answers as
 * if the user had cancelled.
 */
#include "base/mensagens.h"

namespace {

// Used before the windows exist and by command-line tools: says no to every
// question and cancels every prompt, so nothing runs on an unseen answer.
class MensagensSilenciosas final : public Mensagens {
public:
    // 2 is the result of closing the dialog, so a caller that tests for 6 (yes) does not proceed.
    int exibirMensagem(int, const QString&, int, int) override { return 2; }
    void exibirDica(const QString&, const QString&, int) override {}
    QString obterValor(const QString&, const QString&) override { return {}; }
    QString caixaTexto(const QString&, const QString&, const QString&, bool* ok) override
    {
        // ok may be null; the empty text alone cannot tell a cancelled box from one left blank.
        if (ok)
            *ok = false;
        return {};
    }
    bool ctrlPressionado() override { return false; }
    int selecionarColuna(const QString&, const QStringList&, int) override { return -1; }
    QString getFileSelect(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString getFileSave(const QString&, const QString&, const QString&) override { return {}; }
    // 0 means not confirmed, and *texto stays untouched.
    int exibirEntrada(const QString&, const QString&, QString*, bool) override { return 0; }
};

MensagensSilenciosas g_silenciosas;
Mensagens* g_atual = &g_silenciosas;

} // namespace

// Only the address is stored, so the object must stay alive until another one, or nullptr, is
// installed.
void instalarMensagens(Mensagens* m) { g_atual = m ? m : &g_silenciosas; }
Mensagens& mensagens() { return *g_atual; }

// The wrappers differ in the kind they pass as the first argument. Tips have no number here
// because exibirDica goes through its own virtual method, which needs the tip's id.
void msgInfo(const QString& texto, int tempoSeg) { g_atual->exibirMensagem(1, texto, tempoSeg, 0); }
void msgErro(const QString& texto, int tempoSeg) { g_atual->exibirMensagem(2, texto, tempoSeg, 0); }
void msgAviso(const QString& texto, int tempoSeg) { g_atual->exibirMensagem(3, texto, tempoSeg, 0); }
int msgPergunta(const QString& texto, int tempoSeg) { return g_atual->exibirMensagem(4, texto, tempoSeg, 0); }
void exibirDica(const QString& id, const QString& texto, int altura) { g_atual->exibirDica(id, texto, altura); }
void msgAjuda(const QString& texto, int tempoSeg, int altura) { g_atual->exibirMensagem(6, texto, tempoSeg, altura); }
QString obterValor(const QString& prompt, const QString& inicial) { return g_atual->obterValor(prompt, inicial); }
bool ctrlPressionado() { return g_atual->ctrlPressionado(); }
