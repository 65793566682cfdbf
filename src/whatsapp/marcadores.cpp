/*
 * Reads WhatsApp Web marker texts, checks them and keeps the one set that the whole program uses.
 * Parsing goes through analisarSobre, once over an empty base to build the built-in set and
 * afterwards over that set, so a file can change values but not add names. The set in use lives in
 * a single shared Estado, replaced by carregar, usar, instalarAssinado and restaurarPadrao. The
 * table functions at the end look it up on each call, so a replacement counts from the next call
 * on.
 */
#include "whatsapp/marcadores.h"

#include "platform/arquivoanonimo.h"
#include "platform/assinatura.h"
#include "platform/pastas.h"
#include "platform/servidor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <filesystem>

namespace {

// The markers of WhatsApp Web's 2022 markup. In the texts a value runs to
// the end of its line, quotes and spaces included (" participantes" starts
// with one).
constexpr char kTextoPadrao[] = R"(# Marcadores do WhatsApp Web: os textos que as extrações procuram no
# código-fonte da página e os textos da página que os fluxos reconhecem.
versao=2022010100

# Conversas recentes: uma linha por conversa.
[recentes]
bloco=<div class="_3OvU8">
contato=<span dir="auto" title="
contato_fim="
ultima_conversa=class="Hy9nV" title="
ultima_conversa_fim="
data_conversa=<div class="_1i_wG">
data_conversa_fim=</div>
imagem=<img crossorigin

# Participantes de um grupo, conta normal.
[grupo_normal]
group_name_start=dir="ltr" style="margin: 0px;">
group_name_end=</div>
block_tag=<div class="_3OvU8"><div role="gridcell"
body_start=participantes</h1>
body_end=</html>
contact_start=<div class="zoWT4"><span dir="auto" title="
contact_end="
name_start=<span dir="auto" class="emoji-texttt i0jNr">
name_end=</span>
slogan_start=class="_1qB8f"><span dir="auto" title="
slogan_end="

# Participantes de um grupo, conta Business.
[grupo_business]
group_name_start=dir="ltr" style="margin: 0px;">
group_name_end=</div>
block_tag=<div class="_3OvU8"><div role="gridcell"
body_start=participantes</h1>
body_end=</html>
contact_start=<span class="_3q9s6"><span dir="auto" title="
contact_end="
name_start=<span dir="auto" class="emoji-texttt i0jNr">
name_end=</span>
slogan_start="_1qB8f"><span dir="auto" title="
slogan_end="

# Lista de conversas filtrada em grupos ou listas de transmissão.
[listagem_grupos]
nome_grupo=<div class="_3q9s6"><span dir="auto" title="
nome_grupo_end="

# Textos da página.
[pagina]
telefone_compartilhado=telefone compartilhado
para_usar_ingles=To use WhatsApp
para_usar=Para usar o WhatsApp
conversas=CONVERSAS
campo_pesquisa=Pesquisar ou começar uma nova conversa
url_invalido=url é inválido.
tentando_conectar=Tentando conectar
abra_o_whatsapp=Abra o WhatsApp no seu celular
participantes= participantes
sair_do_grupo=Sair do grupo
apagar_grupo=Apagar grupo
dados_do_grupo=Dados do grupo
dados_do_contato=Dados do contato
recado=Recado
)";

QString linhaErro(int numero, const QString& motivo)
{
    return QStringLiteral("linha %1: %2").arg(numero).arg(motivo);
}

