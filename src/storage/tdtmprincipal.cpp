#include "storage/tdtmprincipal.h"

#include "base/progresso.h"
#include "base/mensagens.h"
#include "platform/pastas.h"
#include "storage/datasetordenado.h"
#include "storage/historicoregistros.h"
#include "storage/tabelasql.h"
#include "storage/transacao.h"
#include "base/texto.h"

#include <QDate>
#include <QSet>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kConexao = QStringLiteral("kestrum");
TdtmPrincipal* g_dtm = nullptr;

void executar(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        falharSql(q.lastError().text());
}

// The record filter of the numbers: the filter text inside the row's fields
// joined by blanks, lower-cased, the date as the user reads it.
class FiltroNumeros final : public DatasetOrdenado {
public:
    // Holds a pointer to the text, so a later change of it needs no new filter, but
    // reaplicarFiltro must be called for the rows to be judged again. The text must outlive this
    // object.
    FiltroNumeros(const QString* texto, QObject* parent) : DatasetOrdenado(parent), m_texto(texto) {}

protected:
    bool registroPassa(int linha) const override
    {
        const QAbstractItemModel* m = sourceModel();
        static const char* const campos[] = {"numero", "nome", "valido", "data_cadastro", "obs"};
        QString junto;
        for (const char* campo : campos) {
            const int c = colunaCampo(QLatin1String(campo));
            if (c < 0)
                return false;
            const QVariant v = m->data(m->index(linha, c), Qt::EditRole);
            // An empty field still adds its blank. With numero "5511", nome "Ana", no valido, 5
            // March 2024 and no obs, the text searched is "5511 ana  05/03/2024 ", with two blanks
            // after the name.
            if (!junto.isEmpty() || campo != campos[0])
                junto += QLatin1Char(' ');
            junto += v.metaType().id() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                            : v.toString();
        }
        // Only the row's side is lower-cased here, so a filter text with capitals finds nothing.
        // An empty text passes the row.
        return minusculas(junto).contains(*m_texto);
    }

private:
    const QString* m_texto;
};

} // namespace

// The primary key on numero is what makes a repeated insertion fail; numeroAdicionar and
// importarNumeros rely on it instead of looking the number up first.
const char* const TdtmPrincipal::sqlCriarNumeros =
    "CREATE TABLE IF NOT EXISTS tbnumeros(numero VARCHAR PRIMARY KEY,  valido VARCHAR,  nome VARCHAR,  "
    "data_cadastro DATE,  obs VARCHAR )";
const char* const TdtmPrincipal::sqlCriarConfig =
    "CREATE TABLE IF NOT EXISTS tbconfig(id_config INTEGER PRIMARY KEY,  categoria VARCHAR,  nome VARCHAR,  "
    "valor VARCHAR,  tipo VARCHAR,  descricao VARCHAR)";

TdtmPrincipal::TdtmPrincipal(QObject* parent) : QObject(parent)
{
    m_banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConexao);
    m_tbNumeros = new TabelaSql(QStringLiteral("tbnumeros"), m_banco, this);
    m_tbNumeros->setCamposData({QStringLiteral("data_cadastro")});
    m_historicoNumeros =
        std::make_unique<HistoricoRegistros>([this] { return m_banco; }, QStringLiteral("tbnumeros"));
    m_tbNumeros->setHistorico(m_historicoNumeros.get());
    m_dsNumeros = new FiltroNumeros(&gFiltroTexto, this);
    m_dsNumeros->setTabela(m_tbNumeros);
    try {
        abrirBD();
    } catch (...) {
        // No half-built module stays registered or holds the connection name.
        liberar();
        throw;
    }
    tbNumerosAbrir();
    g_dtm = this;
}

// The order matters: the view goes before the table it reads, and both before the connection.
// m_banco is then replaced by an empty handle, since Qt expects no handle or query to be using a
// connection when removeDatabase is called.
void TdtmPrincipal::liberar()
{
    delete m_dsNumeros;
    m_dsNumeros = nullptr;
    delete m_tbNumeros;
    m_tbNumeros = nullptr;
    m_banco.close();
    m_banco = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConexao);
}

TdtmPrincipal::~TdtmPrincipal()
{
    if (g_dtm == this)
        g_dtm = nullptr;
    liberar();
}

QString TdtmPrincipal::caminhoBanco() { return caminhoPrograma(QStringLiteral("kestrum.bd")); }

bool TdtmPrincipal::tabelaDoSistema(const QString& nomeTabela)
{
    return nomeTabela == QLatin1String("tbnumeros") || nomeTabela == QLatin1String("tbconfig");
}

