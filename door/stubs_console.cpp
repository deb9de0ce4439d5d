// Placeholders for the sysop panel and chat.
#include "door/sysop_chat.h"
#include "door/sysop_panel.h"

void FillSysopPanel() {}
void ChatHotKey() {}
void SysopChat() {}
