#include "storage/backup.h"

#include "base/mensagens.h"
#include "platform/abrirdocumento.h"
#include "platform/arquivoanonimo.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "storage/dadosconfig.h"
#include "storage/tdtmprincipal.h"
#include "base/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <memory>
#include <stdexcept>

namespace {

// Empty by default, in which case removerBanco deletes the real file. Once set, it decides the
// outcome of both attempts in zerarBanco.
std::function<bool(const QString&)> g_remover;

// A file that is already missing counts as removed. QFile::remove alone would return false for it,
// and zerarBanco would report a failure with nothing left to delete.
bool removerBanco(const QString& caminho)
{
    if (g_remover)
        return g_remover(caminho);
    return !QFileInfo::exists(caminho) || QFile::remove(caminho);
}

void pausar(int ms) { relogio::dormirMs(ms); }

// Compares canonical paths, so a link or a relative spelling of the same file still matches. The
// canonical path of a missing file is empty, and the isEmpty test keeps two missing files from
// counting as the same one.
bool mesmoArquivo(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Whether the file is an SQLite database that abrirBD can use: both tables
// with their columns, or a table missing that CREATE TABLE IF NOT EXISTS adds.
bool bancoUtilizavel(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The header is 15 characters plus a zero byte, hence the explicit length of 16 in the
    // comparison. A shorter file yields fewer bytes and is refused, and so is an empty one, which
    // SQLite itself would open as a new database.
    const QByteArray cabecalho = f.read(16);
    f.close();
    if (cabecalho != QByteArray("SQLite format 3\0", 16))
        return false;

    // A unique connection name: addDatabase replaces an existing connection of the same name, so a
    // fixed one could collide.
    const QString nome = QStringLiteral("verificacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // db and q live in this inner block so that both are gone before removeDatabase below. Qt
        // warns that the connection is still in use if a copy of it survives.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // quick_check returns a single row "ok" for a sound file and rows describing the
            // problems otherwise, so the first row is enough.
            ok = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                 q.value(0).toString() == QLatin1String("ok");
            const struct {
                const char* tabela;
                QStringList colunas;
            } esperadas[] = {
                {"tbnumeros", {"numero", "valido", "nome", "data_cadastro", "obs"}},
                {"tbconfig", {"id_config", "categoria", "nome", "valor", "tipo", "descricao"}},
            };
            for (const auto& e : esperadas) {
                if (!ok)
                    break;
                // An absent table gives an empty record and is accepted, while a present table
                // must have each listed column. For example, a tbnumeros without "obs" is refused,
                // but extra columns do no harm.
                const QSqlRecord r = db.record(QLatin1String(e.tabela));
                if (r.isEmpty())
                    continue; // created by abrirBD
                for (const QString& c : e.colunas)
                    ok = ok && r.contains(c);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

} // namespace

void definirRemocaoBanco(std::function<bool(const QString&)> remover) { g_remover = std::move(remover); }

QString pastaBackup() { return caminhoPrograma(QStringLiteral("backup")); }

void garantirPastaBackup()
{
    if (QFileInfo::exists(pastaBackup()))
        return;
    QDir().mkpath(pastaBackup());
    pausar(200);
}

// Example: 5 March 2024 at 09:07:02 gives "backup  2024-3-5 972.bd", with two spaces after
// "backup".
QString nomeBackup(const QDateTime& momento)
{
    const QDate d = momento.date();
    const QTime t = momento.time();
    return QDir(pastaBackup()).filePath(QStringLiteral("backup  %1-%2-%3 %4%5%6.bd")
                                            .arg(d.year())
                                            .arg(d.month())
                                            .arg(d.day())
                                            .arg(t.hour())
                                            .arg(t.minute())
                                            .arg(t.second()));
}

namespace {

// A copy under a name that does not exist yet, made whole before it gets
// that name: a crash mid-copy leaves no backup and no temporary, and an
// existing file is never replaced.
bool copiarParaNovo(const QString& origem, const QString& destino)
{
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    ArquivoAnonimo saida(destino);
    if (!saida.aberto())
        return false;
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = entrada.read(bloco.data(), bloco.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!saida.escrever(bloco.constData(), n))
            return false;
    }
    return saida.criar(nullptr);
}

} // namespace

void fazerBackup(bool silent)
{
    garantirPastaBackup();
    const QString proposto = nomeBackup(QDateTime::currentDateTime());
    const QString banco = TdtmPrincipal::caminhoBanco();
    if (silent) {
        if (!QFileInfo::exists(proposto))
            copiarParaNovo(banco, proposto);
        return;
    }
    const QString resposta = aparar(obterValor(QStringLiteral("Defina o nome do arquivo de backup"), proposto));
    if (resposta.isEmpty())
        return;
    const QString destino = QDir(pastaBackup()).absoluteFilePath(resposta);
    if (QFileInfo::exists(destino)) {
        msgErro(QStringLiteral("O arquivo informado já existe. Por favor defina outro nome"));
        return;
    }
    if (!copiarParaNovo(banco, destino)) {
        msgErro(QStringLiteral("O backup não pôde ser efetuado"));
        return;
    }
    msgInfo(QStringLiteral("O backup foi efetuado"));
}

bool zerarBanco()
{
    TdtmPrincipal& dtm = dtmPrincipal();
    // The connection is closed before the backup and the deletion, so that neither works on a file
    // this program holds open.
    dtm.fecharBD();
    relogio::processarEventos();
    fazerBackup(true);
    const QString banco = TdtmPrincipal::caminhoBanco();
    if (!removerBanco(banco)) {
        // The pause gives whatever holds the file time to let go before the second and last
        // attempt.
        pausar(2000);
        msgErro(QStringLiteral("Não foi possível apagar o banco. Vou tentar novamente..."));
        if (!removerBanco(banco)) {
            msgErro(QStringLiteral("Os dados não foram zerados. Favor entrar em contato com o suporte ou feche o "
                                   "programa e apague o banco de dados manualmente"));
            return false;
        }
        msgInfo(QStringLiteral("Agora consegui"));
    }
    relogio::processarEventos();
    pausar(200);
    // The file is gone by now, so this opens a new database whose tables are created from scratch.
    dtm.abrirBD();
    return true;
}

bool abrirBaseDeDados(const QString& arquivo)
{
    const QString escolhido = aparar(arquivo);
    if (escolhido.isEmpty())
        return false;
    const QString banco = TdtmPrincipal::caminhoBanco();
    const QString reserva = banco + QStringLiteral(".anterior");
    // Copying the database (or its reserve copy) over itself would delete it first.
    if (mesmoArquivo(escolhido, banco) || mesmoArquivo(escolhido, reserva))
        return false;
    // Checked while the current connection is still open, so a refused file leaves the running
    // database untouched.
    if (!bancoUtilizavel(escolhido)) {
        msgErro(QStringLiteral("O arquivo escolhido não é uma base de dados válida. A base de dados atual foi "
                               "mantida"));
        return false;
    }

    TdtmPrincipal& dtm = dtmPrincipal();
    dtm.fecharBD();
    // QFile::rename does not overwrite, so a reserve left from an earlier run would block the move
    // below.
    QFile::remove(reserva);
    // False either when there was no database or when the rename failed. The next test tells them
    // apart: if the file still exists the swap is given up, otherwise the copy goes ahead with
    // nothing to put back.
    const bool temReserva = QFileInfo::exists(banco) && QFile::rename(banco, reserva);
    if (QFileInfo::exists(banco) && !temReserva) {
        // Neither moved nor removable: keep working on the current file.
        dtm.abrirBD();
        msgErro(QStringLiteral("A base de dados atual não pôde ser substituída"));
        return false;
    }
    pausar(500);
    QString erro;
    if (!QFile::copy(escolhido, banco)) {
        erro = QStringLiteral("O arquivo escolhido não pôde ser copiado");
    } else {
        // The exception is turned into text here so that control reaches the restore steps below.
        // Letting it escape would leave the previous database parked under its reserve name.
        try {
            dtm.abrirBD();
        } catch (const std::exception& e) {
            erro = QString::fromStdString(e.what());
        }
    }
    if (erro.isEmpty()) {
        // The reserve may go only now that the new file has been opened.
        QFile::remove(reserva);
        return true;
    }
    // The order matters: close whatever the failed opening left behind, remove the rejected copy
    // to free the name, and only then rename the reserve back.
    dtm.fecharBD();
    QFile::remove(banco);
    if (temReserva)
        QFile::rename(reserva, banco);
    dtm.abrirBD();
    msgErro(erro + QStringLiteral(". A base de dados anterior foi restaurada"));
    return false;
}

void fazerBackupAgora() { fazerBackup(false); }

void abrirPastaBackups()
{
    // Makes sure there is a folder to show even if no backup was ever made.
    garantirPastaBackup();
    abrirDocumento(pastaBackup());
}

void zerarDadosDoBanco(DadosConfig* emUso)
{
    if (msgPergunta(QStringLiteral(
            "Isso vai apagar todos os dados da tabela principal de contatos e também da lista de números "
            "validados. Se você não tiver feito um backup, esses dados não poderão ser recuperados "
            "posteriormente. Deseja continuar?")) != 6)
        return;
    zerarBanco();
    // The click points and page texts come back from the snapshot.
    if (emUso) {
        emUso->loadConfig(true);
    } else {
        DadosConfig temporario(dtmPrincipal());
        temporario.loadConfig(true);
    }
}
