/* The client-API floor of the database benchmarks: the same statements our steps send, run straight
 * over the Firebird client library, each prepared once and executed with bound values, in one
 * transaction, reads fetched row by row with every value turned into text as a program reading them
 * must. Reads the script first, then times from after the attachment to after the last commit and
 * prints that time in seconds.
 *
 *   fb_api_floor DATABASE USER PASSWORD_FILE SCRIPT
 *
 * DATABASE is "host/port:path". SCRIPT holds one command a line, fields separated by tabs:
 *   P <sql>              prepares <sql> (with "?" markers) as the statement the following R lines run
 *   R <value>...         executes the prepared statement with these values
 *   Q <sql> <value>...   prepares, executes and fetches every row of a select
 *   C                    commits and starts the next transaction
 * A value is "N" (null), "I<digits>" (a whole number) or "S<bytes>" (text as the database stores it). */
#include "floor_io.h"

#include <ibase.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static ISC_STATUS_ARRAY status;

static void fail(const char* what)
{
    fprintf(stderr, "fb_api_floor: %s\n", what);
    if (status[0] == 1 && status[1])
        isc_print_status(status);
    exit(1);
}

/* One line of the script split at its tabs, in place. */
typedef struct {
    char* fields[64];
    int count;
} Line;

static void split(char* text, Line* line)
{
    line->count = 0;
    for (char* p = text; line->count < 64;) {
        line->fields[line->count++] = p;
        char* tab = strchr(p, '\t');
        if (!tab)
            break;
        *tab = '\0';
        p = tab + 1;
    }
}

static XSQLDA* new_sqlda(int n)
{
    XSQLDA* da = calloc(1, XSQLDA_LENGTH(n > 0 ? n : 1));
    if (!da)
        fail("out of memory");
    da->version = SQLDA_VERSION1;
    da->sqln = (short)(n > 0 ? n : 1);
    return da;
}

/* A prepared statement with its input and output descriptions and their buffers. */
typedef struct {
    isc_stmt_handle handle;
    XSQLDA* in;
    XSQLDA* out;
    char* in_buffer;
    short* in_null;
    int64_t* in_int;
    char* out_buffer;
    short* out_null;
} Statement;

static void prepare(isc_db_handle* db, isc_tr_handle* tr, Statement* s, const char* sql)
{
    memset(s, 0, sizeof *s);
    if (isc_dsql_allocate_statement(status, db, &s->handle))
        fail("cannot allocate a statement");
    s->out = new_sqlda(20);
    if (isc_dsql_prepare(status, tr, &s->handle, 0, sql, SQL_DIALECT_V6, s->out))
        fail("cannot prepare a statement");
    if (s->out->sqld > s->out->sqln) {
        const int n = s->out->sqld;
        free(s->out);
        s->out = new_sqlda(n);
        if (isc_dsql_describe(status, &s->handle, SQL_DIALECT_V6, s->out))
            fail("cannot describe a statement");
    }
    s->in = new_sqlda(64);
    if (isc_dsql_describe_bind(status, &s->handle, SQL_DIALECT_V6, s->in))
        fail("cannot describe the parameters");
    if (s->in->sqld > 64)
        fail("too many parameters");
    s->in_null = calloc((size_t)(s->in->sqld + 1), sizeof(short));
    s->in_int = calloc((size_t)(s->in->sqld + 1), sizeof(int64_t));
    /* Output buffers in the types the server describes (text stays text, numbers stay numbers). */
    size_t size = 0;
    for (int i = 0; i < s->out->sqld; ++i)
        size += (size_t)s->out->sqlvar[i].sqllen + sizeof(short) + 8;
    s->out_buffer = malloc(size + 1);
    s->out_null = calloc((size_t)(s->out->sqld + 1), sizeof(short));
    size_t at = 0;
    for (int i = 0; i < s->out->sqld; ++i) {
        XSQLVAR* v = &s->out->sqlvar[i];
        at = (at + 7) & ~(size_t)7;
        v->sqldata = s->out_buffer + at;
        at += (size_t)v->sqllen + ((v->sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0);
        v->sqlind = &s->out_null[i];
        v->sqltype |= 1;
    }
}

/* Binds the values of fields[first...] to the statement's parameters, each in the type the server
 * describes for it: whole numbers as 64-bit integers at the parameter's scale, text as its bytes. */
static void bind(Statement* s, Line* line, int first)
{
    if (line->count - first != s->in->sqld)
        fail("the number of values does not match the parameters");
    for (int i = 0; i < s->in->sqld; ++i) {
        XSQLVAR* v = &s->in->sqlvar[i];
        const char* value = line->fields[first + i];
        const int type = v->sqltype & ~1;
        v->sqlind = &s->in_null[i];
        if (value[0] == 'N') {
            s->in_null[i] = -1;
            v->sqltype = (short)(type | 1);
            continue;
        }
        s->in_null[i] = 0;
        if (value[0] == 'I' && (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64)) {
            int64_t n = strtoll(value + 1, NULL, 10);
            for (int k = 0; k < -v->sqlscale; ++k)
                n *= 10;
            s->in_int[i] = n;
            v->sqltype = SQL_INT64 | 1;
            v->sqllen = sizeof(int64_t);
            v->sqldata = (char*)&s->in_int[i];
        } else {
            v->sqltype = SQL_TEXT | 1;
            v->sqlsubtype = 0;
            v->sqlscale = 0;
            v->sqllen = (short)strlen(value + 1);
            v->sqldata = (char*)value + 1;
        }
    }
}

/* Every value of the fetched row as text, as a program showing it must; the lengths add up. */
static size_t touch_row(const XSQLDA* out)
{
    char text[64];
    size_t total = 0;
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR* v = &out->sqlvar[i];
        if (*v->sqlind < 0)
            continue;
        switch (v->sqltype & ~1) {
        case SQL_VARYING: total += (size_t)*(const short*)v->sqldata; break;
        case SQL_TEXT: total += (size_t)v->sqllen; break;
        case SQL_SHORT: total += (size_t)snprintf(text, sizeof text, "%d", *(const short*)v->sqldata); break;
        case SQL_LONG: total += (size_t)snprintf(text, sizeof text, "%d", *(const int32_t*)v->sqldata); break;
        case SQL_INT64: total += (size_t)snprintf(text, sizeof text, "%lld", (long long)*(const int64_t*)v->sqldata); break;
        case SQL_DOUBLE: total += (size_t)snprintf(text, sizeof text, "%.17g", *(const double*)v->sqldata); break;
        case SQL_FLOAT: total += (size_t)snprintf(text, sizeof text, "%.9g", (double)*(const float*)v->sqldata); break;
        case SQL_TYPE_DATE: {
            struct tm t;
            isc_decode_sql_date((ISC_DATE*)v->sqldata, &t);
            total += strftime(text, sizeof text, "%Y-%m-%d", &t);
            break;
        }
        case SQL_TIMESTAMP: {
            struct tm t;
            isc_decode_timestamp((ISC_TIMESTAMP*)v->sqldata, &t);
            total += strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
            break;
        }
        default: total += 1; break;
        }
    }
    return total;
}

