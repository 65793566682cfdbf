// Text, clipboard, pauses, values, messages and the engine's table.
#include "script/clscript.h"

#include "base/abortosilencioso.h"
#include "base/mensagens.h"
#include "platform/entrada.h"
#include "platform/relogio.h"
#include "base/inteiro.h"
#include "base/texto.h"

#include <QBuffer>
#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMimeData>
#include <QTime>

namespace {

// Carries text between script variables, the clipboard, files and message boxes, and adds the
// pauses and the commands on the table in gGrid. A handler gets its raw parameter text, splits it
// with getParams2 where it takes several, unwraps values with getParamValue and expands them with
// textoProcessar where nested commands or variables may appear. What must outlast the call stays
// in the engine: variables through valorObter and valorDefinir, the default pause and the tips
// already shown. Bad parameters go to erroUso, after which the handler returns early.
const QString kOk = QStringLiteral("OK");
const QString kFalha = QStringLiteral("FALHA");

// The cast gives nullptr when there is no application object or only a console one, so callers
// must test the result before using it.
QClipboard* areaTransferencia()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// On false *texto is left as it was. True only means that the clipboard could be reached: the text
// may still be empty, for instance when it holds an image.
bool lerAreaTransferencia(QString* texto)
{
    QClipboard* c = areaTransferencia();
    if (!c || !c->mimeData())
        return false;
    *texto = c->text();
    return true;
}

void definirAreaTransferencia(const QString& texto)
{
    if (QClipboard* c = areaTransferencia())
        c->setText(texto);
}

} // namespace

// Text and clipboard.

QString CLScript::cmdTextoColar(const QString& p)
{
    const QString texto = getParamValue(textoProcessar(getParamValue(p)));
    // The clipboard is replaced before the empty test, so an empty text still overwrites what was
    // there, but nothing is pasted.
    definirAreaTransferencia(texto);
    if (texto.isEmpty())
        return kFalha;
    colarCtrlV();
    return kOk;
}

// Types the parameter without textoProcessar, so variables and escapes are not applied here.
// Events are processed after each character, which keeps the application responding during a long
// text.
QString CLScript::cmdTextoDigitar(const QString& p)
{
    const QString texto = getParamValue(p);
    for (const QChar c : texto) {
        digitarCaractere(c);
        relogio::processarEventos();
    }
    return {};
}

QString CLScript::cmdTextoProcessar(const QString& p)
{
    return textoProcessar(getParamValue(p));
}

QString CLScript::cmdEntradaTexto(const QString& p)
{
    const QStringList ps = getParams2(p);
    const QString pergunta = getParamValue(ps.value(0));
    const QString inicial = getParamValue(ps.value(1));
    return obterValor(pergunta, inicial);
}

QString CLScript::cmdMemoriaDefinir(const QString& p)
{
    definirAreaTransferencia(getParamValue(p));
    return {};
}

QString CLScript::cmdMemoriaCopiar(const QString&)
{
    relogio::dormirMs(20);
    relogio::processarEventos();
    // The quotes are part of the argument: cmdTeclarControlMais takes the character at index 1,
    // which is the c.
    cmdTeclarControlMais(QStringLiteral("\"c\""));
    return {};
}

// Tries once more after a second when the clipboard cannot be read. A second failure answers an
// empty text, which the script cannot tell from an empty clipboard.
QString CLScript::cmdMemoriaLer(const QString&)
{
    QString texto;
    const bool ok = lerAreaTransferencia(&texto);
    relogio::processarEventos();
    if (!ok) {
        relogio::aguardarMs(1000);
        lerAreaTransferencia(&texto);
    }
    return texto;
}

QString CLScript::cmdMemoriaColar(const QString&)
{
    colarCtrlV();
    return {};
}

QString CLScript::cmdImagemArquivoCopiar(const QString& p)
{
    const QString arquivo = textoProcessar(getParamValue(p));
    if (arquivo.isEmpty()) {
        erroUso(QStringLiteral("imagemArquivoCopiar - Verifique a sintaxe de uso desta função."));
        return kFalha;
    }
    QImageReader leitor(arquivo);
    QImage imagem = leitor.read();
    if (imagem.isNull()) {
        msgErro(QStringLiteral("Falha ao copiar a imagem: ") + leitor.errorString());
        return kFalha;
    }
    // The test finds ".gif" anywhere in the path, whatever its case. Such an image goes through
    // PNG in memory, and a failed round trip leaves it null, which the next check reports.
    if (minusculas(arquivo).contains(QLatin1String(".gif"))) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "PNG");
        imagem = QImage::fromData(png, "PNG");
    }
    QClipboard* c = areaTransferencia();
    if (!c || imagem.isNull()) {
        msgErro(QStringLiteral("Falha ao copiar a imagem: ") + QStringLiteral("área de transferência indisponível"));
        return kFalha;
    }
    c->setImage(imagem);
    return kOk;
}

// Pauses.

