/*
 * Exercises the storage layer against a real SQLite file in a temporary folder: the numbers table,
 * the settings table with its snapshot file, and the backup, open and wipe operations on the
 * database. Each test starts between iniciar() and encerrar() with its own m_dtm, acts through the
 * program's functions or datasets, and then usually checks twice: what the file holds, read by
 * path with consultar(), numeros() or configs(), and what the dataset shows. Dialogs and progress
 * go to the fakes m_msg and m_prog, so an answer has to be queued with responder() before the call
 * that asks for it. An empty m_msg->exibidas is how a test proves that an operation stayed quiet.
 */
#include "ambientebanco.h"

#include "base/abortosilencioso.h"
#include "platform/pastas.h"
#include "platform/relogio.h"
#include "storage/backup.h"
#include "storage/configuracao.h"
#include "storage/dadosconfig.h"
#include "storage/datasetordenado.h"
#include "storage/tabelasql.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"

#include <QDesktopServices>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Takes the place of the desktop's file manager.
class AbridorFalso : public QObject {
    Q_OBJECT
public:
    // Keeps the URLs in order of arrival. The test compares the whole list, so opening the folder
    // twice fails just as not opening it does.
    QList<QUrl> abertos;
public slots:
    // QDesktopServices finds this handler by its name as text, so it must stay a slot taking one
    // QUrl, and a rename has to reach the string in setUrlHandler() too.
    void abrir(const QUrl& url) { abertos.append(url); }
};

// One string per row with the columns joined by '|', such as "whatsapp|x|1". It queries the table
// by file path and not through DadosConfig, so a filter on the dataset hides nothing here, and the
// order by id_config gives the rows in the order they were inserted.
QStringList configs()
{
    return consultar(TdtmPrincipal::caminhoBanco(),
                     QStringLiteral("select categoria, nome, valor from tbconfig order by id_config"));
}

// Writes a snapshot file from short rows of categoria, nome and valor. {"whatsapp", "menu grupos",
// "5;6"} as first row is stored as id "100", those three values, and two null strings for tipo and
// descricao.
void gravarSnapshot(const QList<QStringList>& linhas)
{
    SnapshotConfig s;
    s.colunas = QStringList{"id_config", "categoria", "nome", "valor", "tipo", "descricao"};
    // Ids start at 100, far from what a small table gets from the database, so
    // loadConfigSubstituiTabela() can tell whether the file's ids were copied.
    int id = 100;
    for (const QStringList& l : linhas) {
        QVariantList v{QString::number(id++)};
        for (const QString& c : l)
            v.append(c);
        // One id and three values make four of the six columns, so two are added. A longer row
        // would not be cut.
        while (v.size() < s.colunas.size())
            v.append(QString());
        s.linhas.push_back(v);
    }
    gravarSnapshotConfig(caminhoSnapshotConfig(), s);
}

// Inserts behind the back of any open DadosConfig, which shows the row only after a re-read. The
// QVERIFY returns from this helper alone: the calling test goes on, already marked as failed.
void inserirConfig(const QString& categoria, const QString& nome, const QString& valor)
{
    QSqlQuery q(dtmPrincipal().fdConnection());
    q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor) values (?, ?, ?)"));
    q.addBindValue(categoria);
    q.addBindValue(nome);
    q.addBindValue(valor);
    QVERIFY(q.exec());
}

} // namespace

// QObject has to be the first base, as moc requires. QtTest runs the private slots in the order
// declared here, pairs each test with the slot of the same name ending in _data, and calls init()
// and cleanup() around every data row, so rows cannot lean on each other.
class TstStorage : public QObject, private AmbienteBanco {
    Q_OBJECT
private slots:
    void initTestCase() { relogio::definirEscala(0); }
    void init();
    void cleanup();

    void primeiraPartidaCriaAsTabelas();
    void segundaPartidaMantemLinhasECompacta();
    void bancoIlegivelNaPartida();
    void numeroAdicionar_data();
    void numeroAdicionar();
    void numeroRepetidoNaoEntra();
    void numeroSemBancoDevolveFalso();
    void getPhoneFromText_data();
    void getPhoneFromText();
    void apagarTabelaSoAceitaAsDoSistema();
    void importacaoPassoACasoEPulaRepetidos();
    void importacaoParaNoCancelamento();
    void ordenarColunaAlterna();
    void filtroDeRegistros();
    void zerarStatusEsvaziaValidos();
    void excluirSemTransacaoNaoApaga();
    void edicaoGravadaAoConfirmarLinha();
    void resultadoDeValidacaoNaLinha();

    void getConfigIgnoraCaixaEPegaPrimeira();
    void getConfigAusenteAbortaChamador();
    void getConfigFalhaDoBancoNaoEhAusencia();
    void loadConfigSubstituiTabela();
    void reabrirBancoReleConfiguracoes();
    void loadConfigSemSnapshotOuComLinhas();
    void loadConfigIlegivelNaoApaga();
    void snapshotDeFormaAbsurdaRecusado_data();
    void snapshotDeFormaAbsurdaRecusado();
    void snapshotComLinhaCurta();
    void snapshotQueNaoSeLeriaNaoEGravado_data();
    void snapshotQueNaoSeLeriaNaoEGravado();
    void saveConfigGravaTudoMesmoFiltrado();
    void configPadraoTemTodasAsChaves();

    void nomeBackup_data();
    void nomeBackup();
    void backupInterativo();
    void abrirBaseComBackup();
    void abrirBaseRecusaArquivoQueNaoEhBanco_data();
    void abrirBaseRecusaArquivoQueNaoEhBanco();
    void abrirBaseRecusaOProprioBanco();
    void abrirBaseQueFalhaDevolveAAtual();
    void zerarComSimENao();
    void zerarComFalhaReabreConexao();
    void abrirPastaBackupsCriaEAbre();

};

// The tests count on an empty database here: numeroAdicionar(), for one, expects the table to hold
// its own row and nothing else.
void TstStorage::init() { iniciar(); }

// Runs after a failed test as well, which is what makes it the right place to undo global
// replacements.
void TstStorage::cleanup()
{
    // zerarComFalhaReabreConexao() installs lambdas that capture a local variable by reference.
    // They must be gone before another test wipes a database, even when a failed check left that
    // test early.
    definirRemocaoBanco(nullptr);
    encerrar();
}

