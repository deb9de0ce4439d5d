#!/bin/sh
# An example redemption hook. The door runs it after each redemption that upgraded the
# caller when VARORA_ON_REDEEM names it (an absolute path), with the redemption's values in
# its environment: VARORA_SID, VARORA_KIND, VARORA_CALLER, VARORA_NODE, VARORA_CREDITS,
# VARORA_SECURITY, VARORA_GROUP, VARORA_DAYS, VARORA_SUBDATE, VARORA_FLAGS,
# VARORA_FLAGS_RA, VARORA_DROPFILE and VARORA_USER_RECORD.
#
# This one appends them to the file VARORA_HOOK_OUTPUT names (else redemptions.txt in the
# home directory). A real hook would give the caller the upgrade in the board's user base,
# for example with the board's own user tool. Use the values only as values: the caller's
# name is text the caller chose, so never pass it through eval or an unquoted expansion.

out="${VARORA_HOOK_OUTPUT:-$HOME/redemptions.txt}"
{
  echo "redemption"
  env | grep '^VARORA_' | sort
  echo
} >>"$out"
