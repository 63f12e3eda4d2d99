#pragma once

namespace pn {

// Lets the window events that are waiting run now (the suite's DoEvents), on the program's one
// thread. A call made while an earlier one is still running them returns at once, so that an
// event handler never runs inside itself.
void LasciaEventiInSospeso();

} // namespace pn
