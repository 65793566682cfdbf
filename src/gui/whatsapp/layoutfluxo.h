#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out in a row and wraps them onto further rows when the
// width runs out, so a narrow window (tiled beside the browser) keeps every
// toolbar button on screen instead of cutting the last ones off.
class LayoutFluxo final : public QLayout {
public:
    explicit LayoutFluxo(int espaco = 2);
    ~LayoutFluxo() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_itens.size()); }
    QLayoutItem* itemAt(int indice) const override { return m_itens.value(indice); }
    QLayoutItem* takeAt(int indice) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override { return dispor(QRect(0, 0, largura, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

private:
    // Places the items inside r when aplicar; the height they take either way.
    int dispor(const QRect& r, bool aplicar) const;

    QList<QLayoutItem*> m_itens;
    int m_espaco;
};
