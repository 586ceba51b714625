#pragma once
// The keeper the first program of a chain leaves behind on the terminal: whatever the chain's
// modules do, the terminal is given back as that program found it.

namespace console {

// Before the first program of a chain starts a module: the process splits in two; the child
// returns to become the module, the parent stays behind as its keeper and never returns. When
// the module ends, however it ends, the keeper gives the terminal back as found if the module
// did not (with the standard error the module wrote meanwhile), then ends with the module's
// exit status or by its signal: a module that is no program of ours, or one that crashes at
// once, leaves the terminal as the first program found it. Without a keeper (no process to
// be had) the chain goes on as it would have.
void leaveKeeperBehind();

}  // namespace console
