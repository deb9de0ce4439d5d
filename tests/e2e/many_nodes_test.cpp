// Sixteen nodes of one board redeeming from the same two lists at the same moment, several
// of them wanting the same SIDs, while the sysop merges new vendor lists on a seventeenth:
// no SID is redeemed twice, every redemption is registered and applied, and the lists end
// as the order the nodes took their turns implies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "tests/e2e/door_process.h"
#include "tests/support/occurrences.h"

namespace {

constexpr int kNodes = 16;
constexpr int kSysopNode = 17;
const std::string kMarker = " *USED*";

struct Kind {
  std::string key;  // at the menu
  std::string active, vendor_name, used, active_backup;
  std::vector<std::string> old_entries, vendor_entries;
  std::int32_t credits;
};

const Kind kKinds[] = {
    {"1",
     "ACTIVE10.DAT",
     "NEW10.TXT",
     "USED10.DAT",
     "ACTIVE10.BAK",
     {"1000001", "1000002", "1000003", "1000004", "1000005", "1000006"},
     {"1000101", "1000102"},
     100},
    {"2",
     "ACTIVE25.DAT",
     "NEW25.TXT",
     "USED25.DAT",
     "ACTIVE25.BAK",
     {"2500001", "2500002", "2500003", "2500004", "2500005", "2500006"},
     {"2500101", "2500102"},
     300},
};

std::string ListText(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries)
    text += e + "\r\n";
  return text;
}

std::string NodeText(int node) {
  return (node < 10 ? "0" : "") + std::to_string(node);
}

// Odd nodes redeem $10 SIDs, even ones $25; eight nodes per kind share five old SIDs, and
// the last of each kind wants a SID that only the vendor list holds.
const Kind& KindOf(int node) {
  return kKinds[node % 2 == 1 ? 0 : 1];
}
std::string WantedSid(int node) {
  int turn = (node - 1) / 2;
  if (turn == 7) return KindOf(node).vendor_entries[0];
  return KindOf(node).old_entries[static_cast<std::size_t>(turn % 5)];
}
int StartDelayMs(int node) {
  if (node == kSysopNode) return 1000;
  return (KindOf(node).key == "1" ? 0 : 2000) + 700 * ((node - 1) / 2 % 5);
}
std::string CallerLast(int node) {
  return "N" + NodeText(node);
}

