#pragma once

#include "import/ImportMapping.h"
#include "import/ImportRules.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class GridModel;
class TDM;

// What became of one grid row.
struct RowResult
{
    enum class Kind { Insert, Update, PassOver, Refuse };
    int row = 0;
    Kind kind = Kind::Insert;
    QString reason;  // a refusal's: the database's message or the rule that refused it
};

struct ImportCounts
{
    int inserted = 0;
    int updated = 0;
    int passedOver = 0;
    int refused = 0;
};

struct ImportRequest
{
    InsertKind kind = InsertKind::Basic;
    ImportMapping mapping;
    // Nothing is kept: the run's statements go to one transaction that is rolled back at the end.
    bool dryRun = false;
    // Rows per commit. A stop or a failure loses at most the batch in hand, and the next start row
    // is the first row of that batch.
    int batchRows = 500;
    // The detail insert's state where a stopped run ended, when this run resumes it.
    DetailState carry;
};

// One basic or detail insert (or its dry run) over the loaded grid, a batch of rows per step, so a
// long-run runner can drive it with progress and stop. The grid must stay as it is until the end.
class ImportRun
{
public:
    ImportRun(TDM& dm, const GridModel& grid, ImportRequest request);
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // The mapping check made before anything runs: empty when the run may start.
    const QString& mappingError() const { return m_mappingError; }
    // The number of steps (batches); 0 when there are no rows from the start row on.
    int stepCount() const;

    // Plans, writes and commits the next batch (a dry run keeps its transaction open). False ends the
    // run: "이 자료만 처리" reached its row, the rows are done, or a failure (failure()) that took the
    // uncommitted batch back.
    bool step();
    // Ends the run: a dry run rolls everything back. Safe to call twice; the destructor calls it.
    void finish();

    // The first row not yet committed: the start row a resumed run takes.
    int nextRow() const { return m_nextRow; }
    // The last row a step handled, for the progress caption.
    int lastRow() const { return m_lastRow; }
    const std::vector<RowResult>& results() const { return m_results; }
    const ImportCounts& counts() const { return m_counts; }
    // A failure that ended the run (the connection, a commit): empty otherwise.
    const QString& failure() const { return m_failure; }
    // The detail state after the last committed row.
    const DetailState& carry() const { return m_carry; }
    bool endedByOnlyThis() const { return m_onlyDone; }

private:
    void loadKeys();
    // Barcode claims of a batch, kept only when the batch is.
    struct Claims
    {
        QHash<QString, QString> owner;    // barcode -> key ("" when the barcode was given up)
        QHash<QString, QString> barcode;  // key -> barcode
    };
    void refuseDuplicateBarcodes(std::vector<RowPlan>& plans, Claims& claims) const;
    void writeBatch(const std::vector<RowPlan>& plans, const std::vector<int>& rows, std::vector<RowResult>& results,
                    QSet<QString>& newKeys);

    TDM& m_dm;
    const GridModel& m_grid;
    ImportRequest m_request;
    QString m_mappingError;
    int m_firstRow = 1;
    int m_endRow = 0;  // one past the last grid row
    int m_nextRow = 1;
    int m_lastRow = 0;
    DetailState m_carry;
    std::vector<RowResult> m_results;
    ImportCounts m_counts;
    QString m_failure;
    QSet<QString> m_keys;  // matching keys present in the table (and written by this run)
    // The detail table's barcodes: which key holds each, and each key's barcode. A barcode belongs to
    // one detail row; another row with it is refused by name rather than left to the database.
    QHash<QString, QString> m_barcodeOwner;
    QHash<QString, QString> m_keyBarcode;
    bool m_keysLoaded = false;
    bool m_inTransaction = false;
    bool m_onlyDone = false;
    bool m_finished = false;
};

// The text of a result kind in the result list.
QString RowResultText(RowResult::Kind kind);
