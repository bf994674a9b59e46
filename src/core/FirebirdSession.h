#pragma once

// The Firebird side of the data module: the session and its transaction parameters, the probe of a
// server before the attach, the client's status texts. Only DataModule.cpp and ServerLoss.cpp use it.

#include <soci/firebird/soci-firebird.h>
#include <soci/soci.h>
#include <soci/version.h>

#include <QString>

#include <cstddef>
#include <memory>

struct FirebirdTarget;

// TransactionHandle() names a private member of the library's Firebird session. Written against
// SOCI 4.0; a new version must be checked (the member's name and meaning) before this is raised.
static_assert(SOCI_VERSION / 100 == 4000, "SOCI other than 4.0: check firebird_session_backend::trhp_");

namespace firebird_session {

// The library's Firebird session behind a session; null for another back end.
soci::firebird_session_backend* Backend(soci::session& session);

// The session's current transaction (0: none). The library starts its own with the client's default
// parameters (snapshot isolation, a writer waiting without end for a locked row); we start ours.
isc_tr_handle& TransactionHandle(soci::firebird_session_backend& backend);

// Starts a transaction of ours when none runs: read committed with record versions, as the store
// product does, and a writer that gives up on a locked row after the lock timeout (1..127 s).
// Throws soci::firebird_soci_error.
void EnsureTransaction(soci::firebird_session_backend& backend, int lockTimeoutSeconds);

// Whether the server still answers a question about the database.
bool ServerAnswers(soci::firebird_session_backend& backend);

// The client's texts for a status vector, code page 949 decoded, one line each.
QString InterpretStatus(const ISC_STATUS* status);

// Whether a status says the server or the network is gone (not the statement's fault).
bool IsNetworkFailure(const ISC_STATUS* status, std::size_t size);

// A session to the target (a server that accepts the connection and never answers fails after the
// connect timeout). Throws DbError, without any secret in its text. Takes SIGTERM and SIGINT back
// afterwards: the client library installs handlers of its own when it attaches.
std::unique_ptr<soci::session> Connect(const FirebirdTarget& target);

} // namespace firebird_session
