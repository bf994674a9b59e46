#include "address/AddressTab.h"

#include "address/AddressBook.h"
#include "address/PostalClient.h"
#include "core/AppSettings.h"
#include "core/DataModule.h"
#include "core/DbErrorText.h"
#include "core/GridModel.h"
#include "core/KoreanBox.h"
#include "core/MessageBox.h"
#include "core/NamedWidget.h"
#include "core/SharedState.h"
#include "core/StatusTexts.h"
#include "core/StringGrid.h"
#include "core/TabContext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using address_sql::PartnerKind;

namespace {

const QStringList kPartnerHeaders{QStringLiteral("코드"), QStringLiteral("회원/거래처"), QStringLiteral("구분"),
                                  QStringLiteral("우편번호"), QStringLiteral("주소")};
const int kPartnerWidths[] = {70, 160, 60, 70, 420};
const QStringList kZipHeaders{QStringLiteral("우편번호"), QStringLiteral("도로명주소"), QStringLiteral("지번주소")};
const int kZipWidths[] = {70, 380, 380};

// The kinds of cbCustom, in its order.
const PartnerKind kKinds[] = {PartnerKind::All, PartnerKind::SalesCustomers, PartnerKind::PurchaseSuppliers, PartnerKind::Members};

QString saveFailed(QString reason)
{
    return QStringLiteral("주소 저장 실패: ") + db_error_text::ForLine(reason).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}
QString saved() { return QStringLiteral("저장했습니다"); }
QString choosePartnerFirst() { return QStringLiteral("변경할 거래처를 위 목록에서 먼저 고르십시오"); }
QString chooseAddressFirst() { return QStringLiteral("저장할 도로명 주소를 아래 목록에서 먼저 고르십시오 (우편번호 조회 후)"); }
QString unknownKind(const QString& kind)
{
    return QStringLiteral("구분 '%1'은(는) 회원·매출처·매입처가 아니어서 저장하지 않았습니다").arg(kind);
}
QString partnerGone(const QString& code) { return QStringLiteral("거래처 %1을(를) 찾지 못해 저장하지 않았습니다 (다시 조회하십시오)").arg(code); }

void setHeaders(GridModel& model, const QStringList& headers, const int* widths)
{
    for (int c = 0; c < headers.size(); ++c) {
        model.setCell(c, 0, headers.at(c));
        model.setColWidth(c, widths[c]);
    }
}

QLabel* hint(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setStyleSheet(QStringLiteral("color: #1f4e9b"));
    return label;
}

} // namespace

