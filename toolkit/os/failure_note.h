#pragma once
// Failures the file layer goes on past (a directory that cannot be listed, a mode that
// cannot be kept on a rewritten file) still reach the sysop: the run hands the layer the
// log they go to.

#include <string_view>

/// Where notes go from now on (nowhere until this is called).
void SetFailureNotes(void (*write)(std::string_view text));
/// Hands text to the note writer. A note made while one is being written (the writer's
/// own file failing) is dropped.
void NoteFailure(std::string_view text);
