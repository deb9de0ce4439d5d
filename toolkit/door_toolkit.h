#pragma once
// The door toolkit as the door calls it: the caller's line and the local console, the drop
// files and the caller record, supervision of the call, the status panel, display files,
// message posting and the exit procedure. The door never touches POSIX itself.
//
// Each layer's own header says what it gives; this one gathers them for the door. The
// toolkit's own files include the layers' headers, never this one.

#include "toolkit/board/call_facts.h"
#include "toolkit/board/caller_state.h"
#include "toolkit/board/drop_files.h"
#include "toolkit/board/exitinfo_convert.h"
#include "toolkit/board/exitinfo_file.h"
#include "toolkit/board/exitinfo_record.h"
#include "toolkit/board/hudson_base.h"
#include "toolkit/console/door_key.h"
#include "toolkit/display/show_file.h"
#include "toolkit/os/current_directory.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/run/debug_log.h"
#include "toolkit/run/program_identity.h"
#include "toolkit/run/run_end.h"
#include "toolkit/run/run_timings.h"
#include "toolkit/run/switches.h"
#include "toolkit/session/call_time.h"
#include "toolkit/session/caller_input.h"
#include "toolkit/session/caller_output.h"
#include "toolkit/session/door_hooks.h"
#include "toolkit/session/key_wait.h"
#include "toolkit/session/status_panel.h"
#include "toolkit/text/text.h"
#include "toolkit/toolkit_start_up.h"
