// The resumable walk in slices against discovery's whole walk: the language
// server scans in slices, tolvar at once, and both must find the same files
// in the same order.
#include "source/python_file_walk.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "source/discovery.h"
#include "support/run_binary.h"

namespace tolvar {
namespace {

using testing::TempDir;

// Every file of a walk taken `max_listings` directories at a time, as the
// server's loop takes it.
std::vector<std::string> walk_in_slices(const std::string& start, std::size_t max_listings) {
  std::vector<std::string> files;
  PythonFileWalk walk(start);
  while (!walk.finished()) {
    if (std::optional<std::string> file = walk.next(max_listings)) files.push_back(*file);
  }
  return files;
}

std::vector<std::string> sorted(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool can_list(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir != nullptr) ::closedir(dir);
  return dir != nullptr;
}

// A directory whose mode is 0000 while the fixture lives, so that its
// TempDir can remove it afterwards.
class Locked {
 public:
  explicit Locked(std::string path) : path_(std::move(path)) { ::chmod(path_.c_str(), 0); }
  ~Locked() { ::chmod(path_.c_str(), 0755); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  std::string path_;
};

TEST(PythonFileWalk, SlicesFindWhatTheWholeWalkFinds) {
  TempDir dir;
  const std::string& root = dir.path();
  for (const char* name : {"top.py", "notes.txt", "pkg/a.py", "pkg/sub/b.py", "pkg/sub/deeper/c.py",
                           "pkg/z.py", "Build/kept.py", "dir.py/inner.py", "build/out.py",
                           "pkg/venv/out.py", "node_modules/m/out.py", "locked/hidden.py"}) {
    dir.write(name, "");
  }
  dir.mkdir("empty");
  ASSERT_EQ(::symlink((root + "/pkg").c_str(), (root + "/linked_dir").c_str()), 0);
  ASSERT_EQ(::symlink((root + "/top.py").c_str(), (root + "/linked.py").c_str()), 0);
  ASSERT_EQ(::symlink(".", (root + "/pkg/loop").c_str()), 0);
  const Locked locked(root + "/locked");
  // Root lists a directory of mode 0000 all the same.
  const bool locked_is_listed = can_list(root + "/locked");

  std::vector<std::string> below_root = {root + "/top.py",         root + "/pkg/a.py",
                                         root + "/pkg/sub/b.py",   root + "/pkg/sub/deeper/c.py",
                                         root + "/pkg/z.py",       root + "/Build/kept.py",
                                         root + "/dir.py/inner.py"};
  if (locked_is_listed) below_root.push_back(root + "/locked/hidden.py");
  const struct {
    std::string start;
    std::vector<std::string> files;  // in any order
  } cases[] = {
      {root, below_root},
      {root + "/pkg/",
       {root + "/pkg/a.py", root + "/pkg/sub/b.py", root + "/pkg/sub/deeper/c.py",
        root + "/pkg/z.py"}},
      {root + "/pkg/sub/..",
       {root + "/pkg/sub/../a.py", root + "/pkg/sub/../sub/b.py",
        root + "/pkg/sub/../sub/deeper/c.py", root + "/pkg/sub/../z.py"}},
      // A start is walked whatever its name; discovery prunes it, not the walk.
      {root + "/linked_dir",
       {root + "/linked_dir/a.py", root + "/linked_dir/sub/b.py",
        root + "/linked_dir/sub/deeper/c.py", root + "/linked_dir/z.py"}},
      {root + "/empty", {}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> whole = collect_python_files(c.start);
    EXPECT_EQ(sorted(whole), sorted(c.files)) << c.start;
    for (const std::size_t max_listings :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, SIZE_MAX}) {
      EXPECT_EQ(walk_in_slices(c.start, max_listings), whole)
          << c.start << " at most " << max_listings << " listings a call";
    }
  }
}

TEST(PythonFileWalk, AStartThatCannotBeListedEndsTheWalkWithItsError) {
  TempDir dir;
  const std::string file = dir.write("mod.py", "");
  const struct {
    std::string start;
    int error;
  } cases[] = {
      {dir.path() + "/missing", ENOENT},
      {file, ENOTDIR},
      {"", ENOENT},
  };
  for (const auto& c : cases) {
    PythonFileWalk walk(c.start);
    EXPECT_EQ(walk.next(SIZE_MAX), std::nullopt) << c.start;
    EXPECT_TRUE(walk.finished()) << c.start;
    EXPECT_EQ(walk.start_error(), c.error) << c.start;
  }
}

TEST(PythonFileWalk, AnEmptyBudgetListsNothing) {
  TempDir dir;
  dir.write("pkg/mod.py", "");
  PythonFileWalk walk(dir.path());
  EXPECT_EQ(walk.next(0), std::nullopt);
  EXPECT_FALSE(walk.finished());
  EXPECT_EQ(walk.next(1), std::nullopt);  // the start's listing, then pkg is due
  EXPECT_FALSE(walk.finished());
  EXPECT_EQ(walk.next(0), std::nullopt);
  EXPECT_EQ(walk.next(1), dir.path() + "/pkg/mod.py");
  EXPECT_EQ(walk.next(0), std::nullopt);
  EXPECT_TRUE(walk.finished());
}

}  // namespace
}  // namespace tolvar