// Parses texto over base: the tables and names of base are the ones that
// exist, and the file's values replace theirs. An empty base takes every
// table and name of the file (the built-in set is read that way).
bool analisarSobre(const QByteArray& texto, const Marcadores& base, Marcadores* saida, QString* erro)
{
    // Fills in the reason only when the caller passed a place for it. The result is false in
    // either case, so a failing check is a single return, and saida is still untouched at that
    // point.
    auto falhar = [erro](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    // Exactly 262144 bytes still pass. lerLimitado hands over at most 262145, which is enough for
    // a larger file to be refused here.
    if (texto.size() > marcadores::kLimiteBytes)
        return falhar(QStringLiteral("o arquivo de marcadores passa de 256 KiB"));
    // The whole file is checked: a decoder fed once keeps a sequence cut by
    // the file's end waiting for more bytes instead of calling it an error.
    if (!QUtf8StringView(texto.constData(), texto.size()).isValidUtf8())
        return falhar(QStringLiteral("o arquivo de marcadores não está em UTF-8"));
    // The decoder drops a leading byte order mark, so a file saved with one still starts with its
    // first line's own text.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString conteudo = utf8(texto);
    if (utf8.hasError())
        return falhar(QStringLiteral("o arquivo de marcadores não está em UTF-8"));

    // Only padrao() passes a base without tables. With any other base, the names allowed are those
    // the base already has.
    const bool aberto = base.tabelas.isEmpty();
    // Per table, name -> value, in the order first seen, and each name's
    // place in that list: a file of tens of thousands of names is read at
    // start-up, one look-up per name.
    struct Lida {
        // The list keeps the order of the file and the hash holds indexes into it, so a pair must
        // not be removed or moved without correcting posicao.
        QList<QPair<QString, QString>> pares;
        QHash<QString, qsizetype> posicao;
        // The pointer leads into pares and lasts only until the list grows. It is used below after
        // the last line has been read.
        const QString* valor(const QString& nome) const
        {
            const auto it = posicao.constFind(nome);
            return it == posicao.cend() ? nullptr : &pares[*it].second;
        }
    };
    QMap<QString, Lida> lidas;
    // Zero means that no version line has been seen yet, which is why a version of zero is refused
    // further down.
    qint64 versao = 0;
    QString tabelaAtual;
    // The lines are views into conteudo, not copies, so conteudo has to outlive the loop.
    const QList<QStringView> linhas = QStringView(conteudo).split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const int numero = int(i) + 1;
        QStringView linha = linhas[i];
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        // A comment needs its '#' in the first column, and only a line of nothing but blanks is
        // skipped. Other lines are not trimmed, because blanks at either end may belong to a
        // value.
        if (linha.trimmed().isEmpty() || linha.startsWith(u'#'))
            continue;
        // The brackets must be the first and last characters and hold at least one between them.
        // "[]" falls through and is refused for having no '='.
        if (linha.startsWith(u'[') && linha.endsWith(u']') && linha.size() > 2) {
            if (versao == 0)
                return falhar(QStringLiteral("falta a linha versao= antes da primeira tabela"));
            tabelaAtual = linha.sliced(1, linha.size() - 2).toString();
            // The look-up alone creates the entry, so a table without names still exists when an
            // empty base is being filled.
            lidas[tabelaAtual];
            continue;
        }
        // The first '=' divides the line, since markup values hold more of them: bloco=<div
        // class="_3OvU8"> gives the name bloco and the value <div class="_3OvU8">. The test below
        // catches both a missing '=' (-1) and an empty name (0).
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0)
            return falhar(linhaErro(numero, QStringLiteral("não é [tabela] nem nome=valor")));
        const QStringView nome = linha.first(igual);
        const QStringView valor = linha.sliced(igual + 1);
        // Before the first table the version is the one name accepted, and once. After a table has
        // begun, a "versao=" line is just another name of that table.
        if (tabelaAtual.isEmpty()) {
            if (nome != u"versao")
                return falhar(linhaErro(numero, QStringLiteral("nome=valor antes de qualquer [tabela]")));
            if (versao != 0)
                return falhar(linhaErro(numero, QStringLiteral("a versão aparece mais de uma vez")));
            bool ok = false;
            const qint64 v = valor.toLongLong(&ok);
            // toLongLong alone would also take a sign or blanks around the number, so "+5" is
            // stopped by the digit test. A number too large for 64 bits leaves ok false.
            const bool soDigitos = !valor.isEmpty() && std::all_of(valor.begin(), valor.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
            if (!ok || !soDigitos || v <= 0)
                return falhar(linhaErro(numero, QStringLiteral("versão inválida (use um número inteiro maior que zero)")));
            versao = v;
            continue;
        }
        // An empty text is found in any page, so a blank marker would make every search for it
        // succeed. It is refused rather than taken as "use the built-in value"; for that, the line
        // is left out.
        if (valor.isEmpty())
            return falhar(linhaErro(numero, QStringLiteral("o valor de \"%1\" está vazio").arg(nome)));
        Lida& lida = lidas[tabelaAtual];
        const QString n = nome.toString();
        const auto it = lida.posicao.constFind(n);
        // A name given twice: the later line counts.
        if (it != lida.posicao.cend()) {
            // Only the value changes. The name keeps the place of its first line.
            lida.pares[*it].second = valor.toString();
        } else {
            // The index is taken before the append, when the list's size is exactly the place the
            // new pair will get. Swapping the two lines would make every index one too high.
            lida.posicao.insert(n, lida.pares.size());
            lida.pares.append({n, valor.toString()});
        }
    }
    // Reached without a version when the file holds only comments and blank lines. A version with
    // no tables is accepted and gives the base's values under the new number.
    if (versao == 0)
        return falhar(QStringLiteral("falta a linha versao= antes da primeira tabela"));

    // The result is built apart and handed over at the very end, so a refused text never leaves
    // saida half filled.
    Marcadores m;
    m.versao = versao;
    if (aberto) {
        for (auto t = lidas.cbegin(); t != lidas.cend(); ++t) {
            QStringList l;
            for (const auto& [nome, valor] : t->pares)
                l.append(nome + u'=' + valor);
            m.tabelas.insert(t.key(), TabelaMarcadores(l));
        }
    } else {
        // The walk goes over the base's tables and names, not the file's. That is what drops
        // unknown ones and guarantees that each built-in name still has a value.
        for (auto t = base.tabelas.cbegin(); t != base.tabelas.cend(); ++t) {
            const auto lida = lidas.constFind(t.key());
            QStringList l;
            for (const QString& linha : t->linhas()) {
                // The name is what stands before the first '='. If the file gave that name, the
                // line is put together again with the new value; otherwise the base's line is
                // taken whole, later '=' signs included.
                const QString nome = linha.section(u'=', 0, 0);
                const QString* valor = lida == lidas.cend() ? nullptr : lida->valor(nome);
                l.append(valor ? nome + u'=' + *valor : linha);
            }
            m.tabelas.insert(t.key(), TabelaMarcadores(l));
        }
    }
    if (saida)
        *saida = std::move(m);
    return true;
}