void TstStorage::primeiraPartidaCriaAsTabelas()
{
    QVERIFY(QFile::exists(QDir(m_pasta->path()).filePath("kestrum.bd")));
    // SQLite keeps the statement's text without its IF NOT EXISTS clause.
    auto esperado = [](const char* sql) { return QString::fromLatin1(sql).replace("IF NOT EXISTS ", ""); };
    // The list is compared whole and sorted by name, tbconfig before tbnumeros. A further table
    // fails the test, and so would AUTOINCREMENT, because SQLite then adds its own
    // sqlite_sequence.
    const QStringList schema = consultar(TdtmPrincipal::caminhoBanco(),
                                         "select sql from sqlite_master where type = 'table' order by name");
    QCOMPARE(schema, (QStringList{esperado(TdtmPrincipal::sqlCriarConfig), esperado(TdtmPrincipal::sqlCriarNumeros)}));
    QCOMPARE(m_dtm->tbNumeros()->rowCount(), 0);
}

void TstStorage::segundaPartidaMantemLinhasECompacta()
{
    // The one row that has to survive both the delete below and the second start.
    QVERIFY(m_dtm->numeroAdicionar("5511987654321"));
    // A single transaction for the 2000 insertions; without it each one would be committed to disk
    // by itself.
    m_dtm->fdConnection().transaction();
    for (int i = 0; i < 2000; ++i)
        m_dtm->numeroAdicionar(QString::number(1000000 + i), QString(200, QLatin1Char('x')));
    m_dtm->fdConnection().commit();
    // Deleting only marks pages as free inside the file. The roughly 400 KB of names still take up
    // room until a VACUUM rewrites it.
    QSqlQuery(m_dtm->fdConnection()).exec("delete from tbnumeros where numero <> '5511987654321'");
    // The old object has to go first. Assigning a fresh make_unique directly would construct the
    // second TdtmPrincipal while the first was still alive with the file open.
    m_dtm.reset();
    const qint64 antes = QFileInfo(TdtmPrincipal::caminhoBanco()).size();
    m_dtm = std::make_unique<TdtmPrincipal>();
    QCOMPARE(numeros(), QStringList{"5511987654321"});
    QCOMPARE(m_dtm->tbNumeros()->rowCount(), 1);
    // One short row is left out of 2001, so a quarter of the old size is a loose bound that holds
    // whatever the page size overhead, yet fails if the free pages were kept.
    QVERIFY2(QFileInfo(TdtmPrincipal::caminhoBanco()).size() < antes / 4, "VACUUM did not compact the file");
}

void TstStorage::bancoIlegivelNaPartida()
{
    m_dtm.reset();
    QFile f(TdtmPrincipal::caminhoBanco());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 4096 bytes without the SQLite header, so the engine rejects the file as soon as it reads it.
    f.write(QByteArray(4096, 'z'));
    f.close();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, TdtmPrincipal());
    // A constructor that throws must not leave itself registered as the program's instance;
    // otherwise the second attempt below would meet a dead object.
    QVERIFY(!dtmPrincipalExiste());
    QVERIFY(QFile::remove(TdtmPrincipal::caminhoBanco()));
    m_dtm = std::make_unique<TdtmPrincipal>();
    QVERIFY(dtmPrincipalExiste());
    QVERIFY(m_dtm->numeroAdicionar("1"));
}

// A number made of blanks only is refused, but blanks around digits are no reason to refuse or
// trim: " 11 9999 " is stored exactly as given.
void TstStorage::numeroAdicionar_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("inserido");
    QTest::addColumn<QStringList>("tabela");
    QTest::newRow("brancos") << "   " << false << QStringList{};
    QTest::newRow("vazio") << "" << false << QStringList{};
    QTest::newRow("com brancos guardados") << " 11 9999 " << true << QStringList{" 11 9999 "};
    QTest::newRow("simples") << "5511987654321" << true << QStringList{"5511987654321"};
}

void TstStorage::numeroAdicionar()
{
    QFETCH(QString, numero);
    QFETCH(bool, inserido);
    QFETCH(QStringList, tabela);
    QCOMPARE(m_dtm->numeroAdicionar(numero), inserido);
    QCOMPARE(numeros(), tabela);
    if (inserido) {
        m_dtm->tbNumerosAbrir();
        TabelaSql* t = m_dtm->tbNumeros();
        QCOMPARE(t->data(t->index(0, t->fieldIndex("data_cadastro"))).toDate(), QDate::currentDate());
        QCOMPARE(t->data(t->index(0, t->fieldIndex("nome"))).toString(), QString());
        // toString() gives an empty text for NULL as well, so the line above cannot tell them
        // apart. The omitted name must be stored as an empty string.
        QVERIFY(!t->data(t->index(0, t->fieldIndex("nome"))).isNull());
    }
}

// The number is the key. The second insertion returns false, leaves "Ana" in place instead of
// updating it, and shows no message, which lets an import skip repeats quietly.
void TstStorage::numeroRepetidoNaoEntra()
{
    QVERIFY(m_dtm->numeroAdicionar("123", "Ana"));
    QVERIFY(!m_dtm->numeroAdicionar("123", "Outra"));
    QCOMPARE(consultar(TdtmPrincipal::caminhoBanco(), "select numero, nome from tbnumeros"), QStringList{"123|Ana"});
    QVERIFY(m_msg->exibidas.isEmpty());
}

void TstStorage::numeroSemBancoDevolveFalso()
{
    // A connection left closed whose file no longer opens: the insertion
    // fails like any other, quietly.
    m_dtm->fecharBD();
    QFile f(TdtmPrincipal::caminhoBanco());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'z'));
    f.close();
    // Starts as true so that only a false actually returned by the call can satisfy the check
    // after the try block.
    bool inserido = true;
    try {
        inserido = m_dtm->numeroAdicionar("5511987654321");
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    QVERIFY(!inserido);
    QVERIFY(m_msg->exibidas.isEmpty());
}

// Expected results, traced: "+55 (011) 98765-4321" has the digits 5501198765 4321 and loses the
// zero after 55. "(011) 4444-5555" loses its leading zero. "0055 11" loses just one of its two,
// giving "05511". In "55 0 11 2222" the zero after 55 goes although the rest is short.
void TstStorage::getPhoneFromText_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("numero");
    QTest::newRow("internacional") << "+55 (011) 98765-4321" << "5511987654321";
    QTest::newRow("tronco") << "(011) 4444-5555" << "1144445555";
    QTest::newRow("sem dígitos") << "telefone: ---" << "";
    QTest::newRow("só 55") << "55" << "55";
    QTest::newRow("um zero só") << "0055 11" << "05511";
    QTest::newRow("55 e zero") << "55 0 11 2222" << "55112222";
}

