/*
 * Looks up files in a scratch directory without regard to case, and checks which failures are
 * reported. The fixture sends failure notes to g_notes, so a test can tell a quiet empty result
 * from one that left a note.
 */
#include "toolkit/os/directory_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "toolkit/os/dos_file.h"
#include "toolkit/os/failure_note.h"

namespace {

// At namespace scope because the handlers that fill it capture nothing.
std::vector<std::string> g_notes;

class DirectorySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notes.clear();
    SetFailureNotes([](std::string_view text) { g_notes.emplace_back(text); });
  }
  // Takes the handler out again so that it does not stay in force for later tests.
  void TearDown() override { SetFailureNotes(nullptr); }

  ScratchDir dir_;
};

TEST_F(DirectorySearchTest, FindsTheFileInAnyCase) {
  dir_.Write("Varora.Cfg", "");
  EXPECT_EQ(DoorFilePath(dir_.path(), "VARORA.CFG"), dir_.path() + "Varora.Cfg");
  EXPECT_EQ(DoorFilePath(dir_.path(), "NEW10.TXT"), dir_.path() + "NEW10.TXT");
  // The predicate accepts only "..", so the empty result shows that this entry is passed over.
  EXPECT_EQ(FindEntry(dir_.path(), [](std::string_view name) { return name == ".."; }), "");
  EXPECT_TRUE(g_notes.empty());
}

TEST_F(DirectorySearchTest, ADirectoryThatCannotBeReadIsNotedUnlessMissing) {
  auto any = [](std::string_view) { return true; };
  EXPECT_EQ(FindEntry(dir_.path() + "missing/", any), "");
  EXPECT_TRUE(g_notes.empty());
  dir_.Write("file", "");
  // A plain file stands where a directory is expected: it exists but cannot be listed, which earns
  // a note, unlike the missing path above.
  EXPECT_EQ(FindEntry(dir_.path() + "file/", any), "");
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0].rfind("Directory " + dir_.path() + "file/ cannot be read: ", 0), 0u);
}

TEST_F(DirectorySearchTest, ANoteMadeWhileOneIsWrittenIsDropped) {
  SetFailureNotes([](std::string_view text) {
    // The text is stored before the nested call, so a nested note that got through would show as a
    // second entry.
    g_notes.emplace_back(text);
    NoteFailure("again");
  });
  NoteFailure("first");
  EXPECT_EQ(g_notes, std::vector<std::string>{"first"});
}

}  // namespace
