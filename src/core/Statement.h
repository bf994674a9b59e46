#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// A printed statement of one partner (거래처 원장, 매출상세): the store at the top, the partner and
// the period, the rows as the grid shows them, the balances it opens and closes with and the totals.
// Plain texts: what the screen shows is what the paper shows.
struct Statement
{
    QString title;
    QStringList store;       // the store's name and address lines; may be empty
    QString partner;         // "(C0001)(주)동아문구센터"
    QString period;          // "2026-01-01 ~ 2026-12-31"; may be empty
    QString opening;         // "전잔금: 150,000"
    QString closing;         // "현잔금: 174,000"
    QStringList headers;
    std::vector<int> widths;   // the grid's column widths in screen pixels: half of it is the least on paper
    std::vector<bool> right;   // right-aligned columns
    std::vector<QStringList> rows;
    QStringList totals;      // a last row of sums; empty for none
    QDate printed;

    // A proposed file name: "<title> <partner> <period>.pdf", fit for a file.
    QString fileName() const;
};