QString CLScript::cmdPausar(const QString& p)
{
    // Taken before the parameter is expanded, so time spent in nested commands counts towards the
    // pause.
    const qint64 inicio = relogio::agoraMs();
    int segundos = 0;
    if (!lerInteiro(textoProcessar(getParamValue(p)), &segundos) || segundos < 0)
        return {};
    segundos = qMin(segundos, 100);
    // Whole seconds are compared with <=, so the last second runs to its end: 2 stops once 3000 ms
    // have passed, and 0 once 1000 ms have.
    do {
        relogio::aguardarMs(50);
    } while ((relogio::agoraMs() - inicio) / 1000 <= segundos);
    return {};
}

QString CLScript::cmdPausar100(const QString& p)
{
    int centesimos = 0;
    if (!lerInteiro(getParamValue(p), &centesimos))
        return {};
    // The unit is a hundredth of a second: 25 waits 250 ms. Clamping before the multiplication
    // limits the wait to one second and rules out overflow.
    relogio::aguardarMs(qBound(0, centesimos, 100) * 10);
    return {};
}

QString CLScript::cmdPausaPadrao(const QString& p)
{
    int segundos = 0;
    // An unreadable number leaves the earlier default in force.
    if (lerInteiro(getParamValue(p), &segundos))
        gPausaPadrao = segundos;
    return {};
}

// Values.

QString CLScript::cmdValorDefinir(const QString& p)
{
    const QStringList ps = getParams2(p);
    if (!temParametros(ps, 2, QStringLiteral("ValorDefinir - Verifique a sintaxe de uso desta função.")))
        return {};
    const QString nome = minusculas(getParamValue(ps[0]));
    // "sim" as third parameter, in any case, is passed on as pularVariaveis: [variables] stay as
    // written, while nested commands still run.
    const bool literal = minusculas(getParamValue(ps.value(2))) == QLatin1String("sim");
    const QString valor = textoProcessar(getParamValue(ps[1]), literal);
    valorDefinir(nome, valor);
    return valor;
}

QString CLScript::cmdValor(const QString& p)
{
    const CLDados* d = valorObter(minusculas(getParamValue(p)));
    // An unknown variable and an empty one give the same answer.
    return d ? d->gValor : QString();
}

QString CLScript::cmdValorPedir(const QString& p)
{
    const QStringList ps = getParams2(p);
    if (ps.isEmpty()) {
        erroUso(QStringLiteral("ValorPedir - Verifique a sintaxe de uso desta função."));
        return kFalha;
    }
    const QString nome = minusculas(getParamValue(ps[0]));
    const CLDados* atual = valorObter(nome);
    QString pergunta = getParamValue(ps.value(1));
    if (pergunta.isEmpty())
        pergunta = QStringLiteral("Informe o valor de ") + nome + u':';
    // The current value is offered as the initial text. An empty answer returns FALHA and leaves
    // the variable as it was.
    const QString resposta = obterValor(pergunta, atual ? atual->gValor : QString());
    if (resposta.isEmpty())
        return kFalha;
    // The answer is the user's text, stored as typed: never run.
    valorDefinir(nome, getParamValue(resposta));
    return kOk;
}

QString CLScript::cmdValorDoArquivo(const QString& p)
{
    const QStringList ps = getParams2(p);
    if (!temParametros(ps, 2, QStringLiteral("valorDoArquivo - Verifique a sintaxe de uso desta função.")))
        return kFalha;
    const QString nome = getParamValue(ps[0]);
    QFile arquivo(getParamValue(ps[1]));
    if (!QFileInfo(arquivo).isFile() || !arquivo.open(QIODevice::ReadOnly))
        return kFalha;
    // Charged by its size before reading, so a file past the limits ends the call without being
    // loaded.
    cobrar(arquivo.size());
    QByteArray bytes = arquivo.readAll();
    // The UTF-8 byte order mark would otherwise become the first character of the variable.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A file is data: its [variables] and escapes are filled in, but a
    // command written in it is never run.
    const QString texto = textoProcessar(QString::fromUtf8(bytes), false, false);
    QString valor;
    if (!texto.isEmpty()) {
        QString normalizado = texto;
        // CR LF must be replaced before the lone CR, or one line break would count as two. One
        // final break is then dropped so that split adds no empty last line: "a\nb\n" is stored as
        // "a\r\nb\r\n", the same as "a\nb".
        normalizado.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        normalizado.replace(u'\r', u'\n');
        if (normalizado.endsWith(u'\n'))
            normalizado.chop(1);
        for (const QString& linha : normalizado.split(u'\n'))
            valor += linha + QStringLiteral("\r\n");
    }
    valorDefinir(nome, valor);
    return kOk;
}

QString CLScript::cmdValorInc(const QString& p)
{
    // Copied before the increment is expanded. Usage errors answer this earlier result, while an
    // unknown variable answers FALHA.
    const QString anterior = gResultado;
    const QString erro = QStringLiteral("ValorInc - A variável não existe ou há problemas na sintaxe da função.");
    const QStringList ps = getParams2(p);
    int incremento = 0;
    if (ps.size() < 2 || !lerInteiro(textoProcessar(getParamValue(ps[1])), &incremento)) {
        erroUso(erro);
        return anterior;
    }
    // Looked up after the expansion, so a variable created by a command nested in the increment is
    // found.
    CLDados* d = valorObter(getParamValue(ps[0]));
    if (!d)
        return kFalha;
    int atual = 0;
    if (!lerInteiro(d->gValor, &atual)) {
        erroUso(erro);
        return anterior;
    }
    // Added in 64 bits: 2147483647 plus 1 is stored as 2147483648 instead of overflowing.
    d->gValor = QString::number(qint64(atual) + incremento);
    return kOk;
}

