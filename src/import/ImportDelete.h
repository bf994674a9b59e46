#pragma once

#include <QString>

class TDM;

// Emptying the product tables: one delete statement each, asked for by name and row count first.
enum class ProductTable { Basic, Detail };

QString TableName(ProductTable table);
long long CountRows(TDM& dm, ProductTable table);
// Deletes every row of the table and commits; returns the rows deleted. DbError goes to the caller.
long long DeleteAllRows(TDM& dm, ProductTable table);
