#include "ledger/AllPartnerRepair.h"

#include "core/AppState.h"
#include "core/DataModule.h"
#include "ledger/LedgerSql.h"
#include "ledger/LedgerTexts.h"

#include <utility>
#include <vector>

AllPartnerRepair::AllPartnerRepair(TDM& dm, AppState& state, LedgerTargets targets, Callbacks callbacks)
    : m_dm(dm), m_state(state), m_targets(std::move(targets)), m_callbacks(std::move(callbacks))
{
}

AllPartnerRepair::Result AllPartnerRepair::start(int kindItem, bool cbMiss)
{
    Result result;
    m_stopRequested = false;
    int kind = 0;
    if (kindItem == 1)
        kind = ledger_kind::SalesCustomer;
    else if (kindItem == 2)
        kind = ledger_kind::PurchaseSupplier;
    if (kind == 0)
        return result;
    m_state.LedgerKind = kind;

    std::vector<std::pair<QString, QString>> partners;
    const DbLink link = m_state.BackendKind == backend::Firebird ? DbLink::IB_Connection1 : DbLink::ZCon;
    try {
        m_dm.forEachRow(link, ledger_sql::partnerList(kind), {}, [&](const RowView& row) {
            partners.emplace_back(row.at(0), row.at(1));
            if (m_callbacks.partnerListed)
                m_callbacks.partnerListed(row.at(0), row.at(1));
        });
    } catch (const std::exception& e) {
        // As far as the list came, its partners are processed.
        result.listError = QString::fromStdString(e.what());
    }
    result.listed = static_cast<int>(partners.size());

    for (int i = 0; i < result.listed; ++i) {
        if (m_stopRequested) {
            result.stopped = true;
            break;
        }
        const auto& [code, name] = partners[static_cast<size_t>(i)];
        const Step step{i, code, name, ledger_text::partnerBox(code, name), QStringLiteral("0"), ledger_text::progress(i)};
        m_state.PartnerCode = code;
        m_state.PartnerName = name;
        if (m_callbacks.partnerStarting)
            m_callbacks.partnerStarting(step);

        LedgerRequest request;
        request.activePage = LedgerPage::Ledger;
        request.txtBuyerNm = step.partnerBox;
        request.BackendKind = m_state.BackendKind;
        request.LedgerKind = kind;
        request.PartnerCode = code;
        request.cbMiss = cbMiss;
        LedgerBuildResult built;
        try {
            result.lastStamp = {};
            built = BuildLedger(m_dm, request, m_targets);
        } catch (const DbError& e) {
            result.error = ledger_text::repairFailed(code, e.message());
            break;
        } catch (const std::exception& e) {
            result.error = ledger_text::repairFailed(code, QString::fromStdString(e.what()));
            break;
        }
        if (built.outcome == LedgerBuildResult::RebuildFailed) {
            // Rolled back: the partner keeps its old rows. The run stops here so that the user sees
            // which partner failed rather than a run that looks complete.
            result.error = ledger_text::repairFailed(code, built.message);
            break;
        }
        ++result.processed;
        if (built.outcome == LedgerBuildResult::Built)
            result.lastStamp = built.stamp;
        if (m_callbacks.partnerDone)
            m_callbacks.partnerDone(step, built);
    }
    return result;
}
