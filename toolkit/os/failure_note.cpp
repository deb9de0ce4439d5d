/*
 * Routes notes through one process-wide function pointer; g_writing keeps the writer's own
 * failures from recursing into it.
 */
#include "toolkit/os/failure_note.h"

namespace {

void (*g_write)(std::string_view) = nullptr;
bool g_writing = false;

}  // namespace

void SetFailureNotes(void (*write)(std::string_view text)) {
  g_write = write;
}

void NoteFailure(std::string_view text) {
  if (!g_write || g_writing) return;
  g_writing = true;
  g_write(text);
  g_writing = false;
}
