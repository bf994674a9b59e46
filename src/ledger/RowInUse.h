#pragma once

#include <QString>

// True when a database error says the rows are held by another transaction (the store product
// editing the same partner): Firebird's lock conflict, lock time-out, deadlock and update conflict,
// SQL Server's lock time-out and deadlock victim.
bool IsRowInUseError(const QString& dbMessage);