AddressTab::AddressTab(TabContext& context, QWidget* parent) : Tab(context, parent), m_postal(new postal::Client(this))
{
    cbCustom = named<QComboBox>(this, "cbCustom");
    cbCustom->addItems({QStringLiteral("전체"), QStringLiteral("매출처"), QStringLiteral("매입처"), QStringLiteral("회원")});
    txtCustom = named<QLineEdit>(this, "txtCustom");
    btnFind = named<QPushButton>(this, "btnFind", QStringLiteral("조회"));

    sgCustomModel = new GridModel(2, static_cast<int>(kPartnerHeaders.size()), this);
    setHeaders(*sgCustomModel, kPartnerHeaders, kPartnerWidths);
    sgCustom = named<StringGrid>(this, "sgCustom");
    sgCustom->setRowSelect(true);
    sgCustom->setSelectionColours(StringGrid::ReportUnfocused, StringGrid::ReportUnfocused);
    sgCustomModel->setStretchCol(4);
    sgCustom->setAutoFitColumns(true);
    sgCustom->setGridModel(sgCustomModel);

    txtAdd = named<QLineEdit>(this, "txtAdd");
    RadioGroup1 = named<QGroupBox>(this, "RadioGroup1", QStringLiteral("검색구분"));
    rbRoad = named<QRadioButton>(RadioGroup1, "rbRoad", QStringLiteral("도로명"));
    rbDistrict = named<QRadioButton>(RadioGroup1, "rbDistrict", QStringLiteral("동명"));
    rbDistrict->setChecked(true);
    auto* radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(rbRoad);
    radios->addWidget(rbDistrict);
    btnFindZip = named<QPushButton>(this, "btnFindZip", QStringLiteral("조회"));

    sgZipModel = new GridModel(2, static_cast<int>(kZipHeaders.size()), this);
    setHeaders(*sgZipModel, kZipHeaders, kZipWidths);
    sgZip = named<StringGrid>(this, "sgZip");
    sgZip->setRowSelect(true);
    sgZipModel->setStretchCol(2);
    sgZip->setAutoFitColumns(true);
    sgZip->setGridModel(sgZipModel);

    txtAddAddr = named<QLineEdit>(this, "txtAddAddr");
    btnChange = named<QPushButton>(this, "btnChange", QStringLiteral("변경"));
    lbPostalHost = named<QLabel>(this, "lbPostalHost", noPostalHost());
    lbPostalHost->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold"));
    lbPostalHost->setWordWrap(true);
    lbPostalHost->hide();

    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("고객구분"), this));
    find->addWidget(cbCustom);
    find->addWidget(txtCustom, 1);
    find->addWidget(btnFind);
    find->addWidget(hint(this, "<= 거래처를 먼저 조회합니다."));
    find->addStretch();

    auto* base = new QHBoxLayout;
    base->addWidget(new QLabel(QStringLiteral("기준주소(동명 + 번지수/ 도로명 + 호수)"), this));
    base->addWidget(txtAdd, 1);
    base->addWidget(RadioGroup1);
    base->addWidget(btnFindZip);
    base->addWidget(hint(this, "<= 선택된 거래처의 주소 중 필요한 부분만 남긴 후 조회합니다"));

    auto* change = new QHBoxLayout;
    change->addWidget(hint(this, "마지막으로 해당되는 도로명 주소를 선택한 후 나머지 [추가주소]를 입력한 후 [변경]을 클릭하면 저장됩니다 =>"));
    change->addStretch();
    change->addWidget(new QLabel(QStringLiteral("추가주소"), this));
    change->addWidget(txtAddAddr, 1);
    change->addWidget(btnChange);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(find);
    layout->addWidget(sgCustom, 1);
    layout->addLayout(base);
    layout->addWidget(lbPostalHost);
    layout->addWidget(hint(this, "조회된 도로명 주소 중에서 올바른 것을 선택합니다"));
    layout->addWidget(sgZip, 1);
    layout->addLayout(change);
    wire();
}

void AddressTab::wire()
{
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnFindZip, &QPushButton::clicked, this, [this] { btnFindZipClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    connect(sgCustom, &QAbstractItemView::clicked, this, [this] { sgCustomClick(); });
    connect(m_postal, &postal::Client::finished, this, &AddressTab::showPostalReply);
    txtCustom->installEventFilter(this);
}

void AddressTab::created()
{
    for (QLineEdit* box : {txtCustom, txtAdd, txtAddAddr})
        MakeKoreanBox(box);
}

bool AddressTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCustom && event->type() == QEvent::KeyPress && txtCustomKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return Tab::eventFilter(watched, event);
}

QString AddressTab::noPostalHost()
{
    return QStringLiteral("우편 서비스의 주소 검색 서버가 설정되지 않아 도로명 주소를 조회할 수 없습니다. "
                          "메뉴의 '환경설정'(또는 KivoAdd.ini의 [Postal] Host)에서 정하십시오.");
}

bool AddressTab::postalHostSet() const { return !context().settings().postalHost.trimmed().isEmpty(); }

void AddressTab::showPostalHostNote() { lbPostalHost->setVisible(!postalHostSet()); }

void AddressTab::showEvent(QShowEvent* event)
{
    showPostalHostNote();
    Tab::showEvent(event);
}

void AddressTab::say(const QString& text)
{
    context().showStatus(text);
}

bool AddressTab::txtCustomKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    btnFindClick();
    return true;
}

void AddressTab::btnFindClick()
{
    if (busy())
        return;
    btnFind->setEnabled(false);
    try {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(QStringLiteral("the data module does not exist yet"));
        const PartnerKind kind = kKinds[qBound(0, cbCustom->currentIndex(), 3)];
        const auto rows = address_book::FindPartners(*dm, context().shared().values().BackendKind, kind, txtCustom->text());
        if (rows.empty()) {
            // The partners listed before stay.
            say(status_text::nothingFound());
        } else {
            sgCustomModel->beginBulk();
            sgCustomModel->setRowCount(static_cast<int>(rows.size()) + 1);
            for (int c = 0; c < kPartnerHeaders.size(); ++c)
                sgCustomModel->setCell(c, 0, kPartnerHeaders.at(c));
            int r = 1;
            for (const auto& p : rows) {
                const QString cells[] = {p.code, p.name, p.kindText, p.zipCode, p.address};
                for (int c = 0; c < 5; ++c)
                    sgCustomModel->setCell(c, r, cells[c], QVariant());
                ++r;
            }
            sgCustomModel->endBulk();
            sgCustom->setRow(1);
        }
    } catch (const DbError& e) {
        say(status_text::searchFailed(e.message()));
    }
    btnFind->setEnabled(true);
}

