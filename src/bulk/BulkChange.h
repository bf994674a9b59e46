#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TDM;

// The bulk change: one column of every row of one table set to one whole number, the rows found by
// the values of a key column. The end state is that of updating row by row: every row whose key
// value the table holds gets the value (a repeated key sets all its rows), rows with a key of exactly
// two characters stay when they are to be passed over, a row without a key stays. The work goes in
// batches of consecutive key values in the database's own order of the key column, one statement
// (the range from the batch's first key to its last, which an index on the key serves in one scan)
// and one commit each; a key passed over ends a batch, so no range reaches over it.
namespace bulk {

// Key values per batch: a commit and a progress step for every so many. Each commit waits for the
// disk (forced writes), so fewer, larger batches are faster; 100,000 keys still go in 20 steps.
inline constexpr int kBatchKeys = 5000;

// What the user asked for, names as typed (trimmed).
struct Request
{
    QString table;
    QString column;
    QString key;
    long long value = 0;
    bool skipTwoCharacterKeys = false;
};

// The three names as the catalogue spells them; `refusal` names the first one that is not there.
struct CheckedNames
{
    QString table;
    QString column;
    QString key;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// Looks the names up in the catalogue of the working Firebird database. Reads no row of the table.
CheckedNames CheckNames(TDM& dm, const Request& request);

// The rows holding one key value.
struct KeyRows
{
    QString key;
    std::int64_t rows = 0;
};

struct Batch
{
    std::vector<KeyRows> keys;
    std::int64_t rows = 0;  // rows holding these keys
};

// What the change will do, counted before it is asked for.
struct Plan
{
    QString table;   // catalogue spellings
    QString column;
    QString key;
    QString value;   // the value as text, as it is bound
    bool skipping = false;
    std::int64_t totalRows = 0;
    std::int64_t changingRows = 0;
    std::int64_t skippedRows = 0;    // rows with a two-character key, when they are passed over
    std::int64_t keylessRows = 0;    // rows whose key is NULL
    std::vector<Batch> batches;
};

// Whether a key is a shortcut product's two-character code. A CHAR column's padding is not part of
// the value.
bool IsTwoCharacterKey(const QString& key);

// The plan from the key values in the database's order with their row counts (NULL keys left out)
// and the table's row count.
Plan MakePlan(const CheckedNames& names, const Request& request, const std::vector<KeyRows>& keys,
              std::int64_t totalRows, int batchKeys = kBatchKeys);

// Counts the table's rows and reads its key values, in order, on the working Firebird connection.
Plan ReadPlan(TDM& dm, const CheckedNames& names, const Request& request, int batchKeys = kBatchKeys);

// The plan's statement: for the keys of a batch from its first to its last, or for one key.
QString UpdateStatement(const Plan& plan, bool range);

// Runs a plan batch by batch on the bulk change's own connection (IB_Transaction2).
class Runner
{
public:
    Runner(TDM& dm, Plan plan) : m_dm(dm), m_plan(std::move(plan)) {}

    // One statement for the batch's keys, committed. When the database refuses it, the batch goes
    // again key by key, each committed, so one refused row keeps no other from changing; the refused
    // rows are counted with the first reason. Throws DbError when the connection is gone.
    void runBatch(int index);

    const Plan& plan() const { return m_plan; }
    int batches() const { return static_cast<int>(m_plan.batches.size()); }
    std::int64_t changedRows() const { return m_changed; }
    std::int64_t refusedRows() const { return m_refused; }
    const QString& firstRefusal() const { return m_firstRefusal; }
    // Rows of the table passed so far: the rows of the batches done, all of them after the last.
    std::int64_t passedRows() const { return m_passed; }

private:
    long long update(const std::vector<KeyRows>& keys);

    TDM& m_dm;
    Plan m_plan;
    std::int64_t m_changed = 0;
    std::int64_t m_refused = 0;
    std::int64_t m_passed = 0;
    QString m_firstRefusal;
};

} // namespace bulk
