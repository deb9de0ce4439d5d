#!/bin/sh
# Issue 19: ActivityLog::Flush() did nothing (each line is one write, handed to the system at
# once): its calls go, and the three LogStep copies become DoorLog().Write.
files=$(git ls-files '*.cpp' '*.h')
perl -0pi -e '
  s/^[ \t]*DoorLog\(\)\.Flush\(\);\n//mg;
  s/\nvoid LogStep\([^)]*\) \{\n  DoorLog\(\)\.Write\([^)]*\);\n\}\n//g;
' $files
perl -pi -e 's/\bLogStep\("/DoorLog().Write(log_marker::kStep, "/g' sid/upgrade_hand_over.cpp
perl -pi -e 's/\bLogStep\(/DoorLog().Write(/g' sid/redeem_sid.cpp sid/redemption_hook.cpp
perl -0pi -e 's/  bool posted = Post\(\n((?:.*\n)*?.*"low-list warning", board\);\n)  if \(!posted\) DoorLog\(\)\.Flush\(\);\n/  Post(\n$1/' sid/notifications.cpp
