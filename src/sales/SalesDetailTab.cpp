#include "sales/SalesDetailTab.h"

#include "core/Amounts.h"
#include "core/AppSettings.h"
#include "core/BandedGrid.h"
#include "core/ButtonTexts.h"
#include "core/Cp949.h"
#include "core/DataModule.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/KoreanBox.h"
#include "core/NamedWidget.h"
#include "core/PeriodButton.h"
#include "core/ReportModel.h"
#include "core/SharedState.h"
#include "core/SaveDialog.h"
#include "core/StatementPrinter.h"
#include "core/StatusTexts.h"
#include "core/StoreName.h"
#include "core/TabContext.h"
#include "core/XlsxExport.h"
#include "partners/PartnerSearch.h"
#include "picker/PartnerChooser.h"
#include "sales/SalesDetail.h"
#include "sales/SalesTexts.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

SalesDetailTab::SalesDetailTab(TabContext& context, QWidget* parent) : Tab(context, parent)
{
    dtFDate = MakePeriodDateBox(this, "dtFDate");
    dtTDate = MakePeriodDateBox(this, "dtTDate");
    NxButton2 = new PeriodButton(dtFDate, dtTDate, QStringLiteral("pmDate"), this);
    NxButton2->setObjectName(QStringLiteral("NxButton2"));
    txtBuyerNm3 = named<QLineEdit>(this, "txtBuyerNm3");
    MakeKoreanBox(txtBuyerNm3, {true, true, true});
    btnMCMIDetail = named<QPushButton>(this, "btnMCMIDetail", button_text::search());
    btnMCDetailToExel = named<QPushButton>(this, "btnMCDetailToExel", button_text::toExcel());
    btnPrintDetail = named<QPushButton>(this, "btnPrintDetail", sales_text::print());
    btnPdfDetail = named<QPushButton>(this, "btnPdfDetail", sales_text::savePdf());

    detailModel = new ReportModel(this);
    detailModel->setObjectName(QStringLiteral("detailModel"));
    detailModel->setLayout(sales_detail::Layout());
    grdTVDetail = named<BandedGrid>(this, "grdTVDetail");
    grdTVDetail->setReportModel(detailModel);
    showBalanceFooter();

    auto* top = new QHBoxLayout;
    AddPeriodRow(top, dtFDate, dtTDate, NxButton2);
    top->addSpacing(12);
    top->addWidget(new QLabel(sales_text::partnerLabel(), this));
    top->addWidget(txtBuyerNm3, 1);
    top->addWidget(btnMCMIDetail);
    top->addWidget(btnMCDetailToExel);
    top->addWidget(btnPrintDetail);
    top->addWidget(btnPdfDetail);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdTVDetail, 1);
    wire();
}

void SalesDetailTab::wire()
{
    connect(btnMCMIDetail, &QPushButton::clicked, this, [this] { btnMCMIDetailClick(); });
    connect(btnMCDetailToExel, &QPushButton::clicked, this, [this] { btnMCDetailToExelClick(); });
    connect(btnPrintDetail, &QPushButton::clicked, this, [this] { PreviewStatement(statement(), window()); });
    connect(btnPdfDetail, &QPushButton::clicked, this, [this] {
        if (const QString said = SaveStatementAsked(statement(), context().settings().exportFolder, window()); !said.isEmpty())
            say(said);
    });
    txtBuyerNm3->installEventFilter(this);
}

void SalesDetailTab::created() {}

void SalesDetailTab::setBusy(bool busy)
{
    // The export stays enabled while busy. A read-only box still receives key presses, so Enter
    // can reach FindDetailBuyer, whose own busy() check stops it.
    btnMCMIDetail->setEnabled(!busy);
    txtBuyerNm3->setReadOnly(busy);
}

bool SalesDetailTab::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, because only a key event may be read as a
    // QKeyEvent. Returning true for Enter keeps the key from the line edit itself.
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
    context().showStatus(text, 10000);
}

