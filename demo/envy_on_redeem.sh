#!/bin/sh
# Redemption hook for Envy, which reads nothing back from a door: the caller's upgrade is
# a security level, written into the board's user base, data/users.sqlite3, for the user's
# number. Envy keeps no credits, flags or days. Set VARORA_ON_REDEEM to this file's
# absolute path in the door's wrapper script (see doc/boards.md, Envy).
#
# The level must be one of seclevels.toml; 99 and above give sysop rights, so this hook
# refuses them. ENVY_USERS is the user base (needs the sqlite3 program).

users="${ENVY_USERS:-/home/bbs/envy/data/users.sqlite3}"
case "$VARORA_USER_RECORD" in
  "" | *[!0-9]*) echo "no user number in the drop file" >&2; exit 2 ;;
esac
case "$VARORA_SECURITY" in
  "" | *[!0-9]*) echo "no security level: $VARORA_SECURITY" >&2; exit 2 ;;
esac
if [ "$VARORA_SECURITY" -ge 99 ]; then
  echo "refusing level $VARORA_SECURITY: 99 and above are sysop levels on Envy" >&2
  exit 2
fi

# Both values are digits only (checked above), so they cannot change the statement.
changed=$(sqlite3 -cmd ".timeout 5000" "$users" \
  "UPDATE details SET value = '$VARORA_SECURITY' WHERE uid = $VARORA_USER_RECORD AND attrib = 'seclevel'; SELECT changes();") ||
  exit 3
[ "$changed" = 1 ] || { echo "user $VARORA_USER_RECORD has no seclevel in $users" >&2; exit 4; }
