#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <xlsxwriter.h>

#include <vector>

// Small workbooks written in the test with libxlsxwriter: each row a list of values, a QString as a
// text cell, a number as a number cell, a bool as a boolean, a QDate as a date shown "yyyy-mm-dd".
// constantMemory writes its strings inline instead of in the shared string table.
inline bool WriteXlsx(const QString& path, const std::vector<std::vector<QVariant>>& rows, bool constantMemory = false,
                      const QString& firstSheetName = QStringLiteral("Sheet1"))
{
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, firstSheetName.toUtf8().constData());
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            switch (v.typeId()) {
            case QMetaType::QString:
                worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
                break;
            case QMetaType::Bool:
                worksheet_write_boolean(sheet, row, col, v.toBool(), nullptr);
                break;
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), static_cast<uint8_t>(d.month()), static_cast<uint8_t>(d.day()), 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &dt, date);
                break;
            }
            case QMetaType::UnknownType:
                break;
            default:
                worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
                break;
            }
        }
    }
    // A second sheet the reader must not take.
    worksheet_write_string(workbook_add_worksheet(book, "Other"), 0, 0, "second sheet", nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}