void TdtmPrincipal::abrirBD()
{
    if (!m_banco.isOpen() || m_banco.databaseName() != caminhoBanco()) {
        m_banco.close();
        m_banco.setDatabaseName(caminhoBanco());
        if (!m_banco.open())
            falharSql(m_banco.lastError().text());
    }
    {
        QSqlQuery qryGeral(m_banco);
        executar(qryGeral, QStringLiteral("VACUUM;"));
        executar(qryGeral, QLatin1String(sqlCriarNumeros));
        executar(qryGeral, QLatin1String(sqlCriarConfig));
    }
    // Another file (a backup restored, a reset) holds other rows.
    m_historicoNumeros->limpar();
    m_historicoNumeros->preparar();
    tbNumerosAbrir();
    emit reaberto();
}

void TdtmPrincipal::fecharBD() { m_banco.close(); }

bool TdtmPrincipal::conectado() const { return m_banco.isOpen(); }

QSqlDatabase TdtmPrincipal::fdConnection()
{
    // Reopening runs the whole of abrirBD, so this call may also compact the file and replace the
    // rows held by the datasets.
    if (!m_banco.isOpen())
        abrirBD();
    return m_banco;
}

void TdtmPrincipal::tbNumerosAbrir()
{
    // With the connection closed the read is skipped, which leaves the last rows on screen.
    if (m_banco.isOpen())
        m_tbNumeros->abrir();
}

bool TdtmPrincipal::numeroAdicionar(const QString& numero, const QString& nome)
{
    // Trimming serves this test alone; numero is stored as it was given.
    if (aparar(numero).isEmpty())
        return false;
    try {
        QSqlQuery qryGeral(fdConnection());
        qryGeral.prepare(QStringLiteral(
            "INSERT INTO TBNUMEROS (NUMERO, NOME, DATA_CADASTRO) VALUES (:NUMERO, :NOME, :DATA_CADASTRO)"));
        qryGeral.bindValue(QStringLiteral(":NUMERO"), numero);
        // Qt binds a null QString as SQL NULL, so a name left out is stored as an empty string
        // instead.
        qryGeral.bindValue(QStringLiteral(":NOME"), nome.isNull() ? QString(QLatin1String("")) : nome);
        qryGeral.bindValue(QStringLiteral(":DATA_CADASTRO"), QDate::currentDate().toString(Qt::ISODate));
        return qryGeral.exec();
    } catch (const std::exception&) {
        // A connection that cannot be reopened is one more failed insertion.
        return false;
    }
}

// Keeps the digits 0 to 9 and drops one zero, after the "55" when there is one. "+55 (011)
// 1234-5678" gives "5501112345678", split into "55" and "01112345678", and returns "551112345678".
// Text without digits returns an empty string.
QString TdtmPrincipal::getPhoneFromText(QStringView texto)
{
    QString digitos;
    digitos.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    QStringView resto(digitos);
    QStringView prefixo;
    if (resto.startsWith(u"55")) {
        prefixo = resto.left(2);
        resto = resto.mid(2);
    }
    if (resto.startsWith(u'0'))
        resto = resto.mid(1);
    return prefixo.toString() + resto.toString();
}

int TdtmPrincipal::importarNumeros(const QString& texto)
{
    const QString aparado = aparar(texto);
    // These are views into aparado, which must stay alive and unchanged through the loop. Empty
    // text is not split, because that would give one empty line instead of none.
    QList<QStringView> linhas;
    if (!aparado.isEmpty())
        linhas = QStringView(aparado).split(u'\n');
    const int total = int(linhas.size());
    frmProgress().setProgress(QStringLiteral("Inserindo números..."), total / 10,
                              QStringLiteral("Total: ") + QString::number(total));

    // Closing the progress window and re-reading the grid happen whatever
    // way the loop ends.
    struct Fim {
        TdtmPrincipal* dtm;
        ~Fim()
        {
            frmProgress().fechar();
            dtm->tbNumerosAbrir();
        }
    } fim{this};

    // Obtained after fim is set up, so a failure to reopen the connection also closes the progress
    // window.
    QSqlDatabase banco = fdConnection();
    int inseridos = 0;
    emTransacao(banco, [&] {
        QSqlQuery qryGeral(banco);
        if (!qryGeral.prepare(QStringLiteral("INSERT INTO TBNUMEROS (NUMERO, NOME, DATA_CADASTRO) "
                                             "VALUES (:NUMERO, :NOME, :DATA_CADASTRO)")))
            falharSql(qryGeral.lastError().text());
        // Positions follow the placeholders: 0 is the number, 1 the name, 2 the date. The last two
        // are bound once and stay valid for each exec; the loop rebinds position 0 alone.
        qryGeral.bindValue(1, QString(QLatin1String("")));
        qryGeral.bindValue(2, QDate::currentDate().toString(Qt::ISODate));
        QString digitos;
        for (int i = 0; i < total; ++i) {
            if (i % 10 == 0)
                frmProgress().stepProgress(QString(), QStringLiteral("Processando: ") + QString::number(i));
            digitos = getPhoneFromText(linhas[i]);
            // A line without digits is passed over. A "\r" left by Windows line ends has already
            // gone with the other non-digits.
            if (!digitos.isEmpty()) {
                // A repeated number fails alone; the transaction goes on.
                qryGeral.bindValue(0, digitos);
                if (qryGeral.exec())
                    ++inseridos;
            }
            // Checked after the current line is handled. Leaving by break raises no error, and the
            // count returned covers the rows inserted so far.
            if (frmProgress().cancelou()) {
                msgInfo(QStringLiteral("Processamento interrompido"));
                break;
            }
        }
    });
    return inseridos;
}

