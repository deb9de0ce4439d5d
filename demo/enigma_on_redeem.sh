#!/bin/sh
# Redemption hook for ENiGMA 1/2, which reads nothing back from a door: the caller's
# upgrade is a group, given with the board's own tool, oputil.js, by the user's number.
# Set VARORA_ON_REDEEM to this file's absolute path (see doc/boards.md, ENiGMA 1/2).
#
# Edit the two groups below to groups of your board. Never name the sysops group.
# ENIGMA_DIR is the board's directory (where oputil.js is).

enigma_dir="${ENIGMA_DIR:-/home/bbs/enigma-bbs}"
case "$VARORA_KIND" in
  10) group="supporters" ;;
  25) group="patrons" ;;
  *) echo "unknown kind: $VARORA_KIND" >&2; exit 2 ;;
esac
case "$group" in
  sysops) echo "refusing to give the sysops group" >&2; exit 2 ;;
esac
# The user's number, never the name: the name is text the caller chose.
case "$VARORA_USER_RECORD" in
  "" | *[!0-9]*) echo "no user number in the drop file" >&2; exit 2 ;;
esac

# A menu entry's env map replaces the whole environment: no PATH to find node with.
: "${PATH:=/usr/local/bin:/usr/bin:/bin}"
export PATH
cd "$enigma_dir" || exit 3
exec node "./oputil.js" user group "$VARORA_USER_RECORD" "+$group"
