// Placeholders for the message-base notifications.
#include "sid/notifications.h"

void PostThanksMessages(std::int16_t) {}
void PostLowListMessage(std::int16_t) {}