bool TdtmPrincipal::gravarValidacao(const QString& numero, const QString& valido, int linhaVisao)
{
    // Taken once, so the file and the row on screen get the same date even around midnight.
    const QDate hoje = QDate::currentDate();
    QSqlQuery q(fdConnection());
    q.prepare(QStringLiteral("update tbnumeros set valido = :valido, data_cadastro = :data where numero = :numero"));
    q.bindValue(QStringLiteral(":valido"), valido);
    q.bindValue(QStringLiteral(":data"), hoje.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":numero"), numero);
    if (!q.exec())
        falharSql(q.lastError().text());
    const bool gravou = q.numRowsAffected() > 0;

    TabelaSql* t = m_tbNumeros;
    const int cNumero = t->fieldIndex(QStringLiteral("numero"));
    const int cValido = t->fieldIndex(QStringLiteral("valido"));
    const int cData = t->fieldIndex(QStringLiteral("data_cadastro"));
    // Without these columns in the model there is no row to patch, but the file has already been
    // updated.
    if (cNumero < 0 || cValido < 0 || cData < 0)
        return gravou;
    auto chave = [&](int r) { return t->data(t->index(r, cNumero), Qt::EditRole).toString(); };
    int linha = m_dsNumeros->linhaOrigem(linhaVisao);
    // linhaVisao is just a hint, because sorting, filtering or deletion may have put another
    // number there. When it still matches, no search is needed; otherwise the table is walked from
    // the top.
    if (linha < 0 || chave(linha) != numero) {
        linha = -1;
        for (int r = 0; r < t->rowCount() && linha < 0; ++r)
            if (chave(r) == numero)
                linha = r;
    }
    // The file may hold a number the model has not read yet, such as one added since the last
    // re-read, so the result still tells what happened in the file.
    if (linha < 0)
        return gravou;
    bool editando = false;
    for (int c = 0; c < t->columnCount() && !editando; ++c)
        editando = t->isDirty(t->index(linha, c));
    t->mostrarGravados(linha, {{cValido, valido}, {cData, hoje.toString(Qt::ISODate)}});
    // Limited to rows already in edit: on an unedited row setData would itself open a pending
    // edit. In an edited row the overlay alone is not enough, as posting the edit could write back
    // the old values.
    if (editando) {
        t->setData(t->index(linha, cValido), valido);
        t->setData(t->index(linha, cData), hoje);
    }
    return gravou;
}

void TdtmPrincipal::zerarStatus()
{
    QSqlQuery qryGeral(fdConnection());
    executar(qryGeral, QStringLiteral("update tbnumeros set valido = ''"));
    tbNumerosAbrir();
}

void TdtmPrincipal::apagarTabela(const QString& nomeTabela)
{
    if (!tabelaDoSistema(nomeTabela))
        throw std::invalid_argument("tabela desconhecida");
    QSqlQuery qryGeral(fdConnection());
    executar(qryGeral, QStringLiteral("delete from ") + nomeTabela);
    if (nomeTabela == QLatin1String("tbnumeros"))
        m_historicoNumeros->limpar();
}

