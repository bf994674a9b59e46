#include "core/DataModule.h"

#include "core/Cp949.h"

#include <soci/firebird/soci-firebird.h>
#include <soci/odbc/soci-odbc.h>
#include <soci/soci.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// SOCI starts Firebird transactions with the client's default parameters: snapshot isolation, and a
// writer that meets a locked row waits until the other transaction ends, which freezes the window
// while the store product holds the row. We start them ourselves (read committed, as the store
// product does, and a lock timeout). SOCI keeps the handle private; an explicit instantiation is the
// one standard way to name it.
struct TrhpTag
{
    using type = isc_tr_handle soci::firebird_session_backend::*;
};
template <typename Tag, typename Tag::type Member>
struct PrivateMember
{
    friend typename Tag::type memberOf(Tag) { return Member; }
};
TrhpTag::type memberOf(TrhpTag);
template struct PrivateMember<TrhpTag, &soci::firebird_session_backend::trhp_>;

QString linkName(DbLink which)
{
    switch (which) {
    case DbLink::IB_Connection1: return QStringLiteral("IB_Connection1");
    case DbLink::IB_Transaction2: return QStringLiteral("IB_Transaction2");
    case DbLink::ZCon: return QStringLiteral("ZCon");
    case DbLink::ZCon1: return QStringLiteral("ZCon1");
    }
    return {};
}

QString formatNumber(double value)
{
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::floor(value))
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString formatTm(const std::tm& t)
{
    QString date = QStringLiteral("%1-%2-%3")
                       .arg(t.tm_year + 1900, 4, 10, QLatin1Char('0'))
                       .arg(t.tm_mon + 1, 2, 10, QLatin1Char('0'))
                       .arg(t.tm_mday, 2, 10, QLatin1Char('0'));
    if (t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0)
        return date;
    return date + QStringLiteral(" %1:%2:%3")
                      .arg(t.tm_hour, 2, 10, QLatin1Char('0'))
                      .arg(t.tm_min, 2, 10, QLatin1Char('0'))
                      .arg(t.tm_sec, 2, 10, QLatin1Char('0'));
}

// "?" outside quotes becomes ":p1", ":p2", ...: SOCI's placeholders, bound by position.
std::string placeholders(const std::string& sql, int& count)
{
    std::string out;
    out.reserve(sql.size() + 16);
    char quote = 0;
    count = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += ":p" + std::to_string(++count);
        } else {
            out += c;
        }
    }
    return out;
}

// Values bound to one statement; they must stay put while the statement runs.
struct BoundValue
{
    enum Kind { Text, Integer, Real } kind = Text;
    std::string text;
    long long integer = 0;
    double real = 0;
    soci::indicator indicator = soci::i_ok;
};

} // namespace

struct TDM::Link
{
    std::unique_ptr<soci::session> session;
    bool firebird = true;
    bool explicitTransaction = false;
    int lockTimeoutSeconds = 10;
    QString lastStatement;

    std::string toBytes(const QString& text) const
    {
        return firebird ? cp949::encode(text) : text.toUtf8().toStdString();
    }
    QString fromBytes(const std::string& bytes) const
    {
        return firebird ? cp949::decode(bytes) : QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    // Before every Firebird statement: make sure the transaction it joins is one of ours.
    void ensureFirebirdTransaction()
    {
        if (!firebird)
            return;
        // The library exports no type information for its backends: check the name, then cast.
        if (session->get_backend_name() != "firebird")
            return;
        auto* backend = static_cast<soci::firebird_session_backend*>(session->get_backend());
        isc_tr_handle& handle = backend->*memberOf(TrhpTag{});
        if (handle != 0)
            return;
        const char timeout = static_cast<char>(std::clamp(lockTimeoutSeconds, 1, 127));
        const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                            isc_tpb_wait, isc_tpb_lock_timeout, 1, timeout};
        ISC_STATUS_ARRAY status;
        if (isc_start_transaction(status, &handle, 1, &backend->dbhp_, static_cast<unsigned short>(sizeof tpb), tpb)) {
            char message[512];
            const ISC_STATUS* vector = status;
            QString text;
            while (fb_interpret(message, sizeof message, &vector))
                text += QString::fromLatin1(message) + QLatin1Char('\n');
            throw DbError(text.trimmed());
        }
    }
};

TDM::TDM()
{
    for (auto& l : m_links)
        l = std::make_unique<Link>();
}

TDM::~TDM() = default;