QString CLScript::cmdValorSubstituir(const QString& p)
{
    const QStringList ps = getParams2(p);
    if (!temParametros(ps, 2, QStringLiteral("ValorSubstituir - Verifique se os 3 parâmetros da função estão corretos")))
        return kFalha;
    const QString nome = minusculas(textoProcessar(getParamValue(ps[0])));
    const QString busca = ps[1] == QLatin1String("\" \"") ? QStringLiteral(" ") : textoProcessar(getParamValue(ps[1]));
    const QString troca = ps.size() > 2 ? textoProcessar(getParamValue(ps[2])) : QString();
    if (busca.isEmpty()) {
        erroUso(QStringLiteral("ValorSubstituir - Verifique se os 3 parâmetros da função estão corretos"));
        return kFalha;
    }
    const CLDados* d = valorObter(nome);
    QString valor = d ? d->gValor : QString();
    // The result is sized before it is built: a long replacement for a
    // frequent one-letter search multiplies the value far past any limit.
    qsizetype tamanho = valor.size();
    if (troca.size() > busca.size()) {
        for (qsizetype de = valor.indexOf(busca, 0, Qt::CaseInsensitive); de >= 0 && tamanho <= kMaxTamanhoTexto;
             de = valor.indexOf(busca, de + busca.size(), Qt::CaseInsensitive))
            tamanho += troca.size() - busca.size();
    }
    cobrar(tamanho, tamanho);
    valor.replace(busca, troca, Qt::CaseInsensitive);
    valorDefinir(nome, valor);
    return kOk;
}

QString CLScript::cmdData(const QString&)
{
    // The locale is fixed, so the date does not follow the regional settings of the machine.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString CLScript::cmdHora(const QString&)
{
    // The long time format without the zone name Qt's pt-BR pattern adds.
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

// Messages and table.

QString CLScript::cmdMsgExibir(const QString& p)
{
    const QString texto = textoProcessar(getParamValue(p));
    relogio::processarEventos();
    relogio::dormirMs(10);
    constexpr int kTentativas = 3;
    // The loop ends only by return or throw: a failed message is tried again after 500 ms, and the
    // third failure goes to the caller.
    for (int i = 1;; ++i) {
        try {
            msgInfo(texto);
            return {};
        } catch (const AbortoSilencioso&) {
            // Caught ahead of std::exception so that an abort leaves at once and is not retried.
            throw;
        } catch (const std::exception&) {
            if (i >= kTentativas)
                throw;
        }
        relogio::aguardarMs(500);
    }
}

QString CLScript::cmdMsgDica(const QString& p)
{
    const QStringList ps = getParams2(p);
    if (!temParametros(ps, 2, QStringLiteral("msgDica - Verifique a sintaxe de uso desta função.")))
        return {};
    const QString id = textoProcessar(getParamValue(ps[0]));
    const QString texto = textoProcessar(getParamValue(ps[1]));
    QString alturaTexto = getParamValue(ps.value(2));
    if (alturaTexto.isEmpty())
        alturaTexto = QStringLiteral("250");
    int altura = 250;
    if (!lerInteiro(alturaTexto, &altura)) {
        erroUso(QStringLiteral("msgDica - Verifique a sintaxe de uso desta função."));
        return {};
    }
    // Tested after the parameters are expanded, so commands nested in them run even when the tip
    // was already shown.
    if (gDicasExibidas.contains(id))
        return {};
    exibirDica(id, texto, altura);
    // Recorded only after exibirDica returns, so a tip whose display throws can be shown later.
    gDicasExibidas.append(id);
    return {};
}

QString CLScript::cmdLaAjustarColunas(const QString&)
{
    Grade& g = *gGrid;
    for (int c = 0; c < g.colCount(); ++c) {
        int largura = 10;
        for (int r = 0; r < g.rowCount(); ++r)
            largura = qMax(largura, g.larguraTexto(g.celula(c, r)));
        // The widest cell gets 10 extra, between 60 and 410 in total: 30 gives 60, 120 gives 130
        // and 500 gives 410.
        largura = qMin(qMax(largura, 50) + 10, 410);
        g.setLargura(c, largura);
        // A trailing empty row is dropped, keeping the one data row that
        // always exists.
        const int ultima = g.rowCount() - 1;
        // This runs once per column, so a table of three columns can lose up to three empty rows
        // in one call. Rows 0 and 1 are kept.
        if (ultima > 1 && aparar(g.linha(ultima).join(QString())).isEmpty())
            g.excluirLinha(ultima);
    }
    return {};
}

QString CLScript::cmdLaQtdLinhas(const QString&)
{
    // Row 0 is not counted: five rows answer 4.
    return QString::number(gGrid->rowCount() - 1);
}
