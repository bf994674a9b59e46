#pragma once

#include <QString>

namespace sql_text {

// "공백없애기": the tidier's spacing squeeze over the whole text. Runs of blanks become one blank
// (replaced from 26 down to 10, then 8 down to 2, as the store's own tool does), then every comma is
// followed by exactly one blank and preceded by none. Tabs and line breaks stay; quoted texts
// ('...', q'{...}') and quoted names ("...") are kept byte for byte.
QString Squeeze(QString text);

} // namespace sql_text