TDM::Link& TDM::link(DbLink which) { return *m_links[static_cast<size_t>(which)]; }
const TDM::Link& TDM::link(DbLink which) const { return *m_links[static_cast<size_t>(which)]; }

namespace {

std::unique_ptr<soci::session> connectFirebird(const FirebirdTarget& t)
{
    // The store databases are read with the ISO8859_1 character set so that their code page 949
    // bytes pass unchanged in both directions.
    // The library splits its connection text at blanks and takes quotes literally.
    std::string params;
    const std::pair<const char*, QString> parts[] = {
        {"service", t.service()}, {"user", t.user}, {"password", t.password}, {"charset", QStringLiteral("ISO8859_1")}};
    for (const auto& [key, value] : parts)
        params += std::string(params.empty() ? "" : " ") + key + '=' + cp949::encode(value);
    try {
        return std::make_unique<soci::session>(soci::firebird, params);
    } catch (const soci::soci_error& e) {
        throw DbError(cp949::decode(std::string(e.get_error_message())));
    }
}

} // namespace

void TDM::OpenFirebird(const FirebirdTarget& target)
{
    CloseFirebird();
    Link& l = link(DbLink::IB_Connection1);
    l.session = connectFirebird(target);
    l.firebird = true;
    l.lockTimeoutSeconds = target.lockTimeoutSeconds;
    m_firebirdTarget = target;
}

void TDM::CloseFirebird()
{
    for (DbLink which : {DbLink::IB_Connection1, DbLink::IB_Transaction2}) {
        Link& l = link(which);
        l.session.reset();
        l.explicitTransaction = false;
    }
}

void TDM::OpenSqlServer(const OdbcTarget& target)
{
    CloseSqlServer();
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1}) {
        Link& l = link(which);
        try {
            l.session = std::make_unique<soci::session>(soci::odbc, target.connectionString.toStdString());
        } catch (const soci::soci_error& e) {
            CloseSqlServer();
            throw DbError(QString::fromUtf8(e.get_error_message().c_str()));
        }
        l.firebird = false;
        // SQL Server's default is to wait for a locked row without end, which would freeze the
        // window while the store product holds a partner's rows.
        try {
            *l.session << "SET LOCK_TIMEOUT " + std::to_string(std::clamp(target.lockTimeoutSeconds, 1, 3600) * 1000);
        } catch (const soci::soci_error& e) {
            CloseSqlServer();
            throw DbError(QString::fromUtf8(e.get_error_message().c_str()));
        }
    }
}

void TDM::OpenSqlServerStandIn(const FirebirdTarget& target)
{
    CloseSqlServer();
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1}) {
        Link& l = link(which);
        l.session = connectFirebird(target);
        l.firebird = true;
        l.lockTimeoutSeconds = target.lockTimeoutSeconds;
    }
}

void TDM::CloseSqlServer()
{
    for (DbLink which : {DbLink::ZCon, DbLink::ZCon1}) {
        Link& l = link(which);
        l.session.reset();
        l.explicitTransaction = false;
    }
}

bool TDM::isOpen(DbLink which) const
{
    const Link& l = link(which);
    if (which == DbLink::IB_Transaction2 && !l.session)
        return link(DbLink::IB_Connection1).session != nullptr;
    return l.session != nullptr;
}

bool TDM::isFirebird(DbLink which) const { return link(which).firebird; }

bool TDM::inTransaction(DbLink which) const { return link(which).explicitTransaction; }

QString TDM::lastStatement(DbLink which) const { return link(which).lastStatement; }

void TDM::ensureOpen(DbLink which)
{
    Link& l = link(which);
    if (l.session)
        return;
    if (which == DbLink::IB_Transaction2 && link(DbLink::IB_Connection1).session) {
        l.session = connectFirebird(m_firebirdTarget);
        l.firebird = true;
        l.lockTimeoutSeconds = m_firebirdTarget.lockTimeoutSeconds;
        return;
    }
    throw DbError(QStringLiteral("%1: the database is not open").arg(linkName(which)));
}

void TDM::finishStatement(Link& l)
{
    if (!l.explicitTransaction)
        l.session->commit();
}

