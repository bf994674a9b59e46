#pragma once

#include "import/ImportMapping.h"

#include <QString>
#include <QStringList>

#include <optional>

class GridModel;

// Mappings remembered per kind of workbook: the whole mapping (every setting, the start row, the
// check boxes and BarWork) saved under the signature of the workbook's heading row, so that loading
// a workbook with the same headings again brings its mapping back.
namespace mapping_profiles {

// The file beside the program that holds them.
QString defaultPath();

// The heading row (grid row 1) that identifies a kind of workbook: its trimmed texts without the
// empty cells at its end and without the reason column a refused-rows export adds, so that such an
// export loads with the mapping of the workbook it came from. Empty when the row is empty.
QStringList headings(const GridModel& grid);

// The mapping saved for these headings.
std::optional<ImportMapping> find(const QString& path, const QStringList& headings);
// Saves (or replaces) the mapping for these headings. Returns an error text for the user; empty when
// it was written. The file is replaced only when complete.
QString save(const QString& path, const QStringList& headings, const ImportMapping& mapping);

} // namespace mapping_profiles
