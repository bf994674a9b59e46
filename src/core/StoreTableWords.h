#pragma once

#include <QString>

// What the store's tables hold, in words a clerk knows, beside their names (StoreTables.h): a
// question before a change names both, "상품 상세(바코드·가격) BAS_PRODDETAIL".
namespace store_tables {

// The words for a table of the store product, the name compared without regard to case; empty for a
// table the program does not know.
QString Words(const QString& table);

// The words and the name, "상품 상세(바코드·가격) BAS_PRODDETAIL"; the name alone when no words are known.
QString Described(const QString& table);

} // namespace store_tables
