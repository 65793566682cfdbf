/*
 * Reads and writes the program's settings in two places, the tbconfig table and a JSON snapshot
 * file. Table lookups by getConfig and getConfigOuPadrao share lerConfig, which tells a missing
 * row from a failed query; the first turns a missing row into an aborted operation, the second
 * into a default. gravarPreferencia changes the table first and then patches the snapshot by
 * reading it whole, altering one row and writing it back. The snapshot reader and writer share one
 * format mark and one set of limits, so the writer refuses what the reader would not take back.
 */
#include "storage/configuracao.h"

#include "base/abortosilencioso.h"
#include "base/mensagens.h"
#include "platform/arquivoanonimo.h"
#include "platform/pastas.h"
#include "storage/tdtmprincipal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <stdexcept>

namespace {
// Written into the snapshot and compared on reading: with another text here, the snapshots users
// already have would be refused.
const QString kFormato = QStringLiteral("quorvin-config");
// The snapshot holds a few dozen settings of five fields. Far beyond that it
// is not a snapshot, and reading it would only cost memory.
constexpr qint64 kMaxBytes = 16 << 20;
// These limits, like kMaxBytes, are checked on reading and again before writing, so a change here
// moves both sides together.
constexpr qsizetype kMaxColunas = 256;
constexpr qsizetype kMaxLinhas = 100000;

// Gives the reader's failures one type and one wording. Being noreturn, it lets lerSnapshotConfig
// go on after a check as if the check had passed.
[[noreturn]] void ilegivel(const QString& arquivo, const QString& motivo)
{
    throw std::runtime_error(
        QStringLiteral("O arquivo de configurações \"%1\" não pôde ser lido: %2").arg(arquivo, motivo).toStdString());
}

// The first setting of that category and name (case ignored), or nothing
// when there is none. A query that cannot run is a database failure, not a
// missing setting: it goes on to the process-wide handler with its own text.
std::optional<QString> lerConfig(const QString& categoria, const QString& nome)
{
    QSqlQuery qryGeral(dtmPrincipal().fdConnection());
    if (!qryGeral.prepare(
            QStringLiteral("select valor from tbconfig where categoria like :categoria and nome like :nome")))
        throw std::runtime_error(qryGeral.lastError().text().toStdString());
    qryGeral.bindValue(QStringLiteral(":categoria"), categoria);
    qryGeral.bindValue(QStringLiteral(":nome"), nome);
    if (!qryGeral.exec())
        throw std::runtime_error(qryGeral.lastError().text().toStdString());
    // With several matching rows the first one the database returns wins. A row whose value is
    // null still fills the optional, so the callers do not take it for a missing setting.
    if (!qryGeral.next())
        return std::nullopt;
    return qryGeral.value(0).toString();
}
} // namespace

QString getConfig(const QString& categoria, const QString& nome)
{
    const std::optional<QString> valor = lerConfig(categoria, nome);
    if (!valor) {
        msgErro(QStringLiteral("A configuração \"") + nome +
                QStringLiteral("\" não foi encontrada. Para evitar inconsistências, a operação será cancelada"));
        throw AbortoSilencioso();
    }
    // Reached with a row in hand, so a null value is no error here; the null string is replaced
    // before it goes to the caller.
    return valor->isNull() ? QString(QLatin1String("")) : *valor;
}

// The default stands in for a missing row, not for a row with a blank value. A query that fails
// still throws from lerConfig.
QString getConfigOuPadrao(const QString& categoria, const QString& nome, const QString& padrao)
{
    return lerConfig(categoria, nome).value_or(padrao);
}

