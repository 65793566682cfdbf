#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <stdexcept>

// A database failure, raised as the exception the process-wide handler shows.
[[noreturn]] inline void falharSql(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

// Runs corpo inside one transaction of banco: committed when corpo returns,
// rolled back when it throws (the exception goes on) or when the commit
// fails (its error is then raised).
template <class Corpo>
void emTransacao(QSqlDatabase& banco, Corpo&& corpo)
{
    if (!banco.transaction())
        falharSql(banco.lastError().text());
    try {
        corpo();
    } catch (...) {
        banco.rollback();
        throw;
    }
    if (!banco.commit()) {
        const QString erro = banco.lastError().text();
        banco.rollback();
        falharSql(erro);
    }
}