namespace {

class Statement
{
public:
    Statement(const std::string& sql, const QVariantList& params, const std::function<std::string(const QString&)>& toBytes)
    {
        int count = 0;
        m_sql = placeholders(sql, count);
        if (count != params.size())
            throw DbError(QStringLiteral("the statement takes %1 values, %2 were given").arg(count).arg(params.size()));
        m_values.resize(static_cast<size_t>(params.size()));
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            BoundValue& b = m_values[static_cast<size_t>(i)];
            if (v.isNull()) {
                b.indicator = soci::i_null;
                b.text.clear();
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                b.kind = BoundValue::Integer;
                b.integer = v.toLongLong();
                break;
            case QMetaType::Double:
                b.kind = BoundValue::Real;
                b.real = v.toDouble();
                break;
            default:
                b.kind = BoundValue::Text;
                b.text = toBytes(v.toString());
            }
        }
    }

    void bind(soci::details::prepare_temp_type& prepared)
    {
        for (BoundValue& b : m_values) {
            switch (b.kind) {
            case BoundValue::Integer: prepared, soci::use(b.integer, b.indicator); break;
            case BoundValue::Real: prepared, soci::use(b.real, b.indicator); break;
            case BoundValue::Text: prepared, soci::use(b.text, b.indicator); break;
            }
        }
    }

    const std::string& sql() const { return m_sql; }

private:
    std::string m_sql;
    std::vector<BoundValue> m_values;
};

template <typename Fn>
auto guarded(const std::function<QString(const std::string&)>& fromBytes, Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const soci::soci_error& e) {
        throw DbError(fromBytes(e.get_error_message()).trimmed());
    } catch (const std::bad_cast&) {
        throw DbError(QStringLiteral("a column of an unexpected type was read"));
    }
}

} // namespace

void TDM::forEachRow(DbLink which, const QString& sql, const QVariantList& params,
                     const std::function<void(const RowView&)>& onRow)
{
    ensureOpen(which);
    Link& l = link(which);
    l.lastStatement = sql;
    auto toBytes = [&l](const QString& s) { return l.toBytes(s); };
    auto fromBytes = [&l](const std::string& s) { return l.fromBytes(s); };
    guarded(fromBytes, [&] {
        l.ensureFirebirdTransaction();
        Statement st(l.toBytes(sql), params, toBytes);
        soci::details::prepare_temp_type prepared = (l.session->prepare << st.sql());
        st.bind(prepared);
        soci::rowset<soci::row> rows(prepared);
        QStringList columns;
        QStringList values;
        bool first = true;
        for (const soci::row& r : rows) {
            const int n = static_cast<int>(r.size());
            if (first) {
                for (int i = 0; i < n; ++i)
                    columns << l.fromBytes(r.get_properties(static_cast<size_t>(i)).get_name()).toUpper();
                values.resize(n);
                first = false;
            }
            for (int i = 0; i < n; ++i) {
                const auto pos = static_cast<size_t>(i);
                if (r.get_indicator(pos) == soci::i_null) {
                    values[i].clear();
                    continue;
                }
                switch (r.get_properties(pos).get_data_type()) {
                case soci::dt_string: values[i] = l.fromBytes(r.get<std::string>(pos)); break;
                case soci::dt_double: values[i] = formatNumber(r.get<double>(pos)); break;
                case soci::dt_integer: values[i] = QString::number(r.get<int>(pos)); break;
                case soci::dt_long_long: values[i] = QString::number(r.get<long long>(pos)); break;
                case soci::dt_unsigned_long_long: values[i] = QString::number(r.get<unsigned long long>(pos)); break;
                case soci::dt_date: values[i] = formatTm(r.get<std::tm>(pos)); break;
                default: values[i] = l.fromBytes(r.get<std::string>(pos)); break;
                }
            }
            onRow(RowView(columns, values));
        }
        return 0;
    });
    guarded(fromBytes, [&] {
        finishStatement(l);
        return 0;
    });
}

QueryResult TDM::query(DbLink which, const QString& sql, const QVariantList& params)
{
    QueryResult result;
    forEachRow(which, sql, params, [&result](const RowView& row) {
        if (result.columns.isEmpty())
            result.columns = row.columns();
        result.rows.push_back(row.values());
    });
    return result;
}

long long TDM::execute(DbLink which, const QString& sql, const QVariantList& params)
{
    ensureOpen(which);
    Link& l = link(which);
    l.lastStatement = sql;
    auto toBytes = [&l](const QString& s) { return l.toBytes(s); };
    auto fromBytes = [&l](const std::string& s) { return l.fromBytes(s); };
    return guarded(fromBytes, [&] {
        l.ensureFirebirdTransaction();
        Statement st(l.toBytes(sql), params, toBytes);
        soci::details::prepare_temp_type prepared = (l.session->prepare << st.sql());
        st.bind(prepared);
        soci::statement statement(prepared);
        statement.execute(true);
        const long long affected = statement.get_affected_rows();
        finishStatement(l);
        return affected;
    });
}

