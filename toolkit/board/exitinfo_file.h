#pragma once
// The caller record on disk, EXITINFO.BBS, as Call.ExitInfo holds it.

/// Re-reads record 0 of EXITINFO.BBS into Call.ExitInfo (ShowFile does this).
void ReadExitInfo();
/// Writes Call.ExitInfo over record 0 at Call.ExitInfoPath in one write, flushed to
/// the disk.
void WriteExitInfo();
