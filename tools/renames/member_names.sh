#!/bin/sh
# Issue 19: plain structs name their members in snake_case (member_names.txt: struct old new).
# Renames member accesses (.Old, ->Old, Struct::Old, not a call) everywhere and the
# declarations in the structs' headers.
cd "$(git rev-parse --show-toplevel)" || exit 1
git ls-files '*.cpp' '*.h' | MAP=tools/renames/member_names.txt perl -e '
  open my $m, "<", $ENV{MAP} or die; my (%new, %structs);
  while (<$m>) { next if /^#/; my ($s, $o, $n) = split; $new{$o} = $n; $structs{$s} = 1; }
  my $names = join "|", sort { length $b <=> length $a } keys %new;
  my $types = join "|", keys %structs;
  my @headers = qw(frame/door_settings.h toolkit/board/call_facts.h toolkit/board/caller_state.h
    toolkit/run/program_identity.h toolkit/run/run_environment.h toolkit/run/switches.h
    toolkit/session/door_hooks.h toolkit/session/status_panel.h toolkit/board/hudson_base.h);
  my %header = map { $_ => 1 } @headers;
  while (my $f = <STDIN>) {
    chomp $f; open my $in, "<", $f or die $f; local $/; my $t = <$in>; close $in; my $o = $t;
    $t =~ s/(?<=[.>])($names)\b(?!\s*\()/$new{$1}/g;
    $t =~ s/\b($types)::($names)\b/$1::$new{$2}/g;
    if ($header{$f}) {
      $t =~ s/^(\s+(?!\/)[^\n(]*?[\s*&])($names)(\s*(?:=|\{|\[|;))/$1$new{$2}$3/mg;
      $t =~ s/\(\*($names)\)\(/(*$new{$1})(/g;
    }
    if ($t ne $o) { open my $out, ">", $f or die; print $out $t; close $out; }
  }'
# The struct's own methods name its members unqualified.
perl -pi -e 's/\bCfgMenuMode\b/cfg_menu_mode/g; s/\bKinds\[/kinds[/g' frame/door_settings.h
# The hooks are called through the members.
perl -pi -e 's/\.ExitHook\(\)/.exit_hook()/g; s/\.LowTimeHook\(\)/.low_time_hook()/g' $(git ls-files '*.cpp' '*.h')
perl -pi -e 's/\bBoardVariables\./board_variables./g' toolkit/run/run_environment.cpp
