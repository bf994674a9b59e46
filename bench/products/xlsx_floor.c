/* The floor of the export benchmark: libxlsxwriter driven directly from C, writing the cells a grid
 * export writes (header row bold and centred, codes as text cells with the "@" format, amounts as
 * numbers shown "#,##0", numbers in the general format, days as dates, column widths, frozen header,
 * autofilter). Reads the cells first, then times only the workbook and prints that time in seconds.
 *
 *   xlsx_floor CELLS OUT.xlsx
 *
 * CELLS: a first line "rows cols", a line of one kind letter per column (t text, c code, a amount,
 * n number, d day yyyy-mm-dd), a line of column widths in pixels, then `rows` lines of cells (the
 * header first), fields separated by tabs. */
#include "floor_io.h"

#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The next field of the current line, cut in place; *cursor moves past its separator. */
static char* next_field(char** cursor)
{
    char* start = *cursor;
    char* end = start + strcspn(start, "\t\n");
    if (*end == '\t' || *end == '\n') {
        *cursor = end + 1;
        *end = '\0';
    } else {
        *cursor = end;
    }
    return start;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: xlsx_floor CELLS OUT.xlsx\n");
        return 2;
    }
    long size = 0;
    char* data = floor_read_all(argv[1], &size);
    if (!data) {
        fprintf(stderr, "xlsx_floor: cannot read %s\n", argv[1]);
        return 1;
    }
    char* cursor = data;
    int rows = 0, cols = 0;
    if (sscanf(cursor, "%d %d", &rows, &cols) != 2 || rows < 1 || cols < 1) {
        fprintf(stderr, "xlsx_floor: bad first line\n");
        return 1;
    }
    cursor = strchr(cursor, '\n') + 1;
    char* kinds = next_field(&cursor);
    if ((int)strlen(kinds) != cols) {
        fprintf(stderr, "xlsx_floor: %d kinds for %d columns\n", (int)strlen(kinds), cols);
        return 1;
    }
    int* widths = malloc(sizeof(int) * (size_t)cols);
    for (int c = 0; c < cols; ++c)
        widths[c] = atoi(next_field(&cursor));
    char** cells = malloc(sizeof(char*) * (size_t)rows * (size_t)cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            cells[(size_t)r * (size_t)cols + (size_t)c] = next_field(&cursor);

    const double start = floor_seconds();
    lxw_workbook* book = workbook_new(argv[2]);
    lxw_worksheet* sheet = workbook_add_worksheet(book, NULL);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    lxw_format* code = workbook_add_format(book);
    format_set_num_format(code, "@");
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0");
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "yyyy-mm-dd");

    for (int c = 0; c < cols; ++c)
        worksheet_set_column(sheet, (lxw_col_t)c, (lxw_col_t)c, widths[c] / 7.0, NULL);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const char* text = cells[(size_t)r * (size_t)cols + (size_t)c];
            if (!*text)
                continue;
            if (r == 0) {
                worksheet_write_string(sheet, 0, (lxw_col_t)c, text, header);
                continue;
            }
            switch (kinds[c]) {
            case 'a':
                worksheet_write_number(sheet, (lxw_row_t)r, (lxw_col_t)c, strtod(text, NULL), amount);
                break;
            case 'n':
                worksheet_write_number(sheet, (lxw_row_t)r, (lxw_col_t)c, strtod(text, NULL), NULL);
                break;
            case 'd': {
                lxw_datetime when = {0};
                sscanf(text, "%d-%d-%d", &when.year, &when.month, &when.day);
                worksheet_write_datetime(sheet, (lxw_row_t)r, (lxw_col_t)c, &when, day);
                break;
            }
            case 'c':
                worksheet_write_string(sheet, (lxw_row_t)r, (lxw_col_t)c, text, code);
                break;
            default:
                worksheet_write_string(sheet, (lxw_row_t)r, (lxw_col_t)c, text, NULL);
                break;
            }
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, (lxw_row_t)(rows - 1), (lxw_col_t)(cols - 1));
    const lxw_error error = workbook_close(book);
    const double elapsed = floor_seconds() - start;
    if (error != LXW_NO_ERROR) {
        fprintf(stderr, "xlsx_floor: %s\n", lxw_strerror(error));
        return 1;
    }
    printf("%.6f\n", elapsed);
    free(cells);
    free(widths);
    free(data);
    return 0;
}
