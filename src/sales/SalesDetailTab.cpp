#include "sales/SalesDetailTab.h"

#include "core/Amounts.h"
#include "core/AppSettings.h"
#include "core/BandedGrid.h"
#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/KoreanBox.h"
#include "core/NamedWidget.h"
#include "core/PeriodButton.h"
#include "core/ReportModel.h"
#include "core/SharedState.h"
#include "core/StatusTexts.h"
#include "core/TabContext.h"
#include "core/XlsxExport.h"
#include "ledger/PartnerSearch.h"
#include "picker/PartnerChooser.h"
#include "sales/SalesDetail.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

SalesDetailTab::SalesDetailTab(QWidget* parent) : Tab(parent)
{
    dtFDate = MakePeriodDateBox(this, "dtFDate");
    dtTDate = MakePeriodDateBox(this, "dtTDate");
    NxButton2 = new PeriodButton(dtFDate, dtTDate, QStringLiteral("pmDate"), this);
    NxButton2->setObjectName(QStringLiteral("NxButton2"));
    txtBuyerNm3 = named<QLineEdit>(this, "txtBuyerNm3");
    MakeKoreanBox(txtBuyerNm3, {true, true, true});
    btnMCMIDetail = named<QPushButton>(this, "btnMCMIDetail", QStringLiteral("조  회"));
    btnMCDetailToExel = named<QPushButton>(this, "btnMCDetailToExel", QStringLiteral("엑셀로"));

    detailModel = new ReportModel(this);
    detailModel->setObjectName(QStringLiteral("detailModel"));
    detailModel->setLayout(sales_detail::Layout());
    grdTVDetail = named<BandedGrid>(this, "grdTVDetail");
    grdTVDetail->setReportModel(detailModel);
    showBalanceFooter();

    auto* top = new QHBoxLayout;
    AddPeriodRow(top, dtFDate, dtTDate, NxButton2);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("업체명"), this));
    top->addWidget(txtBuyerNm3, 1);
    top->addWidget(btnMCMIDetail);
    top->addWidget(btnMCDetailToExel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdTVDetail, 1);
}

void SalesDetailTab::attach(TabContext& context)
{
    Tab::attach(context);
    connect(btnMCMIDetail, &QPushButton::clicked, this, [this] { btnMCMIDetailClick(); });
    connect(btnMCDetailToExel, &QPushButton::clicked, this, [this] { btnMCDetailToExelClick(); });
    txtBuyerNm3->installEventFilter(this);
}

void SalesDetailTab::created() {}

void SalesDetailTab::setBusy(bool busy)
{
    btnMCMIDetail->setEnabled(!busy);
    txtBuyerNm3->setReadOnly(busy);
}

bool SalesDetailTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtBuyerNm3 && event->type() == QEvent::KeyPress)
        return txtBuyerNm3KeyPress(static_cast<QKeyEvent*>(event)->key());
    return Tab::eventFilter(watched, event);
}

bool SalesDetailTab::txtBuyerNm3KeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    FindDetailBuyer();
    return true;
}

void SalesDetailTab::say(const QString& text)
{
    if (context())
        context()->showStatus(text, 10000);
}

void SalesDetailTab::FindDetailBuyer()
{
    if (!context() || busy())
        return;
    say(QString());
    SharedState& shared = context()->shared();
    const AppState& state = shared.values();
    const cp949::SearchText typed = cp949::searchText(txtBuyerNm3->text(), state.BackendKind == backend::Firebird);
    if (!typed.refusal.isEmpty()) {
        say(status_text::searchFailed(typed.refusal));
        return;
    }
    shared.clearPartnerCode();
    try {
        TDM* dm = context()->dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        const PartnerChoice choice = ChoosePartner(*dm, state.BackendKind, PartnerSearch::All, typed.text, window());
        if (choice.outcome == PartnerChoice::NotFound)
            say(status_text::nothingFound());
        if (choice.outcome != PartnerChoice::Chosen) {
            // No customer chosen: the detail of the one before does not stay under what the box says.
            clearDetail();
            return;
        }
        shared.setPartner(choice.code, choice.name);
        txtBuyerNm3->setText(status_text::partnerBox(state.PartnerCode, state.PartnerName));
        if (state.PartnerCode.isEmpty())
            return;
        shared.setLedgerKind(PartnerSearch::ledgerKindFor(choice.partnerKind, state.LedgerKind));
        ShowSalesDetail();
    } catch (const DbError& e) {
        say(status_text::searchFailed(e.message()));
    } catch (const cp949::Unencodable& e) {
        say(status_text::searchFailed(e.message()));
    }
}

void SalesDetailTab::btnMCMIDetailClick()
{
    ShowSalesDetail();
}

void SalesDetailTab::showBalanceFooter()
{
    detailModel->setFooterText(sales_detail::kBalance, FormatAmount(m_balance));
}

void SalesDetailTab::clearDetail()
{
    detailModel->clear();
    m_balance = 0;
    showBalanceFooter();
}

void SalesDetailTab::ShowSalesDetail()
{
    if (!context() || busy())
        return;
    const AppState& state = context()->shared().values();
    detailModel->clear();
    m_balance = 0;
    RunReportingErrors(window(), [&] {
        TDM* dm = context()->dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        sales_detail::Report report =
            sales_detail::Run(*dm, state.BackendKind, state.PartnerCode, dtFDate->date(), dtTDate->date());
        m_balance = report.balance;
        detailModel->setRows(std::move(report.rows));
    });
    showBalanceFooter();
    if (detailModel->rowTotal() > 0)
        grdTVDetail->setCurrentRow(detailModel->rowTotal() - 1);
    if (detailModel->rowTotal() == 0)
        say(status_text::nothingFound());
}

void SalesDetailTab::btnMCDetailToExelClick()
{
    if (!context())
        return;
    const QString path = sales_detail::ExportPath(context()->settings().exportFolder, context()->shared().values().PartnerName);
    const ExportResult result = ExportReportToXlsx(*detailModel, path, QStringLiteral("매출상세내역"), grdTVDetail->columnWidths());
    if (result.ok)
        say(status_text::exported(path));
    else
        ShowError(window(), status_text::exportFailed(result.error));
}
