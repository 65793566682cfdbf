#include "table/listacontatos.h"

#include "base/mensagens.h"
#include "base/ocupado.h"
#include "base/progresso.h"
#include "base/texto.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

ListaContatos::ListaContatos(QObject* dono) : QObject(dono)
{
    setObjectName(QStringLiteral("listaContatos"));
    {
        Desfazer::Pausa pausa(gDesfazer);
        gNegGrid.zerarGrid(gridDados);
    }
    // Whatever changes the table, wrapped in a step or not, marks the list.
    gDesfazer.aoAlterar = [this] { marcarEditada(); };
    connect(&Ocupacao::instancia(), &Ocupacao::mudou, this, [this](const QObject* alvo, bool ocupado) {
        if (alvo == this)
            emit ocupacaoMudou(ocupado);
    });
}

ListaContatos::~ListaContatos() = default;

bool ListaContatos::ocupada() const { return Ocupacao::instancia().ocupado(this); }

void ListaContatos::marcarEditada()
{
    if (gEditou)
        return;
    gEditou = true;
    QTimer::singleShot(0, this, &ListaContatos::mudou);
}

bool ListaContatos::alterar(const QString& nome, const std::function<void()>& acao, size_t custo)
{
    struct Fim {
        ListaContatos* l;
        ~Fim() { emit l->alteracaoConcluida(); }
    };
    if (custo > 0 && !gDesfazer.cabe(custo)) {
        if (msgPergunta(QStringLiteral("Esta alteração é grande demais para ser desfeita depois: o Ctrl+Z não poderá "
                                       "trazer a lista de volta. Deseja continuar?"))
            != 6)
            return false;
        m_ultimaSemDesfazer = true;
        Fim fim{this};
        Desfazer::Pausa pausa(gDesfazer);
        acao();
        // Unrecorded, the change may still have changed the list.
        gEditou = true;
        return true;
    }
    m_ultimaSemDesfazer = false;
    Fim fim{this};
    Desfazer::Passo passo(gDesfazer, nome);
    acao();
    return true;
}

void ListaContatos::nova()
{
    {
        Desfazer::Pausa pausa(gDesfazer);
        gNegGrid.zerarGrid(gridDados);
    }
    // A new list has nothing to save yet, and no file: "Salvar" must not
    // propose writing it over the previous list's file.
    gEditou = false;
    gGridFile.clear();
    emit mudou();
}

DesfechoLista ListaContatos::abrir(const QStringList& arquivos)
{
    DesfechoLista d;
    if (arquivos.isEmpty())
        return d;
    const int colunasAntes = gridDados.colCount();
    const QString arquivoAntes = gGridFile;
    const bool editouAntes = gEditou;
    bool carregou = false;
    auto nomear = [&] {
        if (carregou) {
            gGridFile = arquivos.size() == 1 ? arquivos.first() : QString();
            gEditou = true;
        } else {
            gGridFile = arquivoAntes;
            gEditou = editouAntes;
        }
    };
    // The files appended are one step: Ctrl+Z takes them out again.
    alterar(QStringLiteral("Abrir"), [&] {
        for (const QString& a : arquivos) {
            if (gNegGrid.abrirCSVTurbo(gridDados, a, QString()))
                carregou = true;
            nomear();
            QCoreApplication::processEvents();
            if (frmProgress().cancelou()) {
                d.cancelado = true;
                return;
            }
        }
        if (!carregou)
            return;
        gridDados.setCelulaAtual(0, 1);
        gNegGrid.AutoSizeGrid(gridDados);
        emit mudou();
        while (gridDados.rowCount() > 2 && gridDados.linhaEmBranco(1))
            gridDados.excluirLinha(1);
        if (gridDados.rowCount() < 2)
            gridDados.setRowCount(2);
        // The width the load only padded to is no column of the file: named
        // "Coluna 4" it would be written into the file on the next save.
        gNegGrid.eliminarColunasEnchimento(gridDados, colunasAntes);
        if (gridDados.colCount() == 1 && aparar(gridDados.celula(0, 0)).isEmpty())
            gridDados.setCelula(0, 0, QStringLiteral("números"));
        gNegGrid.NomearColunasVazias(gridDados);
        gridDados.setRow(1);
    });
    d.ok = carregou && !d.cancelado;
    return d;
}

DesfechoLista ListaContatos::carregar(const QString& caminho)
{
    {
        Desfazer::Pausa pausa(gDesfazer);
        gNegGrid.zerarGrid(gridDados);
        gNegGrid.abrirCSVTurbo(gridDados, caminho, QString());
        gNegGrid.eliminarColunasEnchimento(gridDados, 1);
        // As after "Abrir": a dropped list (or one given on the command
        // line) shows its cells whole, not cut at the default width.
        gNegGrid.AutoSizeGrid(gridDados);
    }
    // The table now holds that file: "Salvar" proposes it, and nothing is
    // unsaved yet.
    gGridFile = caminho;
    gEditou = false;
    emit mudou();
    return DesfechoLista{true, {}, false};
}

DesfechoLista ListaContatos::salvarComo(const QString& arquivo)
{
    DesfechoLista d;
    const QFileInfo destino(arquivo);
    const QFileInfo pastaDestino(destino.absolutePath());
    if (!pastaDestino.isDir()) {
        d.erro = QStringLiteral("A pasta \"%1\" não existe.").arg(destino.absolutePath());
        return d;
    }
    if (!pastaDestino.isWritable() || (destino.exists() && !destino.isWritable())) {
        d.erro = QStringLiteral("Sem permissão para gravar em \"%1\".").arg(arquivo);
        return d;
    }
    if (!gNegGrid.salvarComo(gridDados, arquivo, false))
        return d;
    gGridFile = arquivo;
    gEditou = false;
    d.ok = true;
    emit mudou();
    return d;
}

bool ListaContatos::voltarPasso(bool (Desfazer::*passo)())
{
    if (!(gDesfazer.*passo)())
        return false;
    gEditou = true;
    emit mudou();
    return true;
}

bool ListaContatos::desfazer() { return voltarPasso(&Desfazer::desfazer); }
bool ListaContatos::refazer() { return voltarPasso(&Desfazer::refazer); }
