// The redemption step (pass, lock, register, mark) for a SID near the end of a list of
// 1,000,000 entries, measured in one process, against cp of the same list, side by side:
//   - the list in the door's form: at most 1.5 times cp's CPU time (user + system) and at
//     most 2 times its wall time, the door's flushes included;
//   - the list with a blank before each SID (marked in a copy): within the figures of the
//     copy every redemption made before, 2.9 times cp's CPU and 6.8 times its wall time;
//   - the list with a run of 256 KiB of Ctrl-Z bytes in a line of its own in the middle:
//     at most 2 times the CPU time of the step without it (the run is read once; each Ctrl-Z
//     looking at the rest of the run made 256 KiB take 22 s);
//   - 16 nodes at once, each redeeming its own SID from one list: the lock held at most 3
//     times one node's step in total, as the nodes' debug logs note it.
// Prints the figures (medians of the rounds); exits 1 when a target is missed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/activity_log.h"
#include "frame/door_settings.h"
#include "sid/active_list_scan.h"
#include "sid/sid_list.h"
#include "tests/support/start_up_values.h"
#include "toolkit/door_toolkit.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 1000000;
constexpr int kRounds = 7;
constexpr int kNodes = 16;
constexpr double kStepCpuRatio = 1.5;
constexpr double kStepWallRatio = 2.0;
constexpr double kCopyCpuRatio = 2.9;
constexpr double kCopyWallRatio = 6.8;
constexpr std::size_t kCtrlZRun = 256 << 10;
constexpr double kCtrlZCpuRatio = 2.0;
constexpr double kNodesLockRatio = 3.0;

struct Cost {
  double cpu_ms = 0;
  double wall_ms = 0;
};

double Milliseconds(timeval t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

std::string Sid(int index) {
  return std::to_string(1000000 + index);
}

// The list of kEntries SIDs, each line begun with before; a line of ctrl_z_run Ctrl-Z bytes
// in the middle when not 0.
void MakeList(const std::string& path, const char* before, std::size_t ctrl_z_run = 0) {
  std::string text;
  text.reserve(static_cast<std::size_t>(kEntries) * 10 + ctrl_z_run);
  for (int i = 0; i < kEntries; ++i) {
    text += before + Sid(i) + "\r\n";
    if (ctrl_z_run > 0 && i == kEntries / 2) text += std::string(ctrl_z_run, '\x1a') + "\r\n";
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A door directory holding a fresh copy of the list, on the disk, as a list is between calls.
void FreshDoor(const std::string& door, const std::string& list) {
  fs::remove_all(door);
  fs::create_directories(door);
  fs::copy_file(list, door + "/ACTIVE10.DAT");
  ::sync();
}

void OpenDoor(const std::string& door) {
  Change(Settings, [&](DoorSettings& value) { value.door_dir = door + "/"; });
  DoorLog().Open(door + "/VARO_01.LOG");
  EnsureUsedRegister(SidKind::k10);
  ::sync();
}

// One redemption step in this process.
Cost Step(const std::string& sid) {
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  auto start = std::chrono::steady_clock::now();
  ActiveListScan scan = MarkSidUsed(SidKind::k10, sid, "PAT CALLER");
  double wall = Since(start);
  ::getrusage(RUSAGE_SELF, &after);
  if (scan.matches != 1) {
    std::fprintf(stderr, "SID %s not marked\n", sid.c_str());
    std::exit(2);
  }
  return {Milliseconds(after.ru_utime) - Milliseconds(before.ru_utime) +
              Milliseconds(after.ru_stime) - Milliseconds(before.ru_stime),
          wall};
}

// The step in a child of its own, so that each round starts from a fresh process.
Cost StepInChild(const std::string& door, const std::string& sid) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) std::exit(2);
  pid_t pid = ::fork();
  if (pid == 0) {
    OpenDoor(door);
    Cost cost = Step(sid);
    if (::write(pipe_fds[1], &cost, sizeof cost) != sizeof cost) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  Cost cost;
  if (::read(pipe_fds[0], &cost, sizeof cost) != sizeof cost) std::exit(2);
  ::close(pipe_fds[0]);
  ::waitpid(pid, nullptr, 0);
  return cost;
}

Cost Copy(const std::string& from, const std::string& to) {
  fs::remove(to);
  ::sync();
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/cp", "cp", from.c_str(), to.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  double wall = Since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
  return {Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime), wall};
}

// Sixteen nodes at once, started together: the time they held the lock, in total, as
// their debug logs note it.
double NodesAtOnce(const std::string& door) {
  OpenDoor(door);
  DoorLog().Close();
  int start[2];
  if (::pipe(start) != 0) std::exit(2);
  std::vector<pid_t> nodes;
  for (int node = 0; node < kNodes; ++node) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      char go;
      if (::read(start[0], &go, 1) != 0) ::_exit(2);
      Change(Settings, [&](DoorSettings& value) { value.door_dir = door + "/"; });
      Change(Program, [&](ProgramIdentity& value) { value.home_dir = door + "/"; });
      Change(Program,
             [&](ProgramIdentity& value) { value.node_text = std::to_string(100 + node); });
      Change(Switches, [&](ToolkitSwitches& value) { value.debug_log_on = true; });
      DoorLog().Open(door + "/VARO_" + Program().node_text + ".LOG");
      ActiveListScan scan = MarkSidUsed(SidKind::k10, Sid(kEntries - 1 - node), "PAT CALLER");
      ::_exit(scan.matches == 1 ? 0 : 2);
    }
    nodes.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t pid : nodes) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
  }
  double held_us = 0;
  for (int node = 0; node < kNodes; ++node) {
    std::ifstream log(door + "/DEBUG" + std::to_string(100 + node) + ".LOG");
    for (std::string line; std::getline(log, line);)
      if (std::size_t at = line.find("SID10.LCK held for "); at != std::string::npos)
        held_us += std::stod(line.substr(at + 19));
  }
  return held_us / 1e3;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  std::vector<double> cpu, wall;
  void Add(Cost cost) {
    cpu.push_back(cost.cpu_ms);
    wall.push_back(cost.wall_ms);
  }
  Cost Medians() const { return {Median(cpu), Median(wall)}; }
};

}  // namespace

