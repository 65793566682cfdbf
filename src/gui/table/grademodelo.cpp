/*
 * Answers the view from row and column counts cached at the last synchronisation, while the texts
 * are read from the grid whenever they are asked for. sincronizar compares the grid with the
 * cached values and chooses between a reset, an insert and plain change signals. Edits travel the
 * other way through setData, which writes to the grid and then emits celulaEditada. After
 * esquecerGrade the model is empty and no longer touches the grid.
 */
#include "gui/table/grademodelo.h"

GradeModelo::GradeModelo(Grade* grade, QObject* parent) : QAbstractTableModel(parent), m_grade(grade)
{
    if (m_grade) {
        // The title row is not counted: 5 grid rows give 4 model rows, and an empty grid gives 0
        // instead of -1.
        m_linhas = std::max(0, m_grade->rowCount() - 1);
        m_colunas = m_grade->colCount();
        m_geracao = m_grade->geracaoEstrutura();
    }
}

void GradeModelo::esquecerGrade()
{
    beginResetModel();
    m_grade = nullptr;
    m_linhas = 0;
    m_colunas = 0;
    endResetModel();
}

int GradeModelo::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_linhas; }

int GradeModelo::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_colunas; }

QVariant GradeModelo::data(const QModelIndex& index, int role) const
{
    // Painting asks for a dozen roles per cell; only the text is ours.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !m_grade)
        return QVariant();
    return m_grade->celula(index.column(), index.row() + 1);
}

bool GradeModelo::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_grade || !index.isValid())
        return false;
    const int row = index.row() + 1;
    const QString novo = value.toString();
    // An equal text is not written again, yet both signals below still go out.
    if (m_grade->celula(index.column(), row) != novo)
        m_grade->setCelula(index.column(), row, novo);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit celulaEditada(index.column(), row);
    return true;
}

QVariant GradeModelo::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_grade)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_grade->celula(section, 0);
    return section + 1;
}

Qt::ItemFlags GradeModelo::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void GradeModelo::sincronizar()
{
    if (!m_grade)
        return;
    const int linhas = std::max(0, m_grade->rowCount() - 1);
    const int colunas = m_grade->colCount();
    const quint64 geracao = m_grade->geracaoEstrutura();
    // With 10 cached rows and the same generation and columns, 12 grid rows insert model rows 10
    // and 11, while 8 force a reset.
    if (geracao != m_geracao || colunas != m_colunas || linhas < m_linhas) {
        beginResetModel();
        m_linhas = linhas;
        m_colunas = colunas;
        m_geracao = geracao;
        endResetModel();
        return;
    }
    if (linhas > m_linhas) {
        // Appends are the common bulk change: announce them as inserts, so
        // the view keeps its place and the editor stays open.
        beginInsertRows(QModelIndex(), m_linhas, linhas - 1);
        // Qt expects the new count to appear between the begin and end calls.
        m_linhas = linhas;
        endInsertRows();
    }
    if (m_linhas > 0 && m_colunas > 0)
        emit dataChanged(index(0, 0), index(m_linhas - 1, m_colunas - 1), {Qt::DisplayRole, Qt::EditRole});
    emit headerDataChanged(Qt::Horizontal, 0, m_colunas - 1);
}