void TstStorage::getPhoneFromText()
{
    QFETCH(QString, texto);
    QFETCH(QString, numero);
    QCOMPARE(TdtmPrincipal::getPhoneFromText(texto), numero);
}

void TstStorage::apagarTabelaSoAceitaAsDoSistema()
{
    m_dtm->numeroAdicionar("1");
    inserirConfig("whatsapp", "x", "1,1");
    // A table name cannot be bound as a parameter, so the call must compare it with the known
    // names. This one carries a second statement, and the count of numbers below shows that it did
    // not run.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_dtm->apagarTabela("tbconfig; delete from tbnumeros"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, m_dtm->apagarTabela("sqlite_master"));
    QCOMPARE(numeros().size(), 1);
    // A permitted name clears that table alone; the row in tbnumeros has to stay.
    m_dtm->apagarTabela("tbconfig");
    QCOMPARE(configs(), QStringList{});
    QCOMPARE(numeros().size(), 1);
}

void TstStorage::importacaoPassoACasoEPulaRepetidos()
{
    m_dtm->numeroAdicionar("5511900000000");
    QStringList linhas;
    // Gives "+55 (11) 91000-0000" up to "+55 (11) 91021-0000": 22 different numbers, the first
    // stored as 5511910000000.
    for (int i = 0; i < 22; ++i)
        linhas.append(QStringLiteral("+55 (11) 9%1-0000").arg(1000 + i));
    linhas.append("5511900000000");    // already stored
    linhas.append("sem número");       // no digits
    linhas.append("+55 (11) 91000-0000"); // repeats the first line
    // The blank lines at both ends do not count, as the caption "Total: 25" shows. Of the 25, one
    // is already stored, one has no digits and one repeats an earlier line, which leaves the 22
    // returned.
    QCOMPARE(m_dtm->importarNumeros("\r\n" + linhas.join("\r\n") + "\r\n\r\n"), 22);
    QCOMPARE(m_prog->inicios.size(), 1);
    QCOMPARE(m_prog->inicios[0].operacao, QString("Inserindo números..."));
    QCOMPARE(m_prog->inicios[0].valorMax, 2);
    QCOMPARE(m_prog->inicios[0].legendas[0], QString("Total: 25"));
    QCOMPARE(m_prog->passos, 3);
    QCOMPARE(m_prog->legendas[1], QString("Processando: 20"));
    QVERIFY(!m_prog->aberto);
    // The 22 imported numbers plus the one stored before the import.
    QCOMPARE(numeros().size(), 23);
    QVERIFY(numeros().contains("5511910000000"));
    QCOMPARE(m_dtm->tbNumeros()->rowCount(), 23);
    QVERIFY(m_msg->exibidas.isEmpty());
}

void TstStorage::importacaoParaNoCancelamento()
{
    m_prog->cancelarNoPasso = 2;
    QStringList linhas;
    for (int i = 0; i < 40; ++i)
        linhas.append(QString::number(1000 + i));
    m_dtm->importarNumeros(linhas.join('\n'));
    // The cancel raised at line 10's step stops right after that line.
    QCOMPARE(numeros().size(), 11);
    QCOMPARE(m_msg->textos(1), QStringList{"Processamento interrompido"});
    QVERIFY(!m_prog->aberto);
    // The dataset is re-read after a cancelled import too, so the grid agrees with what was stored
    // before the stop.
    QCOMPARE(m_dtm->tbNumeros()->rowCount(), 11);
}