QString lerPreferencia(const QString& categoria, const QString& nome)
{
    // Checked before dtmPrincipal() is called, so a preference asked for early in the start does
    // not depend on the database module.
    if (!dtmPrincipalExiste())
        return {};
    QSqlQuery q(dtmPrincipal().fdConnection());
    // Compared with = and not with like, so a "_" or "%" inside a key stands for itself. A failed
    // query gives the same null string as a missing row.
    if (!q.prepare(QStringLiteral("select valor from tbconfig where categoria = :categoria and nome = :nome")))
        return {};
    q.bindValue(QStringLiteral(":categoria"), categoria);
    q.bindValue(QStringLiteral(":nome"), nome);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Table first, snapshot second: a failure in the table returns before the file is touched, so the
// file does not get a value the table refused.
void gravarPreferencia(const QString& categoria, const QString& nome, const QString& valor, const QString& descricao)
{
    if (!dtmPrincipalExiste())
        return;
    QSqlQuery q(dtmPrincipal().fdConnection());
    q.prepare(QStringLiteral("update tbconfig set valor = :valor where categoria = :categoria and nome = :nome"));
    q.bindValue(QStringLiteral(":valor"), valor);
    q.bindValue(QStringLiteral(":categoria"), categoria);
    q.bindValue(QStringLiteral(":nome"), nome);
    if (!q.exec())
        return;
    // No row updated means the key is new, so the preference is inserted with its type and
    // description. An existing row keeps the description it has; descricao is not used for it.
    if (q.numRowsAffected() == 0) {
        q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor, tipo, descricao) "
                                 "values (:categoria, :nome, :valor, 'preferência', :descricao)"));
        q.bindValue(QStringLiteral(":categoria"), categoria);
        q.bindValue(QStringLiteral(":nome"), nome);
        q.bindValue(QStringLiteral(":valor"), valor);
        q.bindValue(QStringLiteral(":descricao"), descricao);
        if (!q.exec())
            return;
    }
    // A preference alone does not create the snapshot. A file holding just this row would replace
    // the whole settings table at the next start.
    const QString arquivo = caminhoSnapshotConfig();
    if (!QFile::exists(arquivo))
        return;
    // The table already holds the new value at this point, so a snapshot that cannot be read or
    // written is passed over and the caller sees no exception.
    try {
        SnapshotConfig s = lerSnapshotConfig(arquivo);
        const qsizetype iCategoria = s.colunas.indexOf(QStringLiteral("categoria"));
        const qsizetype iNome = s.colunas.indexOf(QStringLiteral("nome"));
        const qsizetype iValor = s.colunas.indexOf(QStringLiteral("valor"));
        // indexOf gives -1 for an absent column. Without these three the row can be neither found
        // nor filled, so the file stays as it is.
        if (iCategoria < 0 || iNome < 0 || iValor < 0)
            return;
        bool achou = false;
        for (QVariantList& l : s.linhas) {
            // value() yields an empty variant beyond the end of a short row, so rows that end
            // early can be compared without a length check.
            if (l.value(iCategoria).toString() != categoria || l.value(iNome).toString() != nome)
                continue;
            // Pads a row that ends before the value column. With iValor 2 and a row of two cells,
            // one null is appended, the size becomes 3 and l[2] can be assigned.
            while (l.size() <= iValor)
                l.append(QVariant());
            l[iValor] = valor;
            achou = true;
            break;
        }
        if (!achou) {
            // The new row follows the file's own column order, which may differ from the table's;
            // a column not known here gets a null so that the later cells stay in place.
            QVariantList l;
            for (const QString& c : s.colunas)
                l.append(c == QLatin1String("categoria") ? QVariant(categoria)
                         : c == QLatin1String("nome")    ? QVariant(nome)
                         : c == QLatin1String("valor")   ? QVariant(valor)
                         : c == QLatin1String("tipo")    ? QVariant(QStringLiteral("preferência"))
                         : c == QLatin1String("descricao") ? QVariant(descricao)
                                                         : QVariant());
            s.linhas.push_back(l);
        }
        gravarSnapshotConfig(arquivo, s);
    } catch (const std::exception&) {
    }
}

QString caminhoSnapshotConfig() { return caminhoPrograma(QStringLiteral("config.db")); }

