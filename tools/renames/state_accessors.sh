#!/bin/sh
# Issue 19, one style of state: the call's facts are a start-up value read with Call(),
# what the call changes is Caller(), the panel and the hooks are read with Panel() and Hooks().
# Run from the tree's top on a branch of the same base; idempotent.
files=$(git ls-files '*.cpp' '*.h')
perl -pi -e '
  s/\bCall\.(ExitInfo|CreditsWrittenBack|FlagsWrittenBack|MessageBaseLockTimedOut)\b/Caller().$1/g;
  s/\bCall\.(?=[A-Z])/Call()./g;
  s/(?<![\w.>:])Panel\.(?=[A-Z])/Panel()./g;
  s/(?<![\w.>:])Hooks\.(?=[A-Z])/Hooks()./g;
' $files