void TstStorage::ordenarColunaAlterna()
{
    for (const char* n : {"200", "100", "300"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    DatasetOrdenado& ds = *m_dtm->dsNumeros();
    TdtmPrincipal::ordenarConfig(ds);
    TdtmPrincipal::ordenarConfig(ds); // runs on every showing; adds nothing twice
    // Index names come in pairs such as numero_index_asc and numero_index_des. The count must
    // still be ten after the second call.
    QCOMPARE(ds.nomesIndices().size(), 10);
    const int coluna = ds.colunaCampo("numero");
    // Reads the rows through the dataset, in the order a grid would show them, and not from the
    // table.
    auto ordem = [&] {
        QStringList s;
        for (int r = 0; r < ds.rowCount(); ++r)
            s.append(ds.index(r, coluna).data().toString());
        return s;
    };
    // With no column chosen yet, the rows keep the order of insertion.
    QCOMPARE(ordem(), (QStringList{"200", "100", "300"}));
    // The first choice of a column sorts it descending; choosing it again alternates between
    // ascending and descending.
    TdtmPrincipal::ordenarColuna(ds, coluna);
    QCOMPARE(ds.indexName(), QString("numero_index_des"));
    QCOMPARE(ordem(), (QStringList{"300", "200", "100"}));
    TdtmPrincipal::ordenarColuna(ds, coluna);
    QCOMPARE(ds.indexName(), QString("numero_index_asc"));
    QCOMPARE(ordem(), (QStringList{"100", "200", "300"}));
    TdtmPrincipal::ordenarColuna(ds, coluna);
    QCOMPARE(ordem(), (QStringList{"300", "200", "100"}));
    // The order survives a re-read, and another title starts descending.
    m_dtm->numeroAdicionar("250");
    // 250 must land between 300 and 200, which shows that the re-read keeps the chosen index
    // instead of falling back to insertion order.
    m_dtm->tbNumerosAbrir();
    QCOMPARE(ordem(), (QStringList{"300", "250", "200", "100"}));
    TdtmPrincipal::ordenarColuna(ds, ds.colunaCampo("obs"));
    QCOMPARE(ds.indexName(), QString("obs_index_des"));
}

void TstStorage::filtroDeRegistros()
{
    m_dtm->numeroAdicionar("5511", "Ana Souza");
    m_dtm->numeroAdicionar("5522", "Bruno");
    m_dtm->numeroAdicionar("5533", "ANALU");
    m_dtm->tbNumerosAbrir();
    DatasetOrdenado& ds = *m_dtm->dsNumeros();
    m_dtm->gFiltroTexto = "ana";
    QCOMPARE(ds.rowCount(), 3); // the text alone does nothing until the filter is on
    // "ana" matches "Ana Souza" and "ANALU", since case is ignored, and leaves "Bruno" out.
    ds.setFiltrado(true);
    QCOMPARE(ds.rowCount(), 2);
    // Dates are searched as the user reads them.
    m_dtm->gFiltroTexto = QDate::currentDate().toString("dd/MM/yyyy");
    ds.reaplicarFiltro();
    QCOMPARE(ds.rowCount(), 3);
    // The quote and the SQL words are searched for as plain text. If they reached a query as code,
    // all three rows would show instead of none.
    m_dtm->gFiltroTexto = "' or 1=1 --";
    ds.reaplicarFiltro();
    QCOMPARE(ds.rowCount(), 0);
    // Turning the filter off brings every row back although gFiltroTexto still holds the last
    // text.
    ds.setFiltrado(false);
    QCOMPARE(ds.rowCount(), 3);
}

void TstStorage::zerarStatusEsvaziaValidos()
{
    m_dtm->numeroAdicionar("1");
    m_dtm->numeroAdicionar("2");
    // Plain SQL that the dataset knows nothing of, so the last check passes only if the dataset
    // agrees with the table after zerarStatus().
    QSqlQuery(m_dtm->fdConnection()).exec("update tbnumeros set valido = 'sim'");
    m_dtm->zerarStatus();
    QCOMPARE(consultar(TdtmPrincipal::caminhoBanco(), "select valido from tbnumeros"), (QStringList{"", ""}));
    TabelaSql* t = m_dtm->tbNumeros();
    QCOMPARE(t->data(t->index(0, t->fieldIndex("valido"))).toString(), QString());
}

// A deletion whose transaction cannot start raises the database's error and
// deletes nothing; it never reports success for rows still stored.
void TstStorage::excluirSemTransacaoNaoApaga()
{
    for (const char* n : {"1", "2"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    // A QSqlDatabase copy is a handle to the same connection, so the transaction opened through it
    // is the one that gets in the way of excluirRegistros().
    QSqlDatabase banco = m_dtm->fdConnection();
    QVERIFY(banco.transaction()); // a second one on this connection is refused
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_dtm->excluirRegistros(m_dtm->dsNumeros(), {0, 1}));
    // The rollback has to succeed: the refused deletion must not have ended a transaction that it
    // did not start.
    QVERIFY(banco.rollback());
    QCOMPARE(numeros(), (QStringList{"1", "2"}));
}

void TstStorage::edicaoGravadaAoConfirmarLinha()
{
    m_dtm->numeroAdicionar("1");
    m_dtm->numeroAdicionar("2");
    m_dtm->tbNumerosAbrir();
    TabelaSql* t = m_dtm->tbNumeros();
    QSignalSpy falhas(t, &TabelaSql::falhaGravacao);
    QVERIFY(t->setData(t->index(0, t->fieldIndex("obs")), "ligar depois"));
    QVERIFY(t->editando());
    QVERIFY(t->submit()); // the grid confirms a row when it leaves it
    QCOMPARE(consultar(TdtmPrincipal::caminhoBanco(), "select obs from tbnumeros where numero = '1'"),
             QStringList{"ligar depois"});
    // A repeated key is refused and the row stays in edit.
    QVERIFY(t->setData(t->index(1, t->fieldIndex("numero")), "1"));
    QVERIFY(!t->submit());
    // One signal in all, so the earlier submit() that worked reported no failure.
    QCOMPARE(falhas.size(), 1);
    QVERIFY(falhas[0][0].toString().contains("UNIQUE constraint", Qt::CaseInsensitive));
    // The refused row stays in edit so that the user's text is still there to correct.
    QVERIFY(t->editando());
}

void TstStorage::resultadoDeValidacaoNaLinha()
{
    for (const char* n : {"1", "2", "3"})
        m_dtm->numeroAdicionar(n);
    m_dtm->tbNumerosAbrir();
    TabelaSql* t = m_dtm->tbNumeros();
    const int valido = t->fieldIndex("valido");
    const int obs = t->fieldIndex("obs");
    auto celula = [&](int linha, int coluna) { return t->data(t->index(linha, coluna)).toString(); };
    // Where the row was last seen, and after it moved (the hint is stale).
    QVERIFY(m_dtm->gravarValidacao("2", "sim", 1));
    QVERIFY(m_dtm->gravarValidacao("3", "não", 0));
    // An unknown number returns false, although the hint points at a row that exists.
    QVERIFY(!m_dtm->gravarValidacao("9", "sim", 0));
    QCOMPARE(celula(1, valido), QString("sim"));
    QCOMPARE(celula(2, valido), QString("não"));
    QCOMPARE(t->data(t->index(1, t->fieldIndex("data_cadastro"))).toDate(), QDate::currentDate());
    // Writing a result must not leave the row in edit, or the next move in the grid would submit a
    // change the user never made.
    QVERIFY(!t->editando());
    // A row inserted above moves the shown result with its record.
    QVERIFY(t->inserirLinha(0));
    QCOMPARE(celula(2, valido), QString("sim"));
    QCOMPARE(celula(3, valido), QString("não"));
    // Dropping the unsaved new row moves the records back up, and the results have to move with
    // them.
    t->revertAll();
    QCOMPARE(celula(1, valido), QString("sim"));
    // A row the user is editing gets the result into the edit, which keeps
    // the user's text.
    QVERIFY(t->setData(t->index(0, obs), "ligar"));
    QVERIFY(m_dtm->gravarValidacao("1", "não", 0));
    QCOMPARE(celula(0, valido), QString("não"));
    QVERIFY(t->submit());
    m_dtm->tbNumerosAbrir();
    // Joined in one string, number, result and note show that a single row took both the
    // validation and the user's text.
    QCOMPARE(consultar(TdtmPrincipal::caminhoBanco(), "select numero || valido || obs from tbnumeros where numero = '1'"),
             QStringList{"1nãoligar"});
    // After the re-read these values come from the table, so the earlier results were stored and
    // not merely shown.
    QCOMPARE(celula(1, valido), QString("sim"));
    QCOMPARE(celula(2, valido), QString("não"));
}

void TstStorage::getConfigIgnoraCaixaEPegaPrimeira()
{
    // Differs from the lookup in case and comes first, so "10,20" must win over the exact match
    // inserted after it.
    inserirConfig("WHATSAPP", "Campo de pesquisa", "10,20");
    inserirConfig("whatsapp", "campo de pesquisa", "99,99");
    // A setting with an empty value exists: getConfig() returns the empty text without a message
    // and without aborting.
    inserirConfig("whatsapp", "texto campo mensagem", "");
    QCOMPARE(getConfig("whatsapp", "campo de pesquisa"), QString("10,20"));
    QCOMPARE(getConfig("whatsapp", "texto campo mensagem"), QString(""));
    QVERIFY(m_msg->exibidas.isEmpty());
}

void TstStorage::getConfigAusenteAbortaChamador()
{
    // The right name under another category must not count as a match.
    inserirConfig("outra", "menu grupos", "1,1");
    bool continuou = false;
    auto operacao = [&] {
        getConfig("whatsapp", "menu grupos");
        // Reached only if getConfig() returns. Callers use the value without checking it, so the
        // exception has to stop them.
        continuou = true;
    };
    QVERIFY_THROWS_EXCEPTION(AbortoSilencioso, operacao());
    QVERIFY(!continuou);
    QCOMPARE(m_msg->textos(2), QStringList{"A configuração \"menu grupos\" não foi encontrada. Para evitar "
                                           "inconsistências, a operação será cancelada"});
}

void TstStorage::getConfigFalhaDoBancoNaoEhAusencia()
{
    // A query that cannot run is no missing setting: its own error goes on
    // to the process-wide handler instead of "não foi encontrada".
    QSqlQuery q(dtmPrincipal().fdConnection());
    QVERIFY(q.exec("drop table tbconfig"));
    QString erro;
    try {
        getConfig("whatsapp", "menu grupos");
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    // erro stays empty when nothing is thrown, so this check also catches a call that returns
    // normally.
    QVERIFY2(erro.contains("tbconfig"), qPrintable(erro));
    QVERIFY(m_msg->exibidas.isEmpty());
}

void TstStorage::loadConfigSubstituiTabela()
{
    inserirConfig("antiga", "x", "1");
    inserirConfig("antiga", "y", "2");
    gravarSnapshot({{"whatsapp", "campo de pesquisa", "200,40"}, {"whatsapp", "menu grupos", "5;6"}});
    DadosConfig config(*m_dtm);
    config.loadConfig(false); // closed dataset counts as showing nothing
    // The snapshot replaces the table instead of being merged into it: neither row of "antiga" is
    // left.
    QCOMPARE(configs(), (QStringList{"whatsapp|campo de pesquisa|200,40", "whatsapp|menu grupos|5;6"}));
    const QStringList ids = consultar(TdtmPrincipal::caminhoBanco(), "select id_config from tbconfig");
    QVERIFY(!ids.contains("100")); // new ids from the database, not the file's
    QVERIFY(config.aberto());
    QCOMPARE(config.linhasVisiveis(), 2);
    QCOMPARE(getConfig("whatsapp", "menu grupos"), QString("5;6"));
}

// Reopening the database re-reads the settings dataset; when that fails the
// error is told as any other, and the database itself stays open.
void TstStorage::reabrirBancoReleConfiguracoes()
{
    inserirConfig("whatsapp", "x", "1");
    DadosConfig config(*m_dtm);
    config.abrir();
    // Inserted while the dataset is open with one row. The count of two below can only come from
    // the re-read done on reopening.
    inserirConfig("whatsapp", "y", "2");
    m_dtm->fecharBD();
    m_dtm->abrirBD();
    QVERIFY(config.aberto());
    QCOMPARE(config.linhasVisiveis(), 2);
    QVERIFY(m_msg->exibidas.isEmpty());

    // A tbconfig that is a view over a table gone: the database opens, the
    // settings cannot be read.
    QSqlQuery q(m_dtm->fdConnection());
    // SQLite looks up a view's table only when the view is read. Dropping sumida therefore works,
    // and the error first appears when the settings are selected.
    for (const char* sql : {"drop table tbconfig", "create table sumida(a)",
                            "create view tbconfig as select a from sumida", "drop table sumida"})
        QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
    m_dtm->fecharBD();
    m_dtm->abrirBD();
    QVERIFY(m_dtm->conectado());
    // The two states part here: the connection is open, while the settings dataset stays closed
    // and its error is shown once.
    QVERIFY(!config.aberto());
    QCOMPARE(m_msg->textos(2).size(), 1);
    QVERIFY2(m_msg->textos(2)[0].contains(QStringLiteral("sumida")), qPrintable(m_msg->textos(2)[0]));
}

// The argument of loadConfig() decides whether existing rows protect themselves. With false, the
// snapshot is imported only if the dataset shows no row; with true it replaces whatever is there.
// In both cases a missing file changes nothing.
void TstStorage::loadConfigSemSnapshotOuComLinhas()
{
    inserirConfig("minha", "x", "1");
    DadosConfig config(*m_dtm);
    config.loadConfig(true); // no snapshot: nothing happens
    QCOMPARE(configs(), QStringList{"minha|x|1"});
    gravarSnapshot({{"whatsapp", "barra do contato", "600,30"}});
    config.abrirConfig(); // open and showing a row: no import
    QCOMPARE(configs(), QStringList{"minha|x|1"});
    // A filter hiding every row lets the snapshot in.
    config.filtrarConfigs(DadosConfig::kTodasCategorias, "nada disso");
    QCOMPARE(config.linhasVisiveis(), 0);
    config.loadConfig(false);
    QCOMPARE(configs(), QStringList{"whatsapp|barra do contato|600,30"});
    // With the filter gone the dataset shows rows again, which is the state in which only
    // loadConfig(true) still imports.
    config.desfazerFiltros();
    inserirConfig("minha", "y", "2");
    config.loadConfig(true); // "Restaurar padrão"
    QCOMPARE(configs(), QStringList{"whatsapp|barra do contato|600,30"});
}

// The file has to be read and parsed before the table is cleared. In the opposite order a damaged
// snapshot would cost the user the current settings.
void TstStorage::loadConfigIlegivelNaoApaga()
{
    inserirConfig("minha", "x", "1");
    QFile f(caminhoSnapshotConfig());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ isto não é json");
    f.close();
    DadosConfig config(*m_dtm);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, config.loadConfig(true));
    QCOMPARE(configs(), QStringList{"minha|x|1"});
    QVERIFY(config.aberto());
}

void TstStorage::snapshotDeFormaAbsurdaRecusado_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    // 10 KB that asked for four million cells: every row padded to every column.
    const QByteArray colunas = "\"\"," + QByteArray("\"\",").repeated(1998) + "\"\"";
    // 1 + 1998 + 1 makes 2000 column names, and 1999 + 1 makes 2000 empty rows: 2000 × 2000 is
    // four million cells once padded.
    QTest::newRow("colunas_demais") << "{\"formato\":\"quorvin-config\",\"colunas\":[" + colunas
                                        + "],\"linhas\":[" + QByteArray("[],").repeated(1999) + "[]]}";
    // The blanks alone come to 16 MiB and the JSON after them is well formed, so the size is the
    // only thing to object to.
    QTest::newRow("grande_demais") << QByteArray(16 << 20, ' ')
                                          + "{\"formato\":\"quorvin-config\",\"colunas\":[],\"linhas\":[]}";
}

void TstStorage::snapshotDeFormaAbsurdaRecusado()
{
    QFETCH(QByteArray, conteudo);
    QFile f(caminhoSnapshotConfig());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    // Only the fixed start of the message is compared, because the reason after it differs between
    // the two rows. Had nothing been thrown, erro would be empty and fail the check.
    QString erro;
    try {
        lerSnapshotConfig(caminhoSnapshotConfig());
    } catch (const std::runtime_error& e) {
        erro = QString::fromStdString(e.what());
    }
    QVERIFY2(erro.startsWith(QStringLiteral("O arquivo de configurações \"%1\" não pôde ser lido: ")
                                 .arg(caminhoSnapshotConfig())),
             qPrintable(erro));
}

void TstStorage::snapshotQueNaoSeLeriaNaoEGravado_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("tamanhoValor");
    QTest::addColumn<QString>("motivo"); // empty: written and read back
    // Exactly 100000 short rows must pass, and one more must not; this pair pins the limit on
    // rows.
    QTest::newRow("linhas no limite") << 100000 << 10 << QString();
    QTest::newRow("uma linha a mais") << 100001 << 10 << QStringLiteral("são 100.001 linhas");
    // 1000 values of 17000 characters are 17,000,000 bytes, some 16.2 MiB, hence the "16," in the
    // message. The row count is far below its own limit.
    QTest::newRow("mais de 16 MiB") << 1000 << 17000 << QStringLiteral("o arquivo teria 16,");
}

// The writer had no cap while the reader refuses what is over its limits:
// a big table was written and then refused at the next start.
void TstStorage::snapshotQueNaoSeLeriaNaoEGravado()
{
    QFETCH(int, linhas);
    QFETCH(int, tamanhoValor);
    QFETCH(QString, motivo);
    // A good snapshot is in place first, so that a refused write has something to damage.
    gravarSnapshot({{"whatsapp", "campo de pesquisa", "200,40"}});
    QFile f(caminhoSnapshotConfig());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    SnapshotConfig s;
    s.colunas = DadosConfig::campos();
    const QString valor(tamanhoValor, QLatin1Char('v'));
    for (int i = 0; i < linhas; ++i)
        s.linhas.push_back(QVariantList{"whatsapp", QString::number(i), valor});
    QString erro;
    try {
        gravarSnapshotConfig(caminhoSnapshotConfig(), s);
    } catch (const std::runtime_error& e) {
        erro = QString::fromStdString(e.what());
    }
    if (motivo.isEmpty()) {
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        // Reading back at the limit shows that writer and reader agree on it: what is written can
        // be loaded at the next start.
        QCOMPARE(int(lerSnapshotConfig(caminhoSnapshotConfig()).linhas.size()), linhas);
        return;
    }
    QVERIFY2(erro.startsWith(QStringLiteral("As configurações não foram gravadas em \"%1\": ").arg(caminhoSnapshotConfig())),
             qPrintable(erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The refusal has to come before the old file is touched; it must still hold the same bytes.
    QCOMPARE(f.readAll(), antes);
}

void TstStorage::snapshotComLinhaCurta()
{
    QFile f(caminhoSnapshotConfig());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"formato":"quorvin-config","colunas":["categoria","nome","valor"],)"
            R"("linhas":[["whatsapp"],["whatsapp","x","1","a mais"]]})");
    f.close();
    const SnapshotConfig s = lerSnapshotConfig(caminhoSnapshotConfig());
    QCOMPARE(int(s.linhas.size()), 2);
    // The reader keeps a short row as it is instead of padding it to the number of columns.
    QCOMPARE(s.linhas[0], QVariantList{"whatsapp"});
    // The fourth value has no column and is dropped.
    QCOMPARE(s.linhas[1], (QVariantList{"whatsapp", "x", "1"}));
    DadosConfig config(*m_dtm);
    config.loadConfig(true);
    // Values missing from a short row are empty after the import, so {"whatsapp"} reads as
    // "whatsapp||".
    QCOMPARE(configs(), (QStringList{"whatsapp||", "whatsapp|x|1"}));
}

void TstStorage::saveConfigGravaTudoMesmoFiltrado()
{
    inserirConfig("whatsapp", "campo de pesquisa", "1,1");
    inserirConfig("outra", "cor", "azul");
    DadosConfig config(*m_dtm);
    config.abrir();
    TabelaSql* t = config.tbConfig();
    // Deliberately not submitted: the new value exists only in the dataset until saveConfig()
    // runs.
    QVERIFY(t->setData(t->index(0, t->fieldIndex("valor")), "7,8"));
    // Hides the very row being edited, so the test covers both an unsaved edit and a filter that
    // would leave it out.
    config.filtrarConfigs("outra", QString());
    QCOMPARE(config.linhasVisiveis(), 1);
    config.saveConfig(); // the pending edit is written first
    const SnapshotConfig s = lerSnapshotConfig(caminhoSnapshotConfig());
    QCOMPARE(s.colunas, DadosConfig::campos());
    QCOMPARE(int(s.linhas.size()), 2);
    QCOMPARE(s.linhas[0].mid(0, 3), (QVariantList{"whatsapp", "campo de pesquisa", "7,8"}));
    // tipo was never filled in. Its NULL must come back from the file as null.
    QVERIFY(s.linhas[0][3].isNull());
    // The pending edit reached the table as well as the snapshot.
    QCOMPARE(configs().first(), QString("whatsapp|campo de pesquisa|7,8"));
}

void TstStorage::configPadraoTemTodasAsChaves()
{
    // QUORVIN_DATA is a string literal set by the build and joined to the file name at compile
    // time. The copy goes to the path loadConfig() reads, so the settings file itself is under
    // test.
    QVERIFY(QFile::copy(QStringLiteral(QUORVIN_DATA "/config.db"), caminhoSnapshotConfig()));
    DadosConfig config(*m_dtm);
    config.loadConfig(false);
    const QStringList pontos{"campo de pesquisa", "primeiro resultado", "botão pesquisa limpar",
                             "filtros de pesquisa", "menu grupos", "menu listas", "barra do contato",
                             "botão voltar pesquisa"};
    for (const QString& nome : pontos) {
        const QStringList xy = getConfig("whatsapp", nome).split(',');
        QCOMPARE(xy.size(), 2);
        bool okX = false, okY = false;
        const int x = xy[0].toInt(&okX), y = xy[1].toInt(&okY);
        // toInt() gives 0 for text that is not a number, so the flags make a malformed point fail
        // with its name instead of as a bad position.
        QVERIFY2(okX && okY, qPrintable(nome));
        // Inside the page area of the browser fixed at 850 by 700.
        QVERIFY2(x > 0 && x < 850 && y > 0 && y < 700 - 30 - 25, qPrintable(nome));
    }
    QVERIFY(!getConfig("whatsapp", "texto campo mensagem").isEmpty());
    QVERIFY(getConfig("whatsapp", "tempo limite validação").toInt() > 0);
    // The eight points above plus the message text and the validation time limit. A setting added
    // to the file has to be counted here.
    QCOMPARE(config.linhasVisiveis(), 10);
    QVERIFY(m_msg->exibidas.isEmpty());
}

// No part of the date or time is padded with zeros, and the time parts are run together: 09:05:03
// becomes "953" and 23:59:00 becomes "23590". Two spaces follow "backup", which the patterns used
// elsewhere to find these files depend on.
void TstStorage::nomeBackup_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<QString>("nome");
    QTest::newRow("manhã") << QDateTime(QDate(2023, 3, 1), QTime(9, 5, 3)) << "backup  2023-3-1 953.bd";
    QTest::newRow("tarde") << QDateTime(QDate(2022, 6, 7), QTime(14, 5, 9)) << "backup  2022-6-7 1459.bd";
    QTest::newRow("dezembro") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0)) << "backup  2024-12-31 23590.bd";
}