TEST(ManyNodesTest, SixteenNodesAndAListUpdateAtOnce) {
  ScratchDoor door;  // the shared door directory
  door.WriteDoorFile("VARORA.CFG", ExampleConfig());
  for (const Kind& k : kKinds) {
    door.WriteDoorFile(k.active, ListText(k.old_entries));
    door.WriteDoorFile(k.vendor_name, ListText(k.vendor_entries));
  }
  std::map<int, std::string> node_dirs;
  for (int node = 1; node <= kSysopNode; ++node) {
    std::string dir = door.node_dir() + "node" + NodeText(node) + "/";
    std::filesystem::create_directories(dir);
    bool sysop = node == kSysopNode;
    ExitInfoRecord record = SampleRecord();
    record.Set(exitinfo::Name, sysop ? "SAM SYSOP" : "CALLER " + CallerLast(node));
    std::ofstream(dir + "DORINFO1.DEF", std::ios::binary)
        << (sysop ? DorinfoText("Sam", "Sysop") : DorinfoText("CALLER", CallerLast(node)));
    std::ofstream(dir + "EXITINFO.BBS", std::ios::binary) << RecordBytes(record);
    node_dirs[node] = dir;
  }

  std::map<int, RunResult> results;
  std::mutex results_mutex;
  std::vector<std::thread> calls;
  for (int node = 1; node <= kSysopNode; ++node)
    calls.emplace_back([&, node] {
      // The nodes come in over five seconds, so that each of the update's two merges
      // (three seconds apart) is likely to fall between the scans of its kind; the nodes
      // that want the same SID come at the same moment.
      std::this_thread::sleep_for(std::chrono::milliseconds(StartDelayMs(node)));
      RunOptions options;
      options.current_dir = node_dirs[node];
      std::vector<ScriptStep> script;
      if (node == kSysopNode)
        script = {{"Hit <Enter> Key", "\r"}, {"Select [", "u"}, {"[Y/N]:", "y"}, {"Select [", "q"}};
      else
        script = {{"Hit <Enter> Key", "\r"},
                  {"Select [", KindOf(node).key},
                  {"SID number or [Q]uit: ", WantedSid(node) + "\r"},
                  {"Hit any Key", " "},
                  {"Select [", "q"}};
      RunResult result = door.Run({std::to_string(node)}, script, options);
      std::lock_guard<std::mutex> lock(results_mutex);
      results[node] = result;
    });
  for (std::thread& call : calls)
    call.join();
  for (const auto& [node, result] : results)
    ASSERT_EQ(result.exit_code, 0) << "node " << node << StripAnsi(result.screen);

  // Each node either redeemed its SID (log, register, record) or was told it is invalid.
  std::map<std::string, int> redeemed_by;  // SID -> node
  for (int node = 1; node <= kNodes; ++node) {
    SCOPED_TRACE("node " + std::to_string(node));
    std::string log = door.ReadDoorFile("VARO_" + NodeText(node) + ".LOG");
    std::string caller = "CALLER " + CallerLast(node);
    std::string sid = WantedSid(node);
    bool used = Occurrences(log, " <$> " + caller + " used SID #" + sid + "\r\n") == 1;
    bool invalid = Occurrences(log, " <X> " + caller + " entered INVALID (" + sid + ")") == 1;
    EXPECT_NE(used, invalid);
    std::string screen = StripAnsi(results[node].screen);
    EXPECT_EQ(Occurrences(screen, " Your SID number has been validated "), used ? 1u : 0u);
    EXPECT_EQ(Occurrences(screen, " Your SID number has been found to "), invalid ? 1u : 0u);
    EXPECT_EQ(Occurrences(log, " used SID #"), used ? 1u : 0u);
    std::string record = std::string(
        std::istreambuf_iterator<char>(std::ifstream(node_dirs[node] + "EXITINFO.BBS").rdbuf()),
        {});
    ExitInfoRecord upgraded;
    ASSERT_EQ(record.size(), upgraded.bytes.size());
    std::copy(record.begin(), record.end(), upgraded.bytes.begin());
    EXPECT_EQ(upgraded.Get(exitinfo::Credit), 100 + (used ? KindOf(node).credits : 0));
    if (used) {
      EXPECT_EQ(redeemed_by.count(sid), 0u) << sid << " redeemed twice";
      redeemed_by[sid] = node;
    }
  }

  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.active);
    // One register line per redeemed SID, naming the node that redeemed it.
    std::vector<std::string> register_lines = SplitLines(door.ReadDoorFile(k.used));
    ASSERT_GE(register_lines.size(), 4u);
    std::set<std::string> registered;
    for (std::size_t i = 4; i < register_lines.size(); ++i) {
      const std::string& line = register_lines[i];
      ASSERT_TRUE(line.starts_with(" <$> ")) << line;
      std::string sid = line.substr(5, 7);
      EXPECT_TRUE(registered.insert(sid).second) << sid << " registered twice";
      ASSERT_EQ(redeemed_by.count(sid), 1u) << line;
      EXPECT_EQ(line.substr(12, 13), " - CALLER " + CallerLast(redeemed_by[sid]));
    }
    std::set<std::string> redeemed;
    for (const auto& [sid, node] : redeemed_by)
      if (&KindOf(node) == &k) redeemed.insert(sid);
    EXPECT_EQ(registered, redeemed);

    // The update ran once, between some of the redemptions: the backup is the old list with
    // the SIDs redeemed before it marked, the active list the unmarked rest and the vendor's
    // entries, with the SIDs redeemed after it marked.
    EXPECT_FALSE(door.DoorFileExists(k.vendor_name));
    std::vector<std::string> backup = SplitLines(door.ReadDoorFile(k.active_backup));
    ASSERT_EQ(backup.size(), k.old_entries.size());
    std::vector<std::string> expected;
    std::size_t marked = 0;
    for (std::size_t i = 0; i < backup.size(); ++i) {
      if (backup[i] == kMarker) {
        EXPECT_EQ(redeemed.count(k.old_entries[i]), 1u) << k.old_entries[i];
        ++marked;
      } else {
        EXPECT_EQ(backup[i], k.old_entries[i]);
        expected.push_back(k.old_entries[i]);
      }
    }
    expected.insert(expected.end(), k.vendor_entries.begin(), k.vendor_entries.end());
    std::vector<std::string> active = SplitLines(door.ReadDoorFile(k.active));
    std::size_t marked_after = 0;
    ASSERT_EQ(active.size(), expected.size());
    for (std::size_t i = 0; i < active.size(); ++i) {
      if (active[i] == kMarker) {
        EXPECT_EQ(redeemed.count(expected[i]), 1u) << expected[i];
        ++marked;
        ++marked_after;
      } else {
        EXPECT_EQ(active[i], expected[i]);
        EXPECT_EQ(redeemed.count(expected[i]), 0u) << expected[i] << " redeemed but not marked";
      }
    }
    EXPECT_EQ(marked, redeemed.size());
    std::printf("%s: %zu SIDs redeemed, %zu of them before the update\n", k.active.c_str(),
                redeemed.size(), redeemed.size() - marked_after);
  }
  // Every old SID that was wanted was redeemed by exactly one of the nodes that wanted it.
  std::map<std::string, int> wanted;
  for (int node = 1; node <= kNodes; ++node)
    ++wanted[WantedSid(node)];
  for (const auto& [sid, count] : wanted)
    if (sid.substr(4, 1) == "0") {
      EXPECT_EQ(redeemed_by.count(sid), 1u) << sid;
    }
}

}  // namespace
