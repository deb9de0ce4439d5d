#!/bin/sh
# Issue 19: DoorWrite's bare colour numbers become the PC's colour names (pc_colours.h).
files=$(git ls-files '*.cpp' '*.h')
perl -pi -e '
  my @n = qw(kBlack kBlue kGreen kCyan kRed kMagenta kBrown kLightGrey kDarkGrey kLightBlue
             kLightGreen kLightCyan kLightRed kLightMagenta kYellow kWhite);
  s/\b(DoorWrite(?:Ln|Local|LocalLn)?)\((\d+), (\d+),/"$1($n[$2], $n[$3],"/ge;
  s/\bconsole::SetColour\((\d+), (\d+),/"console::SetColour($n[$1], $n[$2],"/ge;
  s/\b(DoorWrite(?:Ln|Local|LocalLn)?)\(0, /$1(kBlack, /g;
' $files
perl -0pi -e 's/constexpr int kYellow = 14;\nconstexpr int kWhite = 15;\n//' listupdate/sid_database_update.cpp
