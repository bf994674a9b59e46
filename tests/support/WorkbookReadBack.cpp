/*
 * Runs an embedded Python script in a child process and parses the JSON it prints. Standard output
 * carries the result, standard error the reason for a failure.
 */
#include "WorkbookReadBack.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Dates and times become ISO strings because json.dumps cannot serialise them; "date" still tells
// them from text. Rows start at 1, so cells[0][0] is A1.
const char* const kReader = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = {"sheets": wb.sheetnames, "freeze": ws.freeze_panes, "filter": ws.auto_filter.ref,
       "merged": sorted(str(r) for r in ws.merged_cells.ranges), "cells": [], "widths": {}, "hidden": {}}
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    cells = []
    for c in row:
        v = c.value
        if hasattr(v, "isoformat"):
            v = v.isoformat()
        cells.append({"v": v, "t": c.data_type, "f": c.number_format, "date": getattr(c, "is_date", False)})
    out["cells"].append(cells)
for letter, dim in ws.column_dimensions.items():
    out["widths"][letter] = dim.width
    out["hidden"][letter] = bool(dim.hidden)
print(json.dumps(out, ensure_ascii=False))
)PY";

} // namespace

QJsonObject readWorkbookBack(const QString& path)
{
    // Debian's interpreter is the one python3-openpyxl installs into.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    QProcess p;
    // No shell is involved, so a path with spaces needs no quoting; after -c it arrives as
    // sys.argv[1].
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    // The wait, at most 120 seconds, also fails if Python never started. An uncaught Python
    // exception gives exit code 1.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << "reading" << path << "failed:" << QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
