// Placeholder for the Hudson message base writer.
#include "toolkit/door_toolkit.h"

int PostMsg(const MessageHeader&, const std::vector<std::string>&, std::string_view) {
  return 1;
}