void SalesDetailTab::FindDetailBuyer()
{
    if (busy())
        return;
    say(QString());
    SharedState& shared = context().shared();
    const AppState& state = shared.values();
    const cp949::SearchText typed = cp949::searchText(txtBuyerNm3->text(), state.BackendKind == backend::Firebird);
    if (!typed.refusal.isEmpty()) {
        say(status_text::searchFailed(typed.refusal));
        return;
    }
    shared.clearPartnerCode();
    try {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(db_text::notOpen(QStringLiteral("DB")), DbFailure::NotOpen);
        const PartnerChoice choice = ChoosePartner(*dm, state.BackendKind, PartnerFilter::All, typed.text, window());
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
    m_shown = {};
    detailModel->clear();
    m_balance = 0;
    showBalanceFooter();
}

void SalesDetailTab::ShowSalesDetail()
{
    if (busy())
        return;
    const AppState& state = context().shared().values();
    detailModel->clear();
    m_balance = 0;
    m_shown = {state.PartnerName, dtFDate->date(), dtTDate->date()};
    RunReportingErrors(window(), [&] {
        TDM* dm = context().dm();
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
    // The workbook names what the grid shows: the customer and period of the last search.
    const bool searched = m_shown.from.isValid();
    const QString name = searched ? m_shown.partnerName : context().shared().values().PartnerName;
    const QDate from = searched ? m_shown.from : dtFDate->date();
    const QDate to = searched ? m_shown.to : dtTDate->date();
    const QString path = ChooseExportPath(window(), button_text::toExcel(),
                                          sales_detail::ExportPath(context().settings().exportFolder, name, from, to));
    if (path.isEmpty()) {
        say(status_text::notExported());
        return;
    }
    TDM* dm = context().dm();
    const QString store = dm ? ReadStoreName(*dm, context().shared().values().BackendKind) : QString();
    const ExportResult result = ExportReportToXlsx(*detailModel, path, sales_text::workbookTitle(), grdTVDetail->columnWidths(),
                                                   sales_detail::ExportHeading(store, name, from, to));
    if (result.ok)
        say(status_text::exported(path));
    else
        ShowError(window(), status_text::exportFailed(result.error));
}

Statement SalesDetailTab::statement() const
{
    Statement st;
    st.title = sales_text::title();
    st.printed = QDate::currentDate();
    if (TDM* dm = context().dm()) {
        st.store = ReadStoreHeading(*dm, context().shared().values().BackendKind, context().settings());
    }
    st.partner = m_shown.from.isValid() ? m_shown.partnerName : QString();
    if (m_shown.from.isValid())
        st.period = m_shown.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" ~ ") + m_shown.to.toString(QStringLiteral("yyyy-MM-dd"));
    const ReportLayout& layout = detailModel->layout();
    const std::vector<int> widths = grdTVDetail->columnWidths();
    for (int c = 0; c < detailModel->columnCount(); ++c) {
        const GridColumn& column = layout.columns[static_cast<size_t>(c)];
        st.headers << column.header;
        st.widths.push_back(c < static_cast<int>(widths.size()) && widths[static_cast<size_t>(c)] > 0 ? widths[static_cast<size_t>(c)] : column.width);
        st.right.push_back(column.kind == CellKind::Amount || column.kind == CellKind::Number);
    }
    for (int r = 0; r < detailModel->rowTotal(); ++r) {
        QStringList cells;
        for (int c = 0; c < detailModel->columnCount(); ++c)
            cells << (detailModel->mergedWithAbove(r, c) ? QString() : detailModel->text(r, c));
        st.rows.push_back(cells);
    }
    if (detailModel->rowTotal() > 0) {
        st.opening = sales_text::opening(detailModel->text(0, sales_detail::kBalance));
        for (int c = 0; c < detailModel->columnCount(); ++c)
            st.totals << detailModel->footerText(c);
        st.totals[0] = sales_text::totals();
    }
    st.closing = sales_text::closing(FormatAmount(m_balance));
    return st;
}
