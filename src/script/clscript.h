#pragma once

#include "script/cldados.h"
#include "table/grade.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <utility>
#include <vector>

// The interpreter of Quorvin's automation commands: "&Nome(parâmetros)."
// One engine serves one operation; its variables, last result, default
// pause and shown tips live as long as it does.
class CLScript {
public:
    CLScript();
    ~CLScript();
    CLScript(const CLScript&) = delete;
    CLScript& operator=(const CLScript&) = delete;

    // Runs one command text and answers its result ("OK"/"FALHA", a value,
    // or empty). Owners that put page or table text into a command set
    // gParametrosDesativar around the call so that text is taken literally.
    QString execFunction(const QString& valor);

    QString gResultado;
    std::vector<std::pair<QString, std::unique_ptr<CLDados>>> gValores;
    int gPausaPadrao = 0;
    bool gParametrosDesativar = false;
    QStringList gDicasExibidas;
    bool gErroFatal = false;
    QString gErroFatalTexto;
    QStringList gScript;
    int gLine = 0;
    int gBlockLine = 0;
    bool gScriptExterno = false;
    bool gUsouCliquePerguntar = false;
    std::unique_ptr<Grade> gGrid;

    // Parsing and evaluation, public for owners and tests.
    static QStringList getParams2(const QString& parametros);
    static QString getParamValue(const QString& parametro);
    static QString getNextFunctionName(const QString& texto);
    // Nested commands, then [variables] (unless pularVariaveis), then the
    // escapes "|" "^" -> "&" and "~" -> "{". Literal while
    // gParametrosDesativar is set. What a command or a variable brings in
    // (clipboard, window titles, answers, files) is data: it is inserted as
    // it is and never scanned again. Without comandos only the variables
    // and escapes of the text itself are applied.
    QString textoProcessar(const QString& texto, bool pularVariaveis = false, bool comandos = true);
    bool testeLogico(const QString& condicao);

    // Variables: names compared ignoring case; nullptr when unknown.
    CLDados* valorObter(const QString& nome) const;
    void valorDefinir(const QString& nome, const QString& valor);

    using Comando = QString (CLScript::*)(const QString& parametros);
    // A command that is one key press, after an optional modifier
    // (TeclarEnter, TeclarAltTab, ...); nome is the lower-cased keyword.
    struct Atalho {
        const char* nome;
        int modificador; // 0 = none
        int tecla;
    };
    static std::span<const Atalho> atalhos();

    // Limits of one call from outside (an owner's execFunction or
    // textoProcessar) with everything it starts: commands run, characters
    // produced, and the size of any one text or variable. Going past one
    // ends that call with a usage error, never with the memory exhausted.
    static constexpr int kMaxPassos = 10000;
    static constexpr qsizetype kMaxCaracteres = 16 << 20;
    static constexpr qsizetype kMaxTamanhoTexto = 2 << 20;

private:
    struct LimiteExcedido {};
    int m_aninhamento = 0;
    int m_profundidade = 0;
    int m_passosRestantes = 0;
    qsizetype m_caracteresRestantes = 0;

    // Runs f as one call from outside when nothing runs yet: a fresh budget,
    // and the usage error (with "FALHA") when it is used up.
    template <typename F>
    QString comOrcamento(F f);
    // Charges n produced characters; throws LimiteExcedido past the limits.
    void cobrar(qsizetype n, qsizetype tamanhoResultante = 0);
    QString executar(const QString& valor);

    // Records a usage error: "Linha: " gLine " | " texto.
    void erroUso(const QString& texto);
    // False, after the usage error erro, when ps has fewer than minimo
    // parameters.
    bool temParametros(const QStringList& ps, int minimo, const QString& erro);
    void pularBloco();

    // Text and clipboard.
    QString cmdTextoColar(const QString& p);
    QString cmdTextoDigitar(const QString& p);
    QString cmdTextoProcessar(const QString& p);
    QString cmdEntradaTexto(const QString& p);
    QString cmdMemoriaDefinir(const QString& p);
    QString cmdMemoriaCopiar(const QString& p);
    QString cmdMemoriaLer(const QString& p);
    QString cmdMemoriaColar(const QString& p);
    QString cmdImagemArquivoCopiar(const QString& p);
    // Pauses.
    QString cmdPausar(const QString& p);
    QString cmdPausar100(const QString& p);
    QString cmdPausaPadrao(const QString& p);
    // Windows.
    QString cmdJanelaAtivaAguardar(const QString& p);
    QString cmdJanelaAtivaMaximizar(const QString& p);
    QString cmdJanelaAtivaPosicionar(const QString& p);
    QString cmdJanelaAtivar(const QString& p);
    QString cmdJanelaAtivarExe(const QString& p);
    QString cmdJanelaAtivaTexto(const QString& p);
    QString cmdExecutarComando(const QString& p);
    // Mouse.
    QString cmdMouseNormal(const QString& p);
    QString cmdMouseCentro(const QString& p);
    QString cmdMouseQuadrante(const QString& p);
    QString cmdMouseClicarAcao(const QString& p);
    QString cmdMouseClicarMenu(const QString& p);
    QString cmdMouseArrastar(const QString& p);
    QString cmdMouseRolarCima(const QString& p);
    QString cmdMouseRolarBaixo(const QString& p);
    QString cmdMouseAguardarCor(const QString& p);
    QString cmdMouseAguardarCorPonto(const QString& p);
    QString cmdMouseCliquePerguntar(const QString& p);
    QString mouseClicar(const QString& p, bool primario, const QString& erro);
    QString mouseRolar(const QString& p, int sinal, const QString& erro);
    QString mouseAguardar(const QString& modo, const QString& cor, const QString& segundos, bool noPonteiro,
                          const QPoint& ponto);
    // Keyboard.
    QString cmdTeclar(const QString& p);
    QString cmdTeclarId(const QString& p);
    QString teclarAtalho(const Atalho& a);
    QString cmdTeclarControlMais(const QString& p);
    QString cmdTeclarControlMaisId(const QString& p);
    QString cmdTeclarControlAltMais(const QString& p);
    QString cmdTeclarAltMais(const QString& p);
    // Values.
    QString cmdValorDefinir(const QString& p);
    QString cmdValor(const QString& p);
    QString cmdValorPedir(const QString& p);
    QString cmdValorDoArquivo(const QString& p);
    QString cmdValorInc(const QString& p);
    QString cmdValorSubstituir(const QString& p);
    QString cmdData(const QString& p);
    QString cmdHora(const QString& p);
    // Messages and table.
    QString cmdMsgExibir(const QString& p);
    QString cmdMsgDica(const QString& p);
    QString cmdLaAjustarColunas(const QString& p);
    QString cmdLaQtdLinhas(const QString& p);
    // Conditions and script lines.
    QString cmdSe(const QString& p);
    QString cmdSeResultado(const QString& p);
    QString cmdResultado(const QString& p);
    QString cmdParametrosDesativar(const QString& p);
    QString cmdParametrosAtivar(const QString& p);
    QString cmdMarcador(const QString& p);
    QString cmdVaiPara(const QString& p);
    QString cmdBlocoExec(const QString& p);
    QString cmdBlocoFim(const QString& p);

    friend struct TabelaComandos;
};
