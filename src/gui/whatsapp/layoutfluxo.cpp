#include "gui/whatsapp/layoutfluxo.h"

#include <QWidget>

#include <algorithm>

LayoutFluxo::LayoutFluxo(int espaco) : m_espaco(espaco) { setContentsMargins(0, 0, 0, 0); }

LayoutFluxo::~LayoutFluxo()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void LayoutFluxo::addItem(QLayoutItem* item) { m_itens.append(item); }

QLayoutItem* LayoutFluxo::takeAt(int indice)
{
    return indice >= 0 && indice < m_itens.size() ? m_itens.takeAt(indice) : nullptr;
}

QSize LayoutFluxo::minimumSize() const
{
    // As narrow as the widest item: everything else wraps.
    QSize s;
    for (const QLayoutItem* item : m_itens)
        if (!item->isEmpty())
            s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LayoutFluxo::sizeHint() const
{
    // All on one row.
    int largura = 0;
    int altura = 0;
    for (const QLayoutItem* item : m_itens) {
        if (item->isEmpty())
            continue;
        if (largura > 0)
            largura += m_espaco;
        largura += item->sizeHint().width();
        altura = std::max(altura, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(largura + m.left() + m.right(), altura + m.top() + m.bottom());
}

void LayoutFluxo::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    dispor(r, true);
}

int LayoutFluxo::dispor(const QRect& r, bool aplicar) const
{
    const QRect area = r.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int alturaLinha = 0;
    for (QLayoutItem* item : m_itens) {
        if (item->isEmpty())
            continue;
        // An item wider than the row (a long path) is cut to it.
        QSize s = item->sizeHint();
        s.setWidth(std::min(s.width(), std::max(item->minimumSize().width(), area.width())));
        if (x > area.x() && x + s.width() > area.right() + 1) {
            x = area.x();
            y += alturaLinha + m_espaco;
            alturaLinha = 0;
        }
        if (aplicar)
            item->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + m_espaco;
        alturaLinha = std::max(alturaLinha, s.height());
    }
    const QMargins m = contentsMargins();
    return y + alturaLinha - r.y() + m.bottom();
}
