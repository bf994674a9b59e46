/*
 * Decides whether a command line asks for a run without a window and turns it into a Request.
 * IsBatch scans for a word that selects such a run; Parse then walks the list left to right,
 * taking an option's value along with it, and checks the combination once the list is used up. The
 * first fault ends parsing and comes back as text in the Request's error field, so nothing is
 * printed here.
 */
#include "batch/BatchArguments.h"

#include "core/StoreCodes.h"

namespace batch {
namespace {

const QString kRepair = QStringLiteral("--repair");
const QString kPointsCheck = QStringLiteral("--points-check");
const QString kRecord = QStringLiteral("--record");
const QString kReport = QStringLiteral("--report");
const QString kLog = QStringLiteral("--log");

bool isHelp(const QString& a)
{
    return a == QStringLiteral("--help") || a == QStringLiteral("-h") || a == QStringLiteral("/?");
}

// A word naming neither kind gives None, which Parse turns into a refusal.
LedgerKind kindOf(const QString& word)
{
    // The partner kind's caption or its code, the code in either case.
    const auto names = [&word](const char* code) {
        return word == CodeCaption(CodeSet::PartnerKind, QLatin1String(code))
            || word.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
    };
    if (names(store_codes::SalesCustomer))
        return ledger_kind::SalesCustomer;
    if (names(store_codes::PurchaseSupplier))
        return ledger_kind::PurchaseSupplier;
    return LedgerKind::None;
}

// Starts from a fresh Request, so options gathered before the fault are dropped. The mode keeps
// its default, so a caller must test error before mode, as runBatch does.
Request refused(const QString& why)
{
    Request r;
    r.error = why;
    return r;
}

} // namespace

// "--record", "--report" or "--log" without one of these words returns false, and main goes on to
// open the window.
bool IsBatch(const QStringList& arguments)
{
    for (const QString& a : arguments)
        if (a == kRepair || a == kPointsCheck || isHelp(a))
            return true;
    return false;
}

Request Parse(const QStringList& arguments)
{
    Request r;
    bool repair = false;
    bool points = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // False on the last argument: with two arguments and i = 1, 2 < 2 fails. It guards the
        // reads of the following element below.
        const bool hasValue = i + 1 < arguments.size();
        // Help wins over what follows it, but not over an earlier fault. "--repair --help" is
        // refused, because "--help" is then read as the partner kind.
        if (isHelp(a)) {
            Request help;
            help.mode = Request::Mode::Help;
            return help;
        }
        if (a == kRepair) {
            if (!hasValue)
                return refused(QStringLiteral("--repair 뒤에 거래처 종류(매출처, 매입처, MC, MI)를 적으세요."));
            // Moving i past the value keeps the loop from reading it as an option; the message
            // below relies on i now pointing at it.
            r.kind = kindOf(arguments.at(++i));
            if (r.kind == LedgerKind::None)
                return refused(QStringLiteral("거래처 종류 \"%1\"을(를) 알 수 없습니다. 매출처, 매입처, MC, MI 중 하나를 적으세요.")
                                   .arg(arguments.at(i)));
            repair = true;
        } else if (a == kPointsCheck) {
            points = true;
        } else if (a == kRecord) {
            r.record = true;
        } else if (a == kReport || a == kLog) {
            // A following option is not taken for a file name, so "--report --record" is refused.
            // The size test must stay first, or at(i + 1) could run past the end.
            if (!hasValue || arguments.at(i + 1).startsWith(QStringLiteral("--")))
                return refused(QStringLiteral("%1 뒤에 파일 이름을 적으세요.").arg(a));
            (a == kReport ? r.report : r.log) = arguments.at(++i);
            // The ending is checked for the report alone, in either case: "out.XLSX" passes.
            if (a == kReport && !r.report.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
                return refused(QStringLiteral("보고서는 .xlsx 파일입니다: %1").arg(r.report));
        } else {
            return refused(QStringLiteral("알 수 없는 인수입니다: %1").arg(a));
        }
    }
    // Checked after the loop so that order does not matter: "--record --repair MC" is accepted
    // like "--repair MC --record".
    if (repair && points)
        return refused(QStringLiteral("--repair와 --points-check는 한 번에 하나만 적으세요."));
    if (points && r.record)
        return refused(QStringLiteral("--record는 --repair와 함께만 씁니다. 포인트 점검은 읽기만 합니다."));
    if (!repair && !points)
        return refused(QStringLiteral("할 일이 없습니다: --repair 매출처, --repair 매입처 또는 --points-check를 적으세요."));
    // Exactly one of the two flags is set by now.
    r.mode = points ? Request::Mode::PointsCheck : Request::Mode::Repair;
    return r;
}

QString HelpText()
{
    // Keep this in step with Parse and with the codes runBatch returns.
    return QStringLiteral(
        "KIVOII 보조 — 창 없이 돌리는 작업 (예약 작업, cron)\n"
        "\n"
        "  kivoadd --repair 매출처|매입처|MC|MI [--record] [--report 파일.xlsx] [--log 파일]\n"
        "      거래처 한 종류 전체의 잔액을 다시 맞춥니다 (\"전체조회기록\"과 같습니다).\n"
        "      SQL Server(KIVOStationery)에서는 일별 잔액을 다시 씁니다.\n"
        "      Firebird(KIVOII)에서는 --record 없이 바뀔 거래처만 알려 주고, --record가 있으면\n"
        "      다른 거래처마다 \"기록\"처럼 기록합니다 (거래처마다 한 트랜잭션, 되돌리기 파일).\n"
        "  kivoadd --points-check [--report 파일.xlsx] [--log 파일]\n"
        "      회원마다 전표의 적립·사용 포인트와 적립금(MBR_MILEAGE)을 맞대어 보고, 다른 회원을\n"
        "      알려 줍니다 (읽기만 합니다).\n"
        "  --report 파일.xlsx  결과 목록을 엑셀 파일로 씁니다.\n"
        "  --log 파일          거래처마다 한 줄씩 덧붙여 씁니다.\n"
        "  --help              이 도움말.\n"
        "\n"
        "설정은 프로그램 옆의 Environment.ini와 KivoAdd.ini에서 읽습니다.\n"
        "끝 코드: 0 모두 성공, 1 일부 실패 (포인트 점검: 끝까지 점검하지 못함), 2 시작하지 못함\n"
        "(인수 오류, 데이터베이스 없음).\n");
}

} // namespace batch