void TstStorage::nomeBackup()
{
    QFETCH(QDateTime, momento);
    QFETCH(QString, nome);
    // The leading :: is needed because the test method has the same name and would hide the
    // function.
    QCOMPARE(::nomeBackup(momento), QDir(m_pasta->path()).filePath("backup/" + nome));
}

void TstStorage::backupInterativo()
{
    m_dtm->numeroAdicionar("42");
    const QString pasta = QDir(m_pasta->path()).filePath("backup");
    QDir().mkpath(pasta);
    QFile ocupado(pasta + "/ocupado.bd");
    QVERIFY(ocupado.open(QIODevice::WriteOnly));
    ocupado.write("x");
    ocupado.close();

    // An existing file is refused, not overwritten; the size of 1 checked below is the "x" written
    // above.
    m_msg->responder(pasta + "/ocupado.bd");
    fazerBackup(false);
    QCOMPARE(m_msg->textos(2), QStringList{"O arquivo informado já existe. Por favor defina outro nome"});
    QCOMPARE(QFileInfo(pasta + "/ocupado.bd").size(), 1);

    m_msg->limpar();
    m_msg->responder(QString()); // cancelled
    fazerBackup(false);
    QVERIFY(m_msg->exibidas.isEmpty());

    m_msg->responder("meu backup.bd"); // a bare name lands in the backup folder
    fazerBackup(false);
    QCOMPARE(m_msg->textos(1), QStringList{"O backup foi efetuado"});
    // Queries the copy itself, so it must be a database that opens and holds the row, not merely a
    // file with the right name.
    QCOMPARE(consultar(pasta + "/meu backup.bd", "select numero from tbnumeros"), QStringList{"42"});
    QCOMPARE(m_msg->ultimoPrompt, QString("Defina o nome do arquivo de backup"));

    fazerBackup(true);
    // The two spaces in the pattern keep "meu backup.bd" out of the count.
    const QStringList silenciosos = QDir(pasta).entryList({"backup  *.bd"}, QDir::Files);
    QCOMPARE(silenciosos.size(), 1);
}

