#pragma once
// A caller who calls again after a purchase whose upgrade did not reach the board: what is
// known not to have happened is done now, once.

/// For each purchase of this call's caller with a step known not done (a write-back that
/// was never written, for a call with the same kind of drop file; a hook that did not start
/// or exited with a failure) does that step again, logs it and notes it in the completion
/// record. Nothing under /U. Each step is claimed under the kind's lock first, so two nodes
/// never both do it; one cut short after its claim is only listed.
void FinishPurchasesOfCaller();
