#pragma once

#include <QString>

class TDataBase;

// Inside a transaction of db: holds other seats off the same key (one admission's records, one
// department's template set …) until the transaction ends, so that their writes of what the key
// names go one after the other. Nothing to do where the database lets one writer in at a time.
// False when the server refused the lock.
bool HoldWriteLock(TDataBase &db, const QString &key);
