// kivoadd_demo: fills an empty KIVOII store database with demo data (see DemoData.h).
//
//   kivoadd_demo [--size demo|bench] [--partners N --vouchers M] [--heavy-rows N]
//                [--heavy-product-lines N] [--members N] [--variant S]
//                [--end-date yyyy-mm-dd|today] [--user NAME]
//                (--database PATH | --server HOST[/PORT] --database PATH --password-file FILE)
//
// Without --server the embedded engine opens PATH directly (no password needed). With --server the
// password is read from FILE (first line): it never travels on the command line or into the output.

#include "core/DataModule.h"
#include "demo/DemoData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <exception>

namespace {

// Everything this program prints itself goes to stderr, converted to the system's local encoding.
// The same function is handed to DemoData as its progress callback.
void print(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// Reads a count option. Text that is no int, an empty value or a number too large for int fails
// the conversion, and a negative number is refused too; zero passes. The exception ends up in
// main's catch block.
int intOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < 0)
        throw std::runtime_error(QStringLiteral("--%1 needs a whole number, not '%2'").arg(name, parser.value(name)).toStdString());
    return value;
}

} // namespace

// Options and the password file are checked before the database is opened, so a mistyped command
// line leaves the database untouched.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills an empty KIVOII store database with demo data."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("database"), QStringLiteral("Database file (on the server when --server is given)."), QStringLiteral("path")},
        {QStringLiteral("server"), QStringLiteral("Firebird server host[/port]; without it the embedded engine is used."), QStringLiteral("host")},
        {QStringLiteral("password-file"), QStringLiteral("File whose first line is the server password."), QStringLiteral("file")},
        {QStringLiteral("user"), QStringLiteral("Database user (default SYSDBA)."), QStringLiteral("name"), QStringLiteral("SYSDBA")},
        {QStringLiteral("size"), QStringLiteral("Preset: demo (a few dozen partners) or bench (hundreds of thousands of vouchers)."), QStringLiteral("preset"), QStringLiteral("demo")},
        {QStringLiteral("partners"), QStringLiteral("Number of partners (customers and suppliers)."), QStringLiteral("n")},
        {QStringLiteral("vouchers"), QStringLiteral("Number of sales vouchers in the year."), QStringLiteral("m")},
        {QStringLiteral("heavy-rows"), QStringLiteral("Source rows of the supplier S9000 and of the customer C9000."), QStringLiteral("n")},
        {QStringLiteral("heavy-product-lines"), QStringLiteral("Sales lines of the product with barcode 2000000000008."), QStringLiteral("n")},
        {QStringLiteral("members"), QStringLiteral("Number of members with points (instead of the preset's)."), QStringLiteral("n")},
        {QStringLiteral("variant"), QStringLiteral("Which of the possible databases to make (same number, same data)."), QStringLiteral("s"), QStringLiteral("1")},
        {QStringLiteral("end-date"), QStringLiteral("Last day of the year of vouchers, or 'today'."), QStringLiteral("date"), QStringLiteral("today")},
    });
    // On --help or an unknown option the parser ends the process here by itself; the code below
    // only has to deal with missing or wrong values.
    parser.process(app);

    try {
        if (!parser.isSet(QStringLiteral("database")))
            throw std::runtime_error("--database is required");
        DemoOptions options;
        const QString preset = parser.value(QStringLiteral("size"));
        if (preset == QStringLiteral("demo"))
            options.size = DemoSize::demo();
        else if (preset == QStringLiteral("bench"))
            options.size = DemoSize::bench();
        else
            throw std::runtime_error("--size is demo or bench");
        // The preset has to be chosen before this point because it supplies whichever of the two
        // counts is not given. With "--size bench --vouchers 500" the partner count is the bench
        // preset's customers plus suppliers, and forCounts then works out a new size from that and
        // 500.
        if (parser.isSet(QStringLiteral("partners")) || parser.isSet(QStringLiteral("vouchers"))) {
            const int partners = parser.isSet(QStringLiteral("partners")) ? intOption(parser, QStringLiteral("partners"))
                                                                          : options.size.customers + options.size.suppliers;
            const int vouchers = parser.isSet(QStringLiteral("vouchers")) ? intOption(parser, QStringLiteral("vouchers"))
                                                                          : options.size.saleVouchers;
            options.size = DemoSize::forCounts(partners, vouchers);
        }
        // These overrides must follow forCounts, which replaces the whole size; set earlier, they
        // would be lost.
        if (parser.isSet(QStringLiteral("heavy-rows")))
            options.size.heavyRows = intOption(parser, QStringLiteral("heavy-rows"));
        if (parser.isSet(QStringLiteral("heavy-product-lines")))
            options.size.heavyProductLines = intOption(parser, QStringLiteral("heavy-product-lines"));
        if (parser.isSet(QStringLiteral("members")))
            options.size.members = intOption(parser, QStringLiteral("members"));
        // The flag tells a typed 0, which is accepted, from text that failed to convert and also
        // yields 0.
        bool variantOk = false;
        options.variant = parser.value(QStringLiteral("variant")).toULongLong(&variantOk);
        if (!variantOk)
            throw std::runtime_error("--variant needs a whole number");
        const QString end = parser.value(QStringLiteral("end-date"));
        // A date that does not fit the pattern or the calendar, such as 2023-02-30, comes back
        // invalid and is refused by the next check. The word "today" must be in lower case.
        options.lastDay = end == QStringLiteral("today") ? QDate::currentDate() : QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
        if (!options.lastDay.isValid())
            throw std::runtime_error("--end-date is yyyy-mm-dd or today");

        // Without --server the target keeps its default server and password, and a --password-file
        // given alone is not read.
        FirebirdTarget target;
        target.path = parser.value(QStringLiteral("database"));
        target.user = parser.value(QStringLiteral("user"));
        if (parser.isSet(QStringLiteral("server"))) {
            target.server = parser.value(QStringLiteral("server"));
            QFile file(parser.value(QStringLiteral("password-file")));
            // The option is tested before the open, so a missing --password-file and an unreadable
            // file end in the same message.
            if (!parser.isSet(QStringLiteral("password-file")) || !file.open(QIODevice::ReadOnly))
                throw std::runtime_error("--server needs a readable --password-file");
            // readLine keeps the line end, which trimmed removes. Blanks around the password go
            // with it, so a password cannot begin or end with a space.
            target.password = QString::fromUtf8(file.readLine()).trimmed();
        }

        // Declared before the DemoData that works through it, so the connection is destroyed last.
        TDM dm;
        dm.OpenFirebird(target);
        DemoData demo(dm);
        demo.setProgress(print);
        QElapsedTimer timer;
        // Started after the database is open: the time reported at the end covers generating the
        // data and printing the summary, not connecting.
        timer.start();
        const DemoSummary summary = demo.generate(options);
        // The negative width pads each name on the right to 16 characters, which lines the values
        // up in one column.
        for (auto it = summary.begin(); it != summary.end(); ++it)
            print(QStringLiteral("%1 %2").arg(it.key(), -16).arg(it.value()));
        print(QStringLiteral("done in %1 s").arg(timer.elapsed() / 1000.0, 0, 'f', 1));
        return 0;
    } catch (const std::exception& e) {
        // Option errors and std::exception failures from the database or the generator all end
        // here as one line and exit code 1, so a calling script can tell failure from success.
        print(QStringLiteral("kivoadd_demo: %1").arg(QString::fromStdString(e.what())));
        return 1;
    }
}
