#pragma once

#include <cstdint>

namespace pn {

// The statements this process has sent to its databases so far, on every connection: each
// query, write, begin, commit, rollback and savepoint, not the preparing of a kept statement.
// What a unit of work costs in round trips is the difference across it; for the benchmarks.
uint64_t IstruzioniInviate();

} // namespace pn