void TstStorage::abrirBaseComBackup()
{
    m_dtm->numeroAdicionar("111");
    inserirConfig("whatsapp", "menu listas", "3,4");
    fazerBackup(true);
    const QStringList backups = QDir(pastaBackup()).entryList({"*.bd"}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    // This number and the emptied settings table come after the backup, so opening the backup has
    // to undo both.
    m_dtm->numeroAdicionar("222");
    m_dtm->apagarTabela("tbconfig");
    DadosConfig config(*m_dtm);
    // Open and empty before the swap. The single row expected later shows that the dataset was
    // re-read from the new file.
    config.abrir();

    QVERIFY(abrirBaseDeDados(QDir(pastaBackup()).filePath(backups[0])));
    QCOMPARE(numeros(), QStringList{"111"});
    QCOMPARE(m_dtm->tbNumeros()->rowCount(), 1);
    QCOMPARE(config.linhasVisiveis(), 1); // the settings of the backup, no snapshot import
    QCOMPARE(getConfig("whatsapp", "menu listas"), QString("3,4"));
    // The current database is kept beside the new one under this suffix during the swap; after a
    // success it must not be left behind.
    QVERIFY(!QFile::exists(TdtmPrincipal::caminhoBanco() + ".anterior"));
    QVERIFY(m_msg->exibidas.isEmpty());
}

void TstStorage::abrirBaseRecusaArquivoQueNaoEhBanco_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("sqlite");
    QTest::newRow("texto") << QByteArray("5511987654321\n5511987654322\n") << false;
    // The explicit length is needed because the text contains a zero byte: 16 bytes of genuine
    // SQLite header, 19 of filler and the literal's own terminator make 36. The header alone must
    // not get a file accepted.
    QTest::newRow("cabeçalho falso") << QByteArray("SQLite format 3\0lixo lixo lixo lixo", 36) << false;
    QTest::newRow("tabela com outras colunas") << QByteArray() << true;
}