bool TdtmPrincipal::excluirRegistros(DatasetOrdenado* ds, const QList<int>& linhasVisao)
{
    if (!ds || !ds->tabela())
        return false;
    QSqlTableModel* tabela = ds->tabela();
    QList<int> linhas;
    for (int r : linhasVisao)
        linhas.append(ds->linhaOrigem(r));
    linhas.removeAll(-1);
    if (linhas.isEmpty())
        return false;
    // An edit not yet written is written first when its row stays, as moving
    // to the rows to delete would; an edit of a row being deleted goes with it.
    if (tabela->isDirty()) {
        const QSet<int> apagadas(linhas.cbegin(), linhas.cend());
        bool editadaFica = false;
        for (int r = 0; r < tabela->rowCount() && !editadaFica; ++r)
            for (int c = 0; c < tabela->columnCount() && !editadaFica; ++c)
                editadaFica = !apagadas.contains(r) && tabela->isDirty(tabela->index(r, c));
        if (!editadaFica) {
            tabela->revertAll();
        } else if (auto* t = qobject_cast<TabelaSql*>(tabela)) {
            if (!t->gravarPendentes())
                return false; // refused: announced by the table, the row stays in edit
        } else if (!tabela->submitAll()) {
            falharSql(tabela->lastError().text());
        }
    }

    const QSqlRecord chave = tabela->primaryKey();
    const QString campo = chave.isEmpty() ? QString() : chave.fieldName(0);
    if (campo.isEmpty()) {
        std::sort(linhas.begin(), linhas.end(), std::greater<int>());
        for (int r : linhas)
            tabela->removeRow(r);
        tabela->select();
        return true;
    }
    const int coluna = tabela->fieldIndex(campo);
    QStringList chaves;
    chaves.reserve(linhas.size());
    for (int r : linhas)
        chaves.append(tabela->data(tabela->index(r, coluna), Qt::EditRole).toString());

    // All or none: a transaction that cannot start or commit raises its
    // error, and the rows stay.
    QSqlDatabase banco = fdConnection();
    // The numbers deleted are one step: undoing puts them back as they were.
    HistoricoRegistros* historico =
        tabela == m_tbNumeros && m_historicoNumeros->preparado() ? m_historicoNumeros.get() : nullptr;
    std::vector<HistoricoRegistros::Mudanca> apagadas;
    emTransacao(banco, [&] {
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("delete from ") + tabela->tableName() + QStringLiteral(" where ") + campo +
                  QStringLiteral(" = :chave"));
        for (const QString& k : chaves) {
            if (historico) {
                HistoricoRegistros::Mudanca m;
                m.antes = historico->ler(k);
                if (!m.antes.isEmpty())
                    apagadas.push_back(std::move(m));
            }
            q.bindValue(0, k);
            if (!q.exec())
                falharSql(q.lastError().text());
        }
    });
    if (historico)
        historico->registrar(QStringLiteral("Excluir"), std::move(apagadas));
    auto* t = qobject_cast<TabelaSql*>(tabela);
    if (t)
        t->abrir();
    else
        tabela->select();
    return true;
}

void TdtmPrincipal::ordenarConfig(DatasetOrdenado& dataset)
{
    // Each field gets two indexes, for example "nome_index_asc" and "nome_index_des". Names
    // already present are kept, so repeated calls do no harm.
    for (int c = 0; c < dataset.quantidadeCampos(); ++c) {
        const QString campo = dataset.nomeCampo(c);
        if (!dataset.temIndice(campo + QStringLiteral("_index_asc")))
            dataset.adicionarIndice(campo + QStringLiteral("_index_asc"), campo, Qt::AscendingOrder);
        if (!dataset.temIndice(campo + QStringLiteral("_index_des")))
            dataset.adicionarIndice(campo + QStringLiteral("_index_des"), campo, Qt::DescendingOrder);
    }
}

void TdtmPrincipal::ordenarColuna(DatasetOrdenado& dataset, int coluna)
{
    const QString campo = dataset.nomeCampo(coluna);
    if (campo.isEmpty())
        return;
    const QString des = campo + QStringLiteral("_index_des");
    // The first call on a column sorts it descending, the next ascending, then descending again;
    // changing to another column starts at descending. ordenarConfig must have added these names
    // first, since an unknown one falls back to the table's order.
    dataset.setIndexName(dataset.indexName() != des ? des : campo + QStringLiteral("_index_asc"));
}

TdtmPrincipal& dtmPrincipal()
{
    if (!g_dtm)
        throw std::logic_error("módulo de dados não criado");
    return *g_dtm;
}

// Lets code that may run before the module is built or after it is gone test for it without
// catching the exception of dtmPrincipal.
bool dtmPrincipalExiste() { return g_dtm != nullptr; }
