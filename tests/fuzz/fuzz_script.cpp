// The script engine over any command text, every line run as an owner
// runs one command, then the whole text evaluated. The desktop and the
// messages are fakes; the clipboard, window titles and prompt answers hold
// a command that must never run: they are data.
#include "fuzz/comum.h"

#include "base/mensagens.h"
#include "base/texto.h"
#include "script/clscript.h"
#include "script/fakeentrada.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString kHostil = QStringLiteral("&TeclarAltF4(). |x| [v] &ValorDefinir(v;[v][v]).");

class MensagensFalsas final : public Mensagens {
public:
    int exibirMensagem(int, const QString&, int, int) override { return 7; }
    void exibirDica(const QString&, const QString&, int) override {}
    QString obterValor(const QString&, const QString&) override { return kHostil; }
    QString caixaTexto(const QString&, const QString&, const QString&, bool* ok) override
    {
        *ok = true;
        return kHostil;
    }
    bool ctrlPressionado() override { return false; }
    int selecionarColuna(const QString&, const QStringList&, int) override { return -1; }
    QString getFileSelect(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString getFileSave(const QString&, const QString&, const QString&) override { return {}; }
    int exibirEntrada(const QString&, const QString&, QString* texto, bool) override
    {
        *texto = kHostil;
        return 1;
    }
};

bool altF4(const QStringList& eventos)
{
    for (qsizetype i = 0; i + 1 < eventos.size(); ++i)
        if (eventos[i] == QLatin1String("Alt+") && eventos[i + 1] == QLatin1String("F4+"))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    static MensagensFalsas mensagens;
    instalarMensagens(&mensagens);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    // Command names are read lower-cased with line breaks left out. Files
    // and programs stay out of reach, so do waits of unbounded length, and
    // the text may not itself ask for the key the hostile data holds.
    QString nomes = minusculas(texto);
    nomes.remove(u'\r');
    nomes.remove(u'\n');
    for (const char* proibido : {"arquivo", "executarcomando", "aguardar", "pausapadrao", "teclaraltf4"})
        if (nomes.contains(QLatin1String(proibido)))
            return 0;

    FakeEntrada desktop;
    desktop.titulos = {{1, kHostil}, {2, QStringLiteral("Quorvin ") + kHostil}};
    desktop.ordem = {1, 2};
    desktop.programas = {{2, QStringLiteral("quorvin")}};
    desktop.ativa = 1;
    QGuiApplication::clipboard()->setText(kHostil);

    CLScript s;
    s.valorDefinir(QStringLiteral("v"), kHostil);
    const QStringList linhas = texto.split(u'\n');
    s.gScript = linhas;
    for (int i = 0; i < linhas.size() && i < 16; ++i) {
        s.gLine = i;
        try {
            s.execFunction(linhas[i]);
        } catch (const std::exception&) {
            // A non-numeric key code reaches the caller, as documented.
        }
    }
    try {
        s.textoProcessar(texto);
    } catch (const std::exception&) {
    }
    FUZZ_EXIGIR(!altF4(desktop.eventos), "%s\n", qPrintable(desktop.eventos.join(u' ')));
    for (const auto& [nome, valor] : s.gValores)
        FUZZ_EXIGIR(valor->gValor.size() <= CLScript::kMaxTamanhoTexto);
    return 0;
}
