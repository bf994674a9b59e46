#pragma once

#include "core/Statement.h"

#include <QString>

class QPagedPaintDevice;
class QWidget;

// Paints a statement on A4 landscape pages: the store and the title at the top, the partner, the
// period and the opening balance, the rows under their headers (repeated on every page), the totals
// and the closing balance after the last row, and at the foot of each page the print date and
// "page / pages". Returns the number of pages.
int PaintStatement(const Statement& statement, QPagedPaintDevice& device);

// Writes the statement as a PDF file; false and `error` when it could not.
bool SaveStatementPdf(const Statement& statement, const QString& path, QString* error);

// The print preview, from which the statement goes to a printer.
void PreviewStatement(const Statement& statement, QWidget* parent);

// "PDF로 저장": asks where (the save dialog, on the statement's own name in `folder`), writes it and
// says where or why not in the return text, for the status line; empty when the user cancelled.
QString SaveStatementAsked(const Statement& statement, const QString& folder, QWidget* parent);
