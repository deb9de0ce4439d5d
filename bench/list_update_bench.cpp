// A list update merging 1,000,000 active entries with 100,000 new ones must use no more
// than 3 times the CPU time (user + system) of cat of the two files into a third, and stay
// under 8 MB of peak memory; so must the same update beside a used register of 1,000,000
// lines, 1,000 of which name new SIDs, against cat of the three files. Prints the figures;
// exits 1 when a target is missed.
// Run as "list_update_bench --merge DIR" it is the merge itself, in a process of its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/door_settings.h"
#include "listupdate/new_list_merge.h"

namespace fs = std::filesystem;

namespace {

constexpr int kActiveEntries = 1000000;
constexpr int kNewEntries = 100000;
constexpr int kRegisteredSids = 1000000;
constexpr int kRedeemedNewEvery = 100;  // of the new SIDs, those already in the register
constexpr int kRounds = 5;
constexpr double kAllowedRatio = 3.0;
constexpr long kMemoryLimitKilobytes = 8 * 1024;

struct Usage {
  double cpu_seconds;
  long peak_kilobytes;
};

// Runs argv with stdout to out (when given) and returns the child's usage.
Usage Run(const char* const argv[], const std::string& out = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!out.empty()) {
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
    }
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(2);
  }
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

void MakeList(const std::string& path, int count, int first, int used_every) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 9);
  for (int i = 0; i < count; ++i) {
    text += used_every && i % used_every == 0 ? std::string(" *USED*") : std::to_string(first + i);
    text += "\r\n";
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Register lines of count SIDs, every redeemed_every-th of them a new SID.
void MakeRegister(const std::string& path, int count, int first_new, int redeemed_every) {
  std::string text = " <!> VaroRA <> List of Used $10.00 SID Numbers <> VaroRA <!>\r\n";
  text.reserve(static_cast<std::size_t>(count) * 52);
  for (int i = 0; i < count; ++i) {
    int sid = i % redeemed_every == 0 && i / redeemed_every < kNewEntries / kRedeemedNewEvery
                  ? first_new + i / redeemed_every * kRedeemedNewEvery
                  : 5000000 + i;
    text += " <$> " + std::to_string(sid) + " - Pat Caller on 12-25-26 at 10:00:00\r\n";
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

int Merge(const char* dir) {
  DoorSettings settings;
  settings.door_dir = std::string(dir) + "/";
  settings.Kind(SidKind::k10).new_list = "NEW10.TXT";
  Settings.Set(settings);
  MergeNewList(SidKind::k10);
  return 0;
}

struct Row {
  double cat_cpu = 1e9, merge_cpu = 1e9;
  long peak = 0;
  std::uintmax_t merged_size = 0;
};

// The best of the rounds of cat and the merge on fresh copies of the pristine files.
Row Measure(const std::string& pristine, const std::string& work, const std::string& self,
            bool with_register) {
  Row row;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(pristine, work);
    if (!with_register) fs::remove(work + "/USED10.DAT");
    ::sync();
    std::string active = work + "/ACTIVE10.DAT", vendor = work + "/NEW10.TXT";
    std::string used = work + "/USED10.DAT";
    const char* cat_two[] = {"/bin/cat", active.c_str(), vendor.c_str(), nullptr};
    const char* cat_three[] = {"/bin/cat", active.c_str(), vendor.c_str(), used.c_str(), nullptr};
    row.cat_cpu = std::min(
        row.cat_cpu, Run(with_register ? cat_three : cat_two, work + "/THIRD.DAT").cpu_seconds);
    const char* merge[] = {self.c_str(), "--merge", work.c_str(), nullptr};
    Usage usage = Run(merge);
    row.merge_cpu = std::min(row.merge_cpu, usage.cpu_seconds);
    row.peak = std::max(row.peak, usage.peak_kilobytes);
  }
  row.merged_size = fs::file_size(work + "/ACTIVE10.DAT");
  return row;
}

bool Report(const char* cat_label, const char* merge_label, const Row& row) {
  double ratio = row.merge_cpu / row.cat_cpu;
  std::printf("%-31s %7.1f ms CPU\n", cat_label, row.cat_cpu * 1e3);
  std::printf("%-31s %7.1f ms CPU, peak memory %ld KB, merged list %ju bytes\n", merge_label,
              row.merge_cpu * 1e3, row.peak, row.merged_size);
  std::printf("CPU ratio %.2f (target <= %.1f), peak memory target < %ld KB\n", ratio,
              kAllowedRatio, kMemoryLimitKilobytes);
  return ratio <= kAllowedRatio && row.peak < kMemoryLimitKilobytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--merge") == 0) return Merge(argv[2]);
  std::string root = (argc > 1 ? std::string(argv[1]) : std::string("/tmp")) + "/list-bench";
  std::string pristine = root + "/pristine", work = root + "/door";
  fs::remove_all(root);
  fs::create_directories(pristine);
  MakeList(pristine + "/ACTIVE10.DAT", kActiveEntries, 1000000, 20);
  MakeList(pristine + "/NEW10.TXT", kNewEntries, 3000000, 0);
  MakeRegister(pristine + "/USED10.DAT", kRegisteredSids, 3000000,
               kRegisteredSids / (kNewEntries / kRedeemedNewEvery));
  std::string self = fs::read_symlink("/proc/self/exe");

  Row plain = Measure(pristine, work, self, false);
  Row registered = Measure(pristine, work, self, true);
  fs::remove_all(root);
  bool met = Report("cat of the two lists:", "list update:", plain);
  met =
      Report("cat of the lists and register:", "list update with the register:", registered) && met;
  return met ? 0 : 1;
}