int main(int argc, char** argv) {
  std::string root = (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) + "/step-bench";
  fs::remove_all(root);
  fs::create_directories(root);
  std::string crlf_list = root + "/crlf.dat", blank_list = root + "/blank.dat",
              ctrl_z_list = root + "/ctrl_z.dat";
  MakeList(crlf_list, "");
  MakeList(blank_list, " ");
  MakeList(ctrl_z_list, "", kCtrlZRun);
  std::string door = root + "/door";
  const std::string sid = Sid(kEntries - 10);

  Figures cp, step, blank_cp, blank_step, ctrl_z_step;
  std::vector<double> nodes;
  for (int round = 0; round < kRounds; ++round) {
    cp.Add(Copy(crlf_list, root + "/copy.dat"));
    FreshDoor(door, crlf_list);
    step.Add(StepInChild(door, sid));
    blank_cp.Add(Copy(blank_list, root + "/copy.dat"));
    FreshDoor(door, blank_list);
    blank_step.Add(StepInChild(door, sid));
    FreshDoor(door, ctrl_z_list);
    ctrl_z_step.Add(StepInChild(door, sid));
    FreshDoor(door, crlf_list);
    nodes.push_back(NodesAtOnce(door));
  }
  fs::remove_all(root);

  Cost c = cp.Medians(), s = step.Medians(), bc = blank_cp.Medians(), bs = blank_step.Medians(),
       z = ctrl_z_step.Medians();
  double lock_total = Median(nodes);
  std::printf("list of %d entries, %d rounds, medians\n", kEntries, kRounds);
  std::printf("cp of the list:             %6.2f ms CPU %6.2f ms wall\n", c.cpu_ms, c.wall_ms);
  std::printf(
      "redemption step, in place:  %6.2f ms CPU %6.2f ms wall  (%.2f and %.2f of cp;"
      " targets %.1f and %.1f)\n",
      s.cpu_ms, s.wall_ms, s.cpu_ms / c.cpu_ms, s.wall_ms / c.wall_ms, kStepCpuRatio,
      kStepWallRatio);
  std::printf("cp of the list with blanks: %6.2f ms CPU %6.2f ms wall\n", bc.cpu_ms, bc.wall_ms);
  std::printf(
      "redemption step, by copy:   %6.2f ms CPU %6.2f ms wall  (%.2f and %.2f of cp;"
      " targets %.1f and %.1f)\n",
      bs.cpu_ms, bs.wall_ms, bs.cpu_ms / bc.cpu_ms, bs.wall_ms / bc.wall_ms, kCopyCpuRatio,
      kCopyWallRatio);
  std::printf(
      "step, %zu KiB of Ctrl-Z:    %6.2f ms CPU %6.2f ms wall  (%.2f of the step's CPU"
      " without; target %.1f)\n",
      kCtrlZRun >> 10, z.cpu_ms, z.wall_ms, z.cpu_ms / s.cpu_ms, kCtrlZCpuRatio);
  std::printf(
      "%d nodes at once:           %6.2f ms lock held in total  (%.2f of one step;"
      " target %.1f)\n",
      kNodes, lock_total, lock_total / s.wall_ms, kNodesLockRatio);
  bool met = s.cpu_ms <= kStepCpuRatio * c.cpu_ms && s.wall_ms <= kStepWallRatio * c.wall_ms &&
             bs.cpu_ms <= kCopyCpuRatio * bc.cpu_ms && bs.wall_ms <= kCopyWallRatio * bc.wall_ms &&
             z.cpu_ms <= kCtrlZCpuRatio * s.cpu_ms && lock_total <= kNodesLockRatio * s.wall_ms;
  if (!met) std::printf("MISSED a target\n");
  return met ? 0 : 1;
}