// The set in use and where it came from. These fields change together: a note is present only
// while the built-in set is in use because a file was rejected, and doArquivo is true only for a
// set that matches the file at caminho().
struct Estado {
    Marcadores atuais = marcadores::padrao();
    QString nota;
    bool doArquivo = false;
    QString caminho;
};

// Built on first use, so code that runs during static initialisation of another source file still
// finds a complete built-in set.
Estado& estado()
{
    static Estado e;
    return e;
}

// Reads at most one byte past the size limit, so that analisar refuses a
// file that is too large instead of reading it whole.
bool lerLimitado(const QString& arquivo, QByteArray* dados)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *dados = f.read(marcadores::kLimiteBytes + 1);
    // A short read is normal for a small file, so the device's error state, not the byte count,
    // tells whether reading failed.
    return f.error() == QFileDevice::NoError;
}

// origem copied to destino through a nameless file that replaces destino
// only once complete.
bool copiarInteiro(const QString& origem, const QString& destino)
{
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    // Read without the size limit: the file being backed up may be one that was refused for being
    // too large, and the copy must still be complete.
    const QByteArray bytes = entrada.readAll();
    return entrada.error() == QFileDevice::NoError && gravarArquivoInteiro(destino, bytes, nullptr);
}

} // namespace

TabelaMarcadores Marcadores::tabela(const QString& nome) const { return tabelas.value(nome); }

// A missing table gives a null string instead of an error.
QString Marcadores::valor(const QString& tabela, QStringView nome) const
{
    const auto it = tabelas.constFind(tabela);
    return it == tabelas.cend() ? QString() : it->valor(nome);
}

