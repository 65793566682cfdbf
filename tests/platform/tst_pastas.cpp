#include "platform/pastas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Run from build/src/, the database and backups lived inside the build
// folder: deleting it deleted the user's data. A build tree is recognised
// by CMake's cache in the executable's folder or up to three levels above.
class TstPastas : public QObject {
    Q_OBJECT
private slots:
    void arvoreDeCompilacao_data()
    {
        QTest::addColumn<QString>("cache"); // where CMakeCache.txt is, under the root; empty = nowhere
        QTest::addColumn<QString>("executavel");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("build/src") << "build" << "build/src" << true;
        QTest::newRow("na própria pasta") << "build" << "build" << true;
        QTest::newRow("fundo") << "b" << "b/x/y/z" << true;
        QTest::newRow("longe demais") << "b" << "b/w/x/y/z" << false;
        QTest::newRow("instalado") << "" << "opt/quorvin" << false;
    }
    void arvoreDeCompilacao()
    {
        QFETCH(QString, cache);
        QFETCH(QString, executavel);
        QFETCH(bool, esperado);
        QTemporaryDir raiz;
        QDir(raiz.path()).mkpath(executavel);
        if (!cache.isEmpty()) {
            QFile f(QDir(raiz.path()).filePath(cache + QStringLiteral("/CMakeCache.txt")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(emArvoreDeCompilacao(QDir(raiz.path()).filePath(executavel)), esperado);
    }

    // This test itself runs from the build tree: its data folder is the
    // user's, never beside the executable.
    void dadosForaDaArvore()
    {
        QVERIFY(emArvoreDeCompilacao(QCoreApplication::applicationDirPath()));
        QVERIFY(QDir(pastaPrograma()) != QDir(QCoreApplication::applicationDirPath()));
        QVERIFY(!pastaPrograma().startsWith(QDir(QCoreApplication::applicationDirPath()).absolutePath()));
        QCOMPARE(pastaExecutavel(), QCoreApplication::applicationDirPath());
    }
};

QTEST_GUILESS_MAIN(TstPastas)
#include "tst_pastas.moc"
