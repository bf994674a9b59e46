#pragma once

#include "core/Tab.h"
#include "core/LongRun.h"
#include "import/ImportDelete.h"
#include "import/ImportMapping.h"
#include "import/ImportRules.h"
#include "import/ImportRun.h"


#include <array>
#include <memory>
#include <vector>

class GridModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class StringGrid;

// The product master import tab ("상품자료 넣기"): a workbook loaded into the import grid, the column
// mapping, the basic and detail inserts with their dry runs, the two deletes, the result list of the
// last run and its refused rows as a workbook. Mappings are remembered per workbook heading row.
class ImportTab : public Tab
{
    Q_OBJECT

public:
    explicit ImportTab(TabContext& context, QWidget* parent = nullptr);
    ~ImportTab() override;

    void setBusy(bool busy) override;

    // The SQL tidier's panel, which lives at the bottom of this tab.
    void placeSqlPanel(QWidget* panel);

    // Handlers.
    void btnBrowseClick();
    void btnLoadFileClick();
    void Button5Click();    // 기본넣기
    void Button125Click();  // 상세넣기
    void Button13Click();   // 상세지우기
    void Button14Click();   // 기본지우기
    void btnPreviewBasicClick();
    void btnPreviewDetailClick();
    void btnStopImportClick();
    void btnExportRefusedClick();
    // The refused rows of the last run or dry run as a workbook at path; false (and a message) when
    // it could not be written.
    bool exportRefused(const QString& path);

    // The mapping as the boxes hold it, and the boxes set from one.
    ImportMapping mapping() const;
    void setMapping(const ImportMapping& mapping);
    // Rows per commit of the inserts (tests make it small to stop between batches).
    void setBatchRows(int rows) { m_batchRows = rows; }
    // Where mapping profiles are kept (the program folder's file unless set).
    void setProfilePath(const QString& path) { m_profilePath = path; }
    const std::vector<RowResult>& lastResults() const { return m_lastResults; }

    QLineEdit* txtPath = nullptr;
    QPushButton* btnBrowse = nullptr;        // 찾아보기
    QPushButton* btnLoadFile = nullptr;      // 상품파일 불러오기
    GridModel* grdSModel = nullptr;
    StringGrid* grdS = nullptr;
    std::array<QLineEdit*, kMapFieldCount> settingBoxes{};  // txt1 ... txt34, in MapField order
    QComboBox* cbOrder = nullptr;            // BarWork 1..4
    QSpinBox* SpinEdit2 = nullptr;           // start row
    QLabel* Label9 = nullptr;                // 진행상태
    QListWidget* lstErrRow = nullptr;
    QCheckBox* cbOnly = nullptr;
    QCheckBox* cbWOrder = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button125 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* btnPreviewBasic = nullptr;
    QPushButton* btnPreviewDetail = nullptr;
    QPushButton* btnStopImport = nullptr;    // 중지
    QPushButton* btnExportRefused = nullptr;
    QLabel* lblResultCounts = nullptr;
    GridModel* grdResultModel = nullptr;
    StringGrid* grdResult = nullptr;

private:
    // Connects the widgets to their handlers and to the shared state; once, from the constructor.
    void wire();
    void startRun(InsertKind kind, bool dryRun);
    void runStepped();
    void runFinished(const LongRun::Outcome& outcome);
    void appendResults(size_t from);
    void deleteAll(ProductTable table);
    void say(const QString& text);
    DetailState carryFor(const ImportMapping& mapping) const;
    QString profilePath() const;

    QVBoxLayout* m_layout = nullptr;
    std::unique_ptr<ImportRun> m_run;
    bool m_runDry = false;
    InsertKind m_runKind = InsertKind::Basic;
    size_t m_shownResults = 0;
    std::vector<RowResult> m_lastResults;
    int m_batchRows = 500;
    QString m_profilePath;
    // Where the last detail insert stopped, so that a resume at that row continues its detail numbers.
    struct Carry
    {
        bool valid = false;
        quint64 load = 0;
        int nextRow = 0;
        DetailState state;
    } m_carry;
    quint64 m_load = 0;  // counts workbook loads
    // The loaded workbook's columns (0 = A) that held only numbers: the refused rows keep them numbers.
    std::vector<bool> m_numberColumns;
};