long long TDM::executeMany(DbLink which, const QString& sql, const std::vector<QVariantList>& rows)
{
    if (rows.empty())
        return 0;
    ensureOpen(which);
    Link& l = link(which);
    l.lastStatement = sql;
    auto fromBytes = [&l](const std::string& s) { return l.fromBytes(s); };
    return guarded(fromBytes, [&] {
        l.ensureFirebirdTransaction();
        int count = 0;
        const std::string text = placeholders(l.toBytes(sql), count);
        const qsizetype width = rows.front().size();
        if (count != width)
            throw DbError(QStringLiteral("the statement takes %1 values, %2 were given").arg(count).arg(width));
        // The kind of each position: its first non-null value decides; numbers mixed with text go as text.
        std::vector<BoundValue> values(static_cast<size_t>(width));
        std::vector<bool> decided(static_cast<size_t>(width), false);
        for (const QVariantList& row : rows) {
            if (row.size() != width)
                throw DbError(QStringLiteral("the statement takes %1 values, %2 were given").arg(width).arg(row.size()));
            for (qsizetype i = 0; i < width; ++i) {
                const QVariant& v = row.at(i);
                if (v.isNull())
                    continue;
                BoundValue::Kind kind = BoundValue::Text;
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::Bool: kind = BoundValue::Integer; break;
                case QMetaType::Double: kind = BoundValue::Real; break;
                default: break;
                }
                BoundValue& b = values[static_cast<size_t>(i)];
                if (!decided[static_cast<size_t>(i)]) {
                    b.kind = kind;
                    decided[static_cast<size_t>(i)] = true;
                } else if (b.kind != kind) {
                    b.kind = (b.kind == BoundValue::Text || kind == BoundValue::Text) ? BoundValue::Text : BoundValue::Real;
                }
            }
        }
        soci::details::prepare_temp_type prepared = (l.session->prepare << text);
        for (BoundValue& b : values) {
            switch (b.kind) {
            case BoundValue::Integer: prepared, soci::use(b.integer, b.indicator); break;
            case BoundValue::Real: prepared, soci::use(b.real, b.indicator); break;
            case BoundValue::Text: prepared, soci::use(b.text, b.indicator); break;
            }
        }
        soci::statement statement(prepared);
        long long affected = 0;
        for (const QVariantList& row : rows) {
            for (qsizetype i = 0; i < width; ++i) {
                const QVariant& v = row.at(i);
                BoundValue& b = values[static_cast<size_t>(i)];
                b.indicator = v.isNull() ? soci::i_null : soci::i_ok;
                switch (b.kind) {
                case BoundValue::Integer: b.integer = v.toLongLong(); break;
                case BoundValue::Real: b.real = v.toDouble(); break;
                case BoundValue::Text: b.text = v.isNull() ? std::string() : l.toBytes(v.toString()); break;
                }
            }
            statement.execute(true);
            affected += statement.get_affected_rows();
        }
        finishStatement(l);
        return affected;
    });
}

void TDM::begin(DbLink which)
{
    ensureOpen(which);
    Link& l = link(which);
    guarded([&l](const std::string& s) { return l.fromBytes(s); }, [&] {
        if (l.firebird) {
            // A read left open by an earlier statement must not swallow the new unit of work.
            l.session->commit();
            l.ensureFirebirdTransaction();
        } else {
            l.session->begin();
        }
        return 0;
    });
    l.explicitTransaction = true;
}

void TDM::commit(DbLink which)
{
    ensureOpen(which);
    Link& l = link(which);
    l.explicitTransaction = false;
    guarded([&l](const std::string& s) { return l.fromBytes(s); }, [&] {
        l.session->commit();
        return 0;
    });
}

void TDM::rollback(DbLink which)
{
    Link& l = link(which);
    l.explicitTransaction = false;
    if (!l.session)
        return;
    guarded([&l](const std::string& s) { return l.fromBytes(s); }, [&] {
        l.session->rollback();
        return 0;
    });
}

QString QueryResult::value(int row, const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(name));
    return rows.at(static_cast<size_t>(row)).at(c);
}

QString RowView::value(const QString& name) const
{
    const int c = column(name);
    if (c < 0)
        throw DbError(QStringLiteral("no column %1 in the result").arg(name));
    return m_values.at(c);
}
