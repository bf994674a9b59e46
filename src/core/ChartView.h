#pragma once

#include "core/ChartModel.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <vector>

// A small chart over QPainter: a line with points by date, or groups of bars, on an amount axis
// with grouped numbers that passes through zero. Hovering over a point or a bar group shows its tip.
// Without anything to draw it says so.
class ChartView : public QWidget
{
    Q_OBJECT

public:
    explicit ChartView(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setEmptyText(const QString& text);
    void setLine(chart::LineSeries line);
    void setBars(chart::BarSeries bars);
    void clear();

    bool isEmpty() const;
    QString title() const { return m_title; }
    QString emptyText() const { return m_emptyText; }
    const chart::LineSeries& line() const { return m_line; }
    const chart::BarSeries& bars() const { return m_bars; }

    // Where things are drawn at the present size (hovering and the window tests use the same).
    QRectF plotRect() const;
    chart::AmountAxis amountAxis() const;
    // The texts at the amount ticks, bottom to top, grouped as every amount of the program.
    QStringList amountLabels() const;
    std::vector<QDate> dateTicks() const;
    QPointF pointCentre(int index) const;
    QRectF barRect(int group, int series) const;
    // The tip of the point or bar group under pos; empty where there is none.
    QString tipAt(const QPoint& pos) const;

    static QColor seriesColour(int series);
    static QColor backgroundColour() { return Qt::white; }

    QSize sizeHint() const override { return {480, 240}; }
    QSize minimumSizeHint() const override { return {200, 120}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Frame
    {
        QRectF plot;
        chart::AmountAxis axis;
        std::vector<QDate> dates;  // line charts only: the ticks, and the first and last day drawn
        QDate first;
        QDate last;
    };
    Frame frame() const;
    double yOf(const Frame& f, std::int64_t value) const;
    double xOf(const Frame& f, const QDate& date) const;
    QRectF barRect(const Frame& f, int group, int series) const;
    int pointAt(const Frame& f, const QPointF& pos) const;
    int groupAt(const Frame& f, const QPointF& pos) const;

    QString m_title;
    QString m_emptyText;
    chart::LineSeries m_line;
    chart::BarSeries m_bars;
    bool m_isLine = true;
};