SnapshotConfig lerSnapshotConfig(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        ilegivel(arquivo, f.errorString());
    // Tested before readAll, so an oversized file is not loaded into memory.
    if (f.size() > kMaxBytes)
        ilegivel(arquivo, QStringLiteral("o arquivo é grande demais para um arquivo de configurações"));
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
    if (erro.error != QJsonParseError::NoError)
        ilegivel(arquivo, erro.errorString());
    // A document whose root is not an object gives an empty object here, and the test of the mark
    // then refuses it.
    const QJsonObject raiz = doc.object();
    if (raiz.value(QLatin1String("formato")).toString() != kFormato || !raiz.value(QLatin1String("colunas")).isArray() ||
        !raiz.value(QLatin1String("linhas")).isArray())
        ilegivel(arquivo, QStringLiteral("não é um arquivo de configurações"));

    const QJsonArray colunas = raiz.value(QLatin1String("colunas")).toArray();
    const QJsonArray linhas = raiz.value(QLatin1String("linhas")).toArray();
    if (colunas.size() > kMaxColunas || linhas.size() > kMaxLinhas)
        ilegivel(arquivo, QStringLiteral("não é um arquivo de configurações"));

    SnapshotConfig s;
    // A column name that is not text becomes an empty string but keeps its position, since cells
    // are matched to columns by index.
    for (const QJsonValue& c : colunas)
        s.colunas.append(c.toString());
    s.linhas.reserve(size_t(linhas.size()));
    // A row holds the cells the file gives it, no more: the work stays in
    // proportion to the file, whatever its count of columns.
    for (const QJsonValue& l : linhas) {
        QVariantList valores;
        const QJsonArray celulas = l.toArray();
        // With five columns, a row of seven cells keeps five and a row of three keeps three; the
        // missing ones are not filled in.
        const qsizetype n = qMin(celulas.size(), s.colunas.size());
        for (qsizetype i = 0; i < n; ++i) {
            // Other kinds of value become a null cell, not a skipped one: dropping the cell would
            // shift the following values into the wrong columns.
            const QJsonValue v = celulas.at(i);
            // A value that is not text (or a number) is left out of the row.
            if (v.isString())
                valores.append(v.toString());
            else if (v.isDouble())
                valores.append(QString::number(v.toDouble()));
            else
                valores.append(QVariant());
        }
        s.linhas.push_back(valores);
    }
    return s;
}

void gravarSnapshotConfig(const QString& arquivo, const SnapshotConfig& snapshot)
{
    // What the reader would refuse is not written: the next start would
    // find the settings unreadable, and the old file is still good.
    auto recusar = [&arquivo](const QString& motivo) {
        // Thrown before gravarArquivoInteiro is reached, which is what makes the message's promise
        // about the previous file true.
        throw std::runtime_error(QStringLiteral("As configurações não foram gravadas em \"%1\": %2. O arquivo "
                                                "anterior foi mantido.")
                                     .arg(arquivo, motivo)
                                     .toStdString());
    };
    // Formats the figures in the messages in the Brazilian way whatever the system's locale, for
    // example 100.001 for 100001.
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    if (qsizetype(snapshot.linhas.size()) > kMaxLinhas)
        recusar(QStringLiteral("são %1 linhas, e o arquivo de configurações comporta no máximo %2")
                    .arg(local.toString(qlonglong(snapshot.linhas.size())), local.toString(qlonglong(kMaxLinhas))));
    if (snapshot.colunas.size() > kMaxColunas)
        recusar(QStringLiteral("são %1 colunas, e o arquivo de configurações comporta no máximo %2")
                    .arg(snapshot.colunas.size())
                    .arg(kMaxColunas));
    QJsonArray colunas;
    for (const QString& c : snapshot.colunas)
        colunas.append(c);
    QJsonArray linhas;
    for (const QVariantList& l : snapshot.linhas) {
        QJsonArray celulas;
        // A null is written as JSON null and read back as a null cell, so it holds its place in
        // the row.
        for (const QVariant& v : l)
            celulas.append(v.isNull() ? QJsonValue() : QJsonValue(v.toString()));
        linhas.append(celulas);
    }
    QJsonObject raiz;
    raiz.insert(QLatin1String("formato"), kFormato);
    raiz.insert(QLatin1String("colunas"), colunas);
    raiz.insert(QLatin1String("linhas"), linhas);

    // The size is known only once the document is serialized, so this limit is tested after the
    // row and column counts, on the bytes that would go to disk.
    const QByteArray texto = QJsonDocument(raiz).toJson(QJsonDocument::Indented);
    if (texto.size() > kMaxBytes)
        recusar(QStringLiteral("o arquivo teria %1, e o arquivo de configurações comporta no máximo %2")
                    .arg(local.formattedDataSize(texto.size(), 1, QLocale::DataSizeTraditionalFormat),
                         local.formattedDataSize(kMaxBytes, 0, QLocale::DataSizeTraditionalFormat)));
    QString erro;
    if (!gravarArquivoInteiro(arquivo, texto, &erro))
        throw std::runtime_error(
            QStringLiteral("O arquivo \"%1\" não pôde ser gravado: %2").arg(arquivo, erro).toStdString());
}
