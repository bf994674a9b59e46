// The member tab's "전체 조회" on the bench database, whose members bench/run asks the demo generator
// for (KIVOADD_BENCH_MEMBERS):
//   member_list         every member with its points into the member grid, the totals summed, against
//                       isql-fb fetching the same rows
//   member_list_memory  peak memory of that listing, in a process of its own
#include "BenchSupport.h"

#include "core/DataModule.h"
#include "core/GridModel.h"
#include "members/MemberSearch.h"
#include "members/MemberSql.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const FirebirdTarget target = bench::target();
        // First, while this process is still small: the child inherits what the parent holds. The
        // child also tells what a member costs: its growth from before the listing to the peak.
        bench::reportMegabytes(QStringLiteral("member_list_memory"), bench::peakMegabytesOf([&] {
                                   const double before = bench::residentMegabytes();
                                   TDM own;
                                   own.OpenFirebird(target);
                                   GridModel rows(2, 7);
                                   rows.setFooterRows(1);
                                   const int listed = ListAllMembers(own, backend::Firebird, rows);
                                   bench::printListingCost("member_list_memory", "members", listed, before,
                                                           double(rows.bytesHeld()));
                               }),
                               300.0);

        TDM dm;
        dm.OpenFirebird(target);
        GridModel grid(2, 7);
        grid.setFooterRows(1);
        auto list = [&] { ListAllMembers(dm, backend::Firebird, grid); };
        // A first pass warms the server's page cache for both sides.
        list();
        const int members = grid.rowCount() - 2;
        if (members < 1000)
            throw std::runtime_error("the bench database holds too few members");
        const QString sql = member_sql::firebirdAllMembers() + QStringLiteral(";");
        const bench::Ratio ratio = bench::interleave([&] { return bench::seconds(list); },
                                                     [&] { return bench::isqlBestOf(1, target, sql); });
        std::fprintf(stderr, "member_list: %d members, ours %.3f s, isql-fb %.3f s\n", members, ratio.oursSeconds,
                     ratio.floorSeconds);
        bench::reportRatio(QStringLiteral("member_list"), ratio, 1.3);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "member_list: %s\n", e.what());
        return 1;
    }
}