namespace marcadores {

// The length is passed explicitly, less one for the literal's closing zero byte, which would
// otherwise become part of the text.
QByteArray textoPadrao() { return QByteArray(kTextoPadrao, qsizetype(sizeof(kTextoPadrao) - 1)); }

// Parsed once and kept until the program ends, so the reference may be held. It calls
// analisarSobre directly because analisar asks padrao() for its base, which would enter this same
// initialisation again.
const Marcadores& padrao()
{
    static const Marcadores m = [] {
        Marcadores p;
        QString erro;
        // The built-in text is part of the build; a unit test parses it.
        analisarSobre(textoPadrao(), Marcadores(), &p, &erro);
        return p;
    }();
    return m;
}

bool analisar(const QByteArray& texto, Marcadores* saida, QString* erro)
{
    return analisarSobre(texto, padrao(), saida, erro);
}

// The reference is to the shared object itself: a later load or install changes what a holder of
// it sees.
const Marcadores& atuais() { return estado().atuais; }

QString caminho()
{
    const QString& c = estado().caminho;
    return c.isEmpty() ? caminhoPrograma(QStringLiteral("marcadores.txt")) : c;
}

// Changes only the path. The set in use stays as it is until carregar() runs.
void definirCaminho(const QString& c) { estado().caminho = c; }

QString nota() { return estado().nota; }

QString origem() { return estado().doArquivo ? caminho() : QStringLiteral("padrão"); }

// The set did not come from caminho(), so doArquivo is cleared and origem() answers "padrão" while
// it is in use.
void usar(const Marcadores& m)
{
    Estado& e = estado();
    e.atuais = m;
    e.nota.clear();
    e.doArquivo = false;
}

// Goes back to the built-in set before looking at the file, so each early return leaves a usable
// set and a note that fits it. It can be called again to read a changed file.
void carregar()
{
    Estado& e = estado();
    e.atuais = padrao();
    e.nota.clear();
    e.doArquivo = false;
    const QString arquivo = caminho();
    if (!QFileInfo::exists(arquivo))
        return;
    // Both texts go into one arg call, so a "%2" that happens to be in the path is not taken for
    // the place of the reason.
    auto anotar = [&e, &arquivo](const QString& motivo) {
        e.nota = QStringLiteral("O arquivo de marcadores %1 não foi usado: %2. Os marcadores padrão estão em uso.")
                     .arg(QDir::toNativeSeparators(arquivo), motivo);
    };
    QByteArray dados;
    if (!lerLimitado(arquivo, &dados)) {
        anotar(QStringLiteral("o arquivo não pôde ser lido"));
        return;
    }
    Marcadores m;
    QString erro;
    if (!analisar(dados, &m, &erro)) {
        anotar(erro);
        return;
    }
    // A newer build ships newer markers than an update it once received.
    if (m.versao < padrao().versao) {
        anotar(QStringLiteral("a versão %1 é mais antiga que a dos marcadores padrão (%2)")
                   .arg(m.versao)
                   .arg(padrao().versao));
        return;
    }
    // An equal version passes: against a built-in 2022010100, a file with 2022010100 is used,
    // while one with 2022010099 is turned down with a note.
    e.atuais = std::move(m);
    e.doArquivo = true;
}

// The checks run from size to signature, content and version, all before the disk is touched. The
// set in memory changes last.
bool instalarAssinado(const QByteArray& texto, const QByteArray& assinatura, QString* erro)
{
    auto falhar = [erro](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    if (texto.size() > kLimiteBytes)
        return falhar(QStringLiteral("o arquivo de marcadores passa de 256 KiB"));
    // The signature covers the raw bytes, which are also the bytes written below. Even a change of
    // line endings makes it fail.
    if (!assinaturaValida(texto, assinatura, servidor::chavePublica()))
        return falhar(QStringLiteral("a assinatura dos marcadores não confere"));
    Marcadores m;
    QString motivo;
    if (!analisar(texto, &m, &motivo))
        return falhar(motivo);
    // Compared with the built-in set, not with the one in use, so a signed file older than the
    // current one can still be installed by hand.
    if (m.versao < padrao().versao)
        return falhar(QStringLiteral("a versão %1 é mais antiga que a dos marcadores padrão (%2)")
                          .arg(m.versao)
                          .arg(padrao().versao));

    const QString arquivo = caminho();
    const QString anterior = arquivo + QStringLiteral(".anterior");
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    ArquivoAnonimo::limparSobras(arquivo);
    // The new text is written out completely before the backup is replaced. A failure here returns
    // with both the current file and its backup as they were.
    ArquivoAnonimo novo(arquivo);
    if (!novo.aberto() || !novo.escrever(texto.constData(), texto.size()))
        return falhar(QStringLiteral("o arquivo %1 não pôde ser gravado").arg(QDir::toNativeSeparators(arquivo)));
    // The file being replaced becomes the backup first, through a temporary
    // renamed over the old backup: a crash at any point leaves the current
    // file whole, and the backup whole and never the new file.
    if (QFileInfo::exists(arquivo) && !copiarInteiro(arquivo, anterior))
        return falhar(QStringLiteral("a cópia %1 não pôde ser gravada").arg(QDir::toNativeSeparators(anterior)));
    if (!novo.substituir(nullptr))
        return falhar(QStringLiteral("o arquivo %1 não pôde ser gravado").arg(QDir::toNativeSeparators(arquivo)));
    // Reached only once the new file is in place, so a failed write leaves the program working
    // with the set it had.
    Estado& e = estado();
    e.atuais = std::move(m);
    e.nota.clear();
    e.doArquivo = true;
    return true;
}

bool importar(const QString& arquivo, const QString& arquivoAssinatura, QString* erro)
{
    auto falhar = [erro](const QString& motivo) {
        if (erro)
            *erro = motivo;
        return false;
    };
    // The default appends to the full name: "marcadores.txt" is looked for with
    // "marcadores.txt.sig".
    const QString sig = arquivoAssinatura.isEmpty() ? arquivo + QStringLiteral(".sig") : arquivoAssinatura;
    QByteArray texto;
    if (!lerLimitado(arquivo, &texto))
        return falhar(QStringLiteral("o arquivo %1 não pôde ser lido").arg(QDir::toNativeSeparators(arquivo)));
    QByteArray assinatura;
    if (!QFileInfo::exists(sig) || !lerLimitado(sig, &assinatura))
        return falhar(QStringLiteral("a assinatura %1 não foi encontrada").arg(QDir::toNativeSeparators(sig)));
    return instalarAssinado(texto, assinatura, erro);
}

// Without a file there is nothing to move and only memory is reset. If the rename fails, the set
// in use stays, so memory and disk still agree.
bool restaurarPadrao(QString* erro)
{
    const QString arquivo = caminho();
    if (QFileInfo::exists(arquivo)) {
        const QString anterior = arquivo + QStringLiteral(".anterior");
        // One rename that replaces the old backup: no moment without either.
        std::error_code ec;
        // The overload with an error code reports a failure through ec instead of throwing, so it
        // can be turned into the user's message.
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(arquivo).toStdString()),
                                std::filesystem::path(QFile::encodeName(anterior).toStdString()), ec);
        if (ec) {
            if (erro)
                *erro = QStringLiteral("o arquivo %1 não pôde ser removido").arg(QDir::toNativeSeparators(arquivo));
            return false;
        }
    }
    Estado& e = estado();
    e.atuais = padrao();
    e.nota.clear();
    e.doArquivo = false;
    return true;
}

} // namespace marcadores

TabelaMarcadores marcadoresRecentes() { return marcadores::atuais().tabela(QStringLiteral("recentes")); }

// Any account kind other than Business gets the normal table.
TabelaMarcadores marcadoresGrupo(ContaWhatsapp conta)
{
    return marcadores::atuais().tabela(conta == ContaWhatsapp::Business ? QStringLiteral("grupo_business")
                                                                        : QStringLiteral("grupo_normal"));
}

TabelaMarcadores marcadoresListagemGrupos() { return marcadores::atuais().tabela(QStringLiteral("listagem_grupos")); }
