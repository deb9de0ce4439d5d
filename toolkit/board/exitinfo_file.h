#pragma once
// The caller record on disk, EXITINFO.BBS, as Caller().exit_info holds it.

/// Re-reads record 0 of EXITINFO.BBS into Caller().ExitInfo (ShowFile does this).
void ReadExitInfo();
/// Writes Caller().exit_info over record 0 at Call().exit_info_path: a copy of the file with the
/// new record, flushed to the disk, replaces it in one step (in place, in one write, where
/// the node directory cannot take the copy).
void WriteExitInfo();
