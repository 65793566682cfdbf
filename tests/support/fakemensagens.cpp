/*
 * Answers message windows and prompts from a single queue that the test fills beforehand. Each
 * prompt stores its text, title or folder in ultimoPrompt before it calls proxima, so the failure
 * raised for an empty queue can name it. Because all prompts share the queue, one unexpected
 * prompt takes the answer meant for the next.
 */
#include "fakemensagens.h"

#include <QTest>

FakeMensagens::FakeMensagens() { instalarMensagens(this); }
FakeMensagens::~FakeMensagens() { instalarMensagens(nullptr); }

QStringList FakeMensagens::textos() const
{
    QStringList out;
    for (const auto& e : exibidas)
        out << e.texto;
    return out;
}

QStringList FakeMensagens::textos(int tipo) const
{
    QStringList out;
    for (const auto& e : exibidas)
        if (e.tipo == tipo)
            out << e.texto;
    return out;
}

// ultimoPrompt and ultimosItens keep their last values.
void FakeMensagens::limpar()
{
    exibidas.clear();
    m_respostas.clear();
}

QVariant FakeMensagens::proxima(const char* oQue)
{
    if (m_respostas.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("pergunta não roteirizada: %1 (%2)")
                                    .arg(QLatin1String(oQue), ultimoPrompt)),
                     __FILE__, __LINE__);
        // qFail records the failure but the code under test runs on, so the invalid value lets
        // each caller choose its own fallback.
        return QVariant();
    }
    return m_respostas.dequeue();
}

int FakeMensagens::exibirMensagem(int tipo, const QString& texto, int tempoSeg, int altura)
{
    exibidas.append({tipo, texto, tempoSeg, altura, QString()});
    // Only type 4 takes an answer from the queue; the other types return 6 at once.
    if (tipo != 4)
        return 6;
    ultimoPrompt = texto;
    const QVariant v = proxima("msgPergunta");
    return v.isValid() ? v.toInt() : 7;
}

void FakeMensagens::exibirDica(const QString& id, const QString& texto, int altura)
{
    exibidas.append({5, texto, 0, altura, id});
}

QString FakeMensagens::obterValor(const QString& prompt, const QString&)
{
    ultimoPrompt = prompt;
    return proxima("obterValor").toString();
}

QString FakeMensagens::caixaTexto(const QString& titulo, const QString& prompt, const QString&, bool* ok)
{
    ultimoPrompt = titulo + QLatin1Char('|') + prompt;
    const QVariant v = proxima("caixaTexto");
    // A null string cancels, while an empty but non-null one is accepted as an empty text.
    const bool cancelou = !v.isValid() || v.toString().isNull();
    if (ok)
        *ok = !cancelou;
    return cancelou ? QString() : v.toString();
}

int FakeMensagens::selecionarColuna(const QString& titulo, const QStringList& itens, int)
{
    ultimoPrompt = titulo;
    ultimosItens = itens;
    const QVariant v = proxima("selecionarColuna");
    return v.isValid() ? v.toInt() : -1;
}

QString FakeMensagens::getFileSelect(const QString& pasta, const QString&, const QString&, bool)
{
    ultimoPrompt = pasta;
    return proxima("getFileSelect").toString();
}

QString FakeMensagens::getFileSave(const QString& pastaPadrao, const QString&, const QString&)
{
    ultimoPrompt = pastaPadrao;
    return proxima("getFileSave").toString();
}

int FakeMensagens::exibirEntrada(const QString& titulo, const QString&, QString* texto, bool modal)
{
    ultimoPrompt = titulo;
    // A non-modal entry is recorded as type 0 and takes no answer from the queue.
    if (!modal) {
        exibidas.append({0, texto ? *texto : QString(), 0, 0, QString()});
        return 0;
    }
    const QVariant v = proxima("exibirEntrada");
    // On cancel the caller's text is left as it was.
    if (!v.isValid() || v.toString().isNull())
        return 0;
    if (texto)
        *texto = v.toString();
    return 1;
}
