#include "toolkit/os/power_loss.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace power_loss {
namespace {

constexpr off_t kSectorSize = 512;

using FileKey = std::pair<dev_t, ino_t>;

// What a file held at its last flush: its length then, and the bytes written over since,
// oldest first.
struct Journal {
  int fd = -1;  // the model's own descriptor, whatever name the file has by then
  off_t flushed_size = 0;
  std::vector<std::pair<off_t, std::string>> overwritten;
  long written_since_flush = 0;  // when the file was first changed since its flush, or 0
};

struct Rename {
  std::string from, to;
  std::string kept;  // a second name of the file to replaced, or empty
  FileKey dir;
};

struct Model {
  Cut cut = Cut::kNone;
  std::map<int, std::string> paths;
  std::map<FileKey, Journal> files;
  std::vector<Rename> renames;  // not yet flushed with their directory
  Rename pending;
  // The last write not yet flushed.
  bool last_valid = false;
  FileKey last_file;
  off_t last_offset = 0;
  std::string last_bytes;
  long names = 0;
  long changes = 0;
};

// Never destroyed: files held in statics are closed through the seam after exit begins.
Model& TheModel() {
  static Model* model = new Model;
  return *model;
}

FileKey KeyOf(const struct stat& info) {
  return {info.st_dev, info.st_ino};
}

std::string ReadAt(int fd, off_t offset, off_t length) {
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ssize_t got = ::pread(fd, bytes.data(), bytes.size(), offset);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// The journal of the regular file open on fd, begun with the file as it stands: what the
// run found is on the disk.
Journal* JournalOf(int fd) {
  Model& model = TheModel();
  struct stat info {};
  if (!model.paths.contains(fd) || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    return nullptr;
  auto [entry, added] = model.files.try_emplace(KeyOf(info));
  Journal& journal = entry->second;
  if (added) {
    // Through /proc, so that a descriptor opened for writing only can be read, and the
    // file is reached under any later name.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    journal.fd = ::open(self.c_str(), O_RDWR | O_CLOEXEC);
    journal.flushed_size = info.st_size;
  }
  return journal.fd >= 0 ? &journal : nullptr;
}

// Keeps the bytes in [from, to) of the flushed length that are about to be lost.
void Keep(Journal& journal, off_t from, off_t to) {
  if (journal.written_since_flush == 0) journal.written_since_flush = ++TheModel().changes;
  to = std::min(to, journal.flushed_size);
  if (from < to) journal.overwritten.emplace_back(from, ReadAt(journal.fd, from, to - from));
}

FileKey DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat info {};
  ::stat(dir.c_str(), &info);
  return KeyOf(info);
}

}  // namespace

Cut CutNamed(std::string_view name) {
  if (name == "power") return Cut::kAll;
  if (name == "power-renamed") return Cut::kRenamesStand;
  if (name == "power-torn") return Cut::kTornWrite;
  if (name == "power-some") return Cut::kOddFilesLand;
  if (name == "power-others") return Cut::kEvenFilesLand;
  return Cut::kNone;
}

void Arm(Cut cut) {
  TheModel().cut = cut;
}

const char* PathOf(int fd) {
  const std::map<int, std::string>& paths = TheModel().paths;
  auto found = paths.find(fd);
  return found == paths.end() ? nullptr : found->second.c_str();
}

void Opened(int fd, const char* path) {
  TheModel().paths[fd] = path;
}

void Closed(int fd) {
  TheModel().paths.erase(fd);
}

void BeforeOpen(const char* path, int flags) {
  if (TheModel().cut == Cut::kNone || !(flags & O_TRUNC)) return;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  Opened(fd, path);
  if (Journal* journal = JournalOf(fd)) Keep(*journal, 0, journal->flushed_size);
  Closed(fd);
  ::close(fd);
}

void BeforeWrite(int fd, const void* data, std::size_t size, off_t offset) {
  Model& model = TheModel();
  if (model.cut == Cut::kNone) return;
  Journal* journal = JournalOf(fd);
  if (!journal) return;
  if (offset < 0) {
    struct stat info {};
    ::fstat(fd, &info);
    offset = (::fcntl(fd, F_GETFL) & O_APPEND) ? info.st_size : ::lseek(fd, 0, SEEK_CUR);
  }
  Keep(*journal, offset, offset + static_cast<off_t>(size));
  struct stat info {};
  ::fstat(fd, &info);
  model.last_valid = true;
  model.last_file = KeyOf(info);
  model.last_offset = offset;
  model.last_bytes.assign(static_cast<const char*>(data), size);
}

void BeforeTruncate(int fd, off_t length) {
  if (TheModel().cut == Cut::kNone) return;
  if (Journal* journal = JournalOf(fd)) Keep(*journal, length, journal->flushed_size);
}

void Flushed(int fd) {
  Model& model = TheModel();
  if (model.cut == Cut::kNone) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  FileKey key = KeyOf(info);
  if (S_ISDIR(info.st_mode)) {
    std::erase_if(model.renames, [&](const Rename& rename) {
      if (rename.dir != key) return false;
      if (!rename.kept.empty()) ::unlink(rename.kept.c_str());
      return true;
    });
    return;
  }
  auto found = model.files.find(key);
  if (found == model.files.end()) return;
  found->second.flushed_size = info.st_size;
  found->second.overwritten.clear();
  found->second.written_since_flush = 0;
  if (model.last_file == key) model.last_valid = false;
}

void BeforeRename(const char* from, const char* to) {
  Model& model = TheModel();
  if (model.cut == Cut::kNone) return;
  model.pending = {from, to, "", DirectoryOf(to)};
  // The file the rename replaces must be there to come back.
  std::string kept = std::string(to) + ".power-loss-" + std::to_string(++model.names);
  if (::link(to, kept.c_str()) == 0) model.pending.kept = kept;
}

void AfterRename(bool done) {
  Model& model = TheModel();
  if (model.cut == Cut::kNone) return;
  if (done)
    model.renames.push_back(model.pending);
  else if (!model.pending.kept.empty())
    ::unlink(model.pending.kept.c_str());
}

void PowerFails() {
  Model& model = TheModel();
  // A model that cannot put a file back says so by its exit code instead of the signal.
  constexpr int kModelFailed = 125;
  // Which files' unflushed writes land, for the cuts that let some of them.
  std::vector<const Journal*> changed;
  for (const auto& [key, journal] : model.files)
    if (journal.written_since_flush != 0) changed.push_back(&journal);
  std::sort(changed.begin(), changed.end(), [](const Journal* a, const Journal* b) {
    return a->written_since_flush < b->written_since_flush;
  });
  auto lands = [&](const Journal& journal) {
    if (model.cut != Cut::kOddFilesLand && model.cut != Cut::kEvenFilesLand) return false;
    auto rank = std::find(changed.begin(), changed.end(), &journal) - changed.begin();
    return (rank % 2 == 0) == (model.cut == Cut::kOddFilesLand);
  };
  for (auto& [key, journal] : model.files) {
    if (lands(journal)) continue;
    for (auto at = journal.overwritten.rbegin(); at != journal.overwritten.rend(); ++at)
      if (::pwrite(journal.fd, at->second.data(), at->second.size(), at->first) < 0)
        ::_exit(kModelFailed);
    if (::ftruncate(journal.fd, journal.flushed_size) != 0) ::_exit(kModelFailed);
  }
  if (model.cut == Cut::kTornWrite && model.last_valid) {
    const Journal& journal = model.files[model.last_file];
    off_t boundary = (model.last_offset / kSectorSize + 1) * kSectorSize;
    auto size = static_cast<off_t>(model.last_bytes.size());
    if (model.last_offset + size > boundary &&
        ::pwrite(journal.fd, model.last_bytes.data(),
                 static_cast<std::size_t>(boundary - model.last_offset), model.last_offset) < 0)
      ::_exit(kModelFailed);
  }
  for (auto rename = model.renames.rbegin(); rename != model.renames.rend(); ++rename) {
    if (model.cut == Cut::kRenamesStand) {
      if (!rename->kept.empty()) ::unlink(rename->kept.c_str());
      continue;
    }
    ::rename(rename->to.c_str(), rename->from.c_str());
    if (!rename->kept.empty()) ::rename(rename->kept.c_str(), rename->to.c_str());
  }
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

}  // namespace power_loss
