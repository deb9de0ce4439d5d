#!/bin/sh
# Issue 19: the activity log's markers are one named set (log_marker:: in frame/activity_log.h);
# the SID register's own " <$> " (sid_list.cpp, redeemed_sids.cpp, register_tally) is a file
# format and keeps its text. Comments and tests keep the literal text.
files=$(git ls-files '*.cpp' '*.h' | grep -v -e '^tests/' -e '^bench/' -e '^demo/' \
  -e '^sid/sid_list.cpp$' -e '^listupdate/redeemed_sids.cpp$' -e '^door/report/register_tally' \
  -e '^frame/activity_log.h$')
perl -pi -e '
  next if m{^\s*//};
  my %name = ("*" => "kStep", "E" => "kError", "!" => "kWarning", "\$" => "kRedeemed",
              "-" => "kCallEnded", "2" => "kTwoMinuteWarning", "F" => "kNoLine",
              "M" => "kLineStalled", "S" => "kSemaphore", "Q" => "kQuit", "?" => "kMisuse",
              "X" => "kInvalidSid");
  s/" <([*E!\$\-2FMSQ?X])> "/log_marker::$name{$1}/g;
' $files
perl -pi -e 's/DoorLog\(\)\.Write\(" <E> ", /DoorLog().Write(log_marker::kError, /' sid/sid_list.cpp