void AddressTab::sgCustomClick()
{
    const int row = sgCustom->row();
    if (row < 1 || row >= sgCustomModel->rowCount())
        return;
    txtAdd->setText(address_book::BaseAddress(sgCustomModel->cell(4, row)));
}

void AddressTab::btnFindZipClick()
{
    if (m_postal->running() || !btnFindZip->isEnabled())
        return;
    showPostalHostNote();
    if (!postalHostSet()) {
        say(noPostalHost());
        return;
    }
    const AppSettings& s = context().settings();
    const postal::SearchKind kind = rbRoad->isChecked() ? postal::SearchKind::Road : postal::SearchKind::District;
    btnFindZip->setEnabled(false);
    if (!m_postal->search({s.postalHost, s.postalPort, s.postalTimeoutSeconds, s.postalKey}, txtAdd->text(), kind))
        btnFindZip->setEnabled(true);
}

void AddressTab::showPostalReply(const postal::SearchReply& reply)
{
    btnFindZip->setEnabled(true);
    if (!reply.ok()) {
        // The address grid keeps what it showed. The text carries no service key (postal::Client).
        ShowError(this, reply.error);
        emit postalSearchFinished();
        return;
    }
    // One row per child of the reply's root; row 0 then takes the captions.
    const int rows = qMax(1, static_cast<int>(reply.children.size()));
    sgZipModel->beginBulk();
    sgZipModel->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        sgZipModel->clearRow(r);
    for (int r = 0; r < static_cast<int>(reply.children.size()); ++r) {
        if (const auto& found = reply.children.at(r)) {
            sgZipModel->setCell(0, r, found->zipCode);
            sgZipModel->setCell(1, r, found->roadAddress);
            sgZipModel->setCell(2, r, found->lotAddress);
        }
    }
    for (int c = 0; c < kZipHeaders.size(); ++c)
        sgZipModel->setCell(c, 0, kZipHeaders.at(c));
    sgZipModel->endBulk();
    sgZip->setFocus();
    if (rows > 1)
        sgZip->setRow(1);
    emit postalSearchFinished();
}

void AddressTab::btnChangeClick()
{
    if (busy())
        return;
    const int zipRow = sgZip->row();
    const int partnerRow = sgCustom->row();
    // Only a found address goes to a found partner: the caption row and the rows of other children
    // carry no address. Each missing choice is said.
    if (partnerRow < 1 || partnerRow >= sgCustomModel->rowCount() || sgCustomModel->cell(0, partnerRow).isEmpty()) {
        say(choosePartnerFirst());
        return;
    }
    const QString roadAddress = zipRow >= 1 && zipRow < sgZipModel->rowCount() ? sgZipModel->cell(1, zipRow) : QString();
    if (roadAddress.trimmed().isEmpty()) {
        say(chooseAddressFirst());
        return;
    }
    const address_book::AddressParts parts = address_book::SplitRoadAddress(roadAddress, txtAddAddr->text());
    const QString kindText = sgCustomModel->cell(2, partnerRow);
    const QString code = sgCustomModel->cell(0, partnerRow);
    const QString zipCode = sgZipModel->cell(0, zipRow);
    try {
        TDM* dm = context().dm();
        if (!dm)
            throw DbError(QStringLiteral("the data module does not exist yet"));
        switch (address_book::SavePartnerAddress(*dm, context().shared().values().BackendKind, kindText, code, zipCode, parts)) {
        case address_book::Saved::Done:
            sgCustomModel->setCell(3, partnerRow, zipCode);
            sgCustomModel->setCell(4, partnerRow, parts.joined());
            say(saved());
            break;
        case address_book::Saved::UnknownKind:
            say(unknownKind(kindText));
            break;
        case address_book::Saved::NoSuchRow:
            say(partnerGone(code));
            break;
        }
    } catch (const DbError& e) {
        say(saveFailed(e.message()));
    }
}
