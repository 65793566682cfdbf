/*
 * Gives database tests a throwaway program folder with a TdtmPrincipal created on top of it, and a
 * way to read the SQLite file from outside. The folder is set before the fakes and the module are
 * built, and everything is torn down in reverse. consultar() returns each row as text with its
 * fields joined by a bar, and numeros() applies it to the module's own database.
 */
#pragma once

#include "platform/pastas.h"
#include "storage/tdtmprincipal.h"
#include "support/fakemensagens.h"
#include "support/fakeprogresso.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A fresh program folder with its own database module for every test
// function: iniciar() from init(), encerrar() from cleanup().
class AmbienteBanco {
protected:
    void iniciar()
    {
        m_pasta = std::make_unique<QTemporaryDir>();
        definirPastaPrograma(m_pasta->path());
        m_msg = std::make_unique<FakeMensagens>();
        m_prog = std::make_unique<FakeProgresso>();
        m_dtm = std::make_unique<TdtmPrincipal>();
    }
    void encerrar()
    {
        // The module goes before the folder, so the directory is deleted only once nothing here
        // still uses it.
        m_dtm.reset();
        m_prog.reset();
        m_msg.reset();
        m_pasta.reset();
    }

    std::unique_ptr<QTemporaryDir> m_pasta;
    std::unique_ptr<FakeMensagens> m_msg;
    std::unique_ptr<FakeProgresso> m_prog;
    std::unique_ptr<TdtmPrincipal> m_dtm;
};

// Reads a database file through its own connection, apart from the module.
inline QStringList consultar(const QString& arquivo, const QString& sql)
{
    QStringList linhas;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("teste-leitura"));
        db.setDatabaseName(arquivo);
        // A failed open or query yields an empty list, just like a query without rows.
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next()) {
                    QStringList campos;
                    for (int i = 0; i < q.record().count(); ++i)
                        campos.append(q.value(i).toString());
                    linhas.append(campos.join(QLatin1Char('|')));
                }
        }
        db.close();
    }
    // Stays outside the block above: the query and the connection handle must be destroyed before
    // the name can be removed cleanly and reused by the next call.
    QSqlDatabase::removeDatabase(QStringLiteral("teste-leitura"));
    return linhas;
}

inline QStringList numeros() { return consultar(TdtmPrincipal::caminhoBanco(), QStringLiteral("select numero from tbnumeros order by numero")); }
