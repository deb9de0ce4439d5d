#pragma once

/// Hot-key procedure for Alt-C: the sysop's typed chat with the caller.
void ChatHotKey();
/// The chat itself; returns when the sysop presses Esc.
void SysopChat();
