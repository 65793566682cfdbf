#pragma once

#include "table/grade.h"

#include <QAbstractTableModel>

// A table model over a Grade: the title row becomes the horizontal header,
// data row r (from 1) is model row r - 1. It keeps the counts it last
// announced, so the view never sees the grid change under it between two
// synchronisations (GradeTabela calls sincronizar).
class GradeModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GradeModelo(Grade* grade, QObject* parent = nullptr);

    Grade* grade() const { return m_grade; }
    void esquecerGrade();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Brings the model up to date with the grid: a reset when the shape or
    // the structure changed, otherwise one change signal for everything.
    void sincronizar();

signals:
    // A cell was edited in place through the view (grid row and column).
    void celulaEditada(int col, int row);

private:
    Grade* m_grade;
    int m_linhas = 0;
    int m_colunas = 0;
    quint64 m_geracao = 0;
};