void TstStorage::abrirBaseRecusaArquivoQueNaoEhBanco()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, sqlite);
    m_dtm->numeroAdicionar("777");
    const QString arquivo = QDir(m_pasta->path()).filePath("estranho.bd");
    if (sqlite) {
        // consultar() runs any statement, and here it also creates the file. The result is a valid
        // database whose tbnumeros lacks the expected columns.
        consultar(arquivo, "create table tbnumeros(telefone text)");
    } else {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // The bytes before the attempt. Compared at the end, they show that the refused file was not
    // altered, for instance by creating tables in it.
    const QByteArray antes = [&] {
        QFile f(arquivo);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY(!abrirBaseDeDados(arquivo));
    QCOMPARE(m_msg->textos(2).size(), 1);
    QVERIFY(m_dtm->conectado());
    QCOMPARE(numeros(), QStringList{"777"});
    // The connection must be usable for writing after the refusal, not merely open.
    QVERIFY(m_dtm->numeroAdicionar("778"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
}

void TstStorage::abrirBaseRecusaOProprioBanco()
{
    m_dtm->numeroAdicionar("555");
    // Opening the current file or a blank path is refused without a message, unlike a file that is
    // not a usable database.
    QVERIFY(!abrirBaseDeDados(TdtmPrincipal::caminhoBanco()));
    QVERIFY(!abrirBaseDeDados("  "));
    QCOMPARE(numeros(), QStringList{"555"});
    QVERIFY(m_dtm->conectado());
    QVERIFY(m_msg->exibidas.isEmpty());
}

void TstStorage::abrirBaseQueFalhaDevolveAAtual()
{
    m_dtm->numeroAdicionar("777");
    // An SQLite file whose index takes the settings table's name: it looks
    // usable, and CREATE TABLE then fails on it.
    const QString arquivo = QDir(m_pasta->path()).filePath("quase.bd");
    consultar(arquivo, "create table x(a)");
    // Tables and indexes share one set of names in SQLite, so this index blocks the creation of
    // tbconfig. The failure comes late, when the file has already taken the place of the current
    // one, and so reaches the path that restores it.
    consultar(arquivo, "create index tbconfig on x(a)");
    QVERIFY(!abrirBaseDeDados(arquivo));
    const QStringList erros = m_msg->textos(2);
    QCOMPARE(erros.size(), 1);
    QVERIFY2(erros[0].endsWith(". A base de dados anterior foi restaurada"), qPrintable(erros[0]));
    QVERIFY(m_dtm->conectado());
    // The number added before the swap is back, which shows that the previous file was restored
    // and not a new one created.
    QCOMPARE(numeros(), QStringList{"777"});
    QCOMPARE(m_dtm->tbNumeros()->rowCount(), 1);
    QVERIFY(!QFile::exists(TdtmPrincipal::caminhoBanco() + ".anterior"));
}

void TstStorage::zerarComSimENao()
{
    m_dtm->numeroAdicionar("1");
    inserirConfig("whatsapp", "editado", "0,0");
    gravarSnapshot({{"whatsapp", "campo de pesquisa", "200,40"}});
    DadosConfig config(*m_dtm);
    config.abrir();

    // This answer must leave everything as it was: numbers, settings and, as checked below, no
    // backup written.
    m_msg->responder(7);
    zerarDadosDoBanco(&config);
    QCOMPARE(numeros(), QStringList{"1"});
    QCOMPARE(configs(), QStringList{"whatsapp|editado|0,0"});
    QVERIFY(!QDir(pastaBackup()).exists() || QDir(pastaBackup()).isEmpty());

    m_msg->responder(6);
    zerarDadosDoBanco(&config);
    QVERIFY(m_msg->ultimoPrompt.startsWith("Isso vai apagar todos os dados"));
    QCOMPARE(numeros(), QStringList{});
    QCOMPARE(m_dtm->tbNumeros()->rowCount(), 0);
    // The settings after the wipe come from the snapshot; the edited row is not carried over.
    QCOMPARE(configs(), QStringList{"whatsapp|campo de pesquisa|200,40"});
    const QStringList backups = QDir(pastaBackup()).entryList({"backup  *.bd"}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    // The number is in the backup although it is gone from the database, so the backup was made
    // before the file was removed.
    QCOMPARE(consultar(QDir(pastaBackup()).filePath(backups[0]), "select numero from tbnumeros"), QStringList{"1"});
    QCOMPARE(m_msg->textos(2), QStringList{});
}

void TstStorage::zerarComFalhaReabreConexao()
{
    m_dtm->numeroAdicionar("1");
    gravarSnapshot({{"whatsapp", "campo de pesquisa", "200,40"}});
    int tentativas = 0;
    // Stands in for the deletion of the file and always fails. It counts its calls, since a wipe
    // is expected to try exactly twice before giving up.
    definirRemocaoBanco([&](const QString&) {
        ++tentativas;
        return false;
    });
    m_msg->responder(6);
    zerarDadosDoBanco();
    QCOMPARE(tentativas, 2);
    QCOMPARE(m_msg->textos(2), (QStringList{"Não foi possível apagar o banco. Vou tentar novamente...",
                                            "Os dados não foram zerados. Favor entrar em contato com o suporte ou "
                                            "feche o programa e apague o banco de dados manualmente"}));
    // The settings restore ran on a connection reopened for it.
    QVERIFY(m_dtm->conectado());
    // The settings are restored from the snapshot even though the file could not be removed, while
    // the numbers stay as they were.
    QCOMPARE(configs(), QStringList{"whatsapp|campo de pesquisa|200,40"});
    QCOMPARE(numeros(), QStringList{"1"});

    tentativas = 0;
    // Because of the &&, the first call only raises the counter and returns false; the second call
    // really removes the file. This reaches the message shown when the retry works.
    definirRemocaoBanco([&](const QString& caminho) { return ++tentativas == 2 && QFile::remove(caminho); });
    m_msg->limpar();
    QVERIFY(zerarBanco());
    QCOMPARE(m_msg->textos(1), QStringList{"Agora consegui"});
    QCOMPARE(numeros(), QStringList{});
}

void TstStorage::abrirPastaBackupsCriaEAbre()
{
    AbridorFalso abridor;
    // Diverts every URL of the "file" scheme to the fake, so the test opens no window on the
    // desktop.
    QDesktopServices::setUrlHandler("file", &abridor, "abrir");
    // The folder has to be missing at first; otherwise the check below would not show that
    // abrirPastaBackups() creates it.
    QVERIFY(!QFileInfo::exists(pastaBackup()));
    abrirPastaBackups();
    // Unregistered while abridor is still alive, as the registration refers to this local object.
    QDesktopServices::unsetUrlHandler("file");
    QVERIFY(QFileInfo(pastaBackup()).isDir());
    QCOMPARE(abridor.abertos, QList<QUrl>{QUrl::fromLocalFile(QDir(m_pasta->path()).filePath("backup"))});
}

QTEST_MAIN(TstStorage)
#include "tst_storage.moc"