static void release(Statement* s)
{
    isc_dsql_free_statement(status, &s->handle, DSQL_drop);
    free(s->in);
    free(s->out);
    free(s->in_null);
    free(s->in_int);
    free(s->out_buffer);
    free(s->out_null);
    memset(s, 0, sizeof *s);
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: fb_api_floor DATABASE USER PASSWORD_FILE SCRIPT\n");
        return 2;
    }
    long size = 0;
    char* password = floor_read_all(argv[3], &size);
    if (!password)
        fail("cannot read the password file");
    password[strcspn(password, "\r\n")] = '\0';
    char* script = floor_read_all(argv[4], &size);
    if (!script)
        fail("cannot read the script");

    char dpb[512];
    char* p = dpb;
    *p++ = isc_dpb_version1;
    const char* items[][2] = {{(const char*)(intptr_t)isc_dpb_user_name, argv[2]},
                              {(const char*)(intptr_t)isc_dpb_password, password},
                              {(const char*)(intptr_t)isc_dpb_lc_ctype, "ISO8859_1"}};
    for (size_t i = 0; i < sizeof items / sizeof items[0]; ++i) {
        const size_t n = strlen(items[i][1]);
        if (n > 200)
            fail("a connection value is too long");
        *p++ = (char)(intptr_t)items[i][0];
        *p++ = (char)n;
        memcpy(p, items[i][1], n);
        p += n;
    }
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, argv[1], &db, (short)(p - dpb), dpb))
        fail("cannot attach the database");
    memset(password, 0, strlen(password));

    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_wait};
    isc_tr_handle tr = 0;
    const double start = floor_seconds();
    if (isc_start_transaction(status, &tr, 1, &db, (unsigned short)sizeof tpb, tpb))
        fail("cannot start a transaction");

    Statement prepared;
    memset(&prepared, 0, sizeof prepared);
    size_t touched = 0;
    long executed = 0;
    for (char* next = script; *next;) {
        char* end = strchr(next, '\n');
        if (end)
            *end = '\0';
        Line line;
        split(next, &line);
        next = end ? end + 1 : next + strlen(next);
        const char* command = line.fields[0];
        if (strcmp(command, "P") == 0 && line.count == 2) {
            if (prepared.handle)
                release(&prepared);
            prepare(&db, &tr, &prepared, line.fields[1]);
        } else if (strcmp(command, "R") == 0) {
            if (!prepared.handle)
                fail("a row before its statement");
            bind(&prepared, &line, 1);
            if (isc_dsql_execute(status, &tr, &prepared.handle, SQL_DIALECT_V6, prepared.in))
                fail("a statement failed");
            ++executed;
        } else if (strcmp(command, "Q") == 0 && line.count >= 2) {
            Statement query;
            prepare(&db, &tr, &query, line.fields[1]);
            bind(&query, &line, 2);
            if (isc_dsql_execute(status, &tr, &query.handle, SQL_DIALECT_V6, query.in))
                fail("a query failed");
            ISC_STATUS fetched;
            while ((fetched = isc_dsql_fetch(status, &query.handle, SQL_DIALECT_V6, query.out)) == 0)
                touched += touch_row(query.out);
            if (fetched != 100L)
                fail("a fetch failed");
            release(&query);
        } else if (strcmp(command, "C") == 0) {
            if (isc_commit_retaining(status, &tr))
                fail("a commit failed");
        } else if (command[0] != '\0') {
            fail("an unknown command in the script");
        }
    }
    if (prepared.handle)
        release(&prepared);
    if (isc_commit_transaction(status, &tr))
        fail("the last commit failed");
    const double elapsed = floor_seconds() - start;
    isc_detach_database(status, &db);
    fprintf(stderr, "fb_api_floor: %ld executions, %zu characters read\n", executed, touched);
    printf("%.6f\n", elapsed);
    free(script);
    free(password);
    return 0;
}
