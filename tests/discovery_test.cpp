// Finding and reading Python files: fixture trees built in a TempDir.
#include "source/discovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "source/file_io.h"
#include "support/run_binary.h"

namespace tolvar {
namespace {

using testing::run_tolvar;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;

std::vector<std::string> sorted(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

void make_symlink(const std::string& target, const std::string& link) {
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

void make_fifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

// A listening-less Unix socket bound at `path`; the descriptor is closed, the
// socket file stays.
void make_socket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST(CollectPythonFiles, ExtensionRuleAndPrunedDirectoryNames) {
  TempDir dir;
  for (const char* name :
       {"mod.py", "a.b.py", "..py", "venv.py", "Build/inner.py", "pkg.py/inner.py", "mod.PY",
        "mod.pyi", "mod.py~", ".py", "py", ".hidden", "notes.txt", "trailing."}) {
    dir.write(name, "x = 1\n");
  }
  for (const std::string_view skipped : SKIPPED_DIRECTORY_NAMES) {
    dir.write(std::string(skipped) + "/inner.py", "x = 1\n");
    dir.write("deep/" + std::string(skipped) + "/inner.py", "x = 1\n");
  }
  const std::string& root = dir.path();
  EXPECT_EQ(sorted(collect_python_files(root)),
            sorted({root + "/mod.py", root + "/a.b.py", root + "/..py", root + "/venv.py",
                    root + "/Build/inner.py", root + "/pkg.py/inner.py"}));
}

TEST(CollectPythonFiles, StartPathsKeepTheirSpellingAndPruneByFinalName) {
  TempDir dir;
  dir.write("build/mod.py", "");
  dir.write("src/pkg/mod.py", "");
  dir.write("notes.txt", "");
  const std::string& root = dir.path();
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {root + "/src", {root + "/src/pkg/mod.py"}},
      {root + "/src/", {root + "/src/pkg/mod.py"}},
      {root + "/src//", {root + "/src//pkg/mod.py"}},
      {root + "/src/.", {root + "/src/./pkg/mod.py"}},
      {root + "/src/pkg/..", {root + "/src/pkg/../pkg/mod.py"}},
      // A named file is analysed whatever it is called.
      {root + "/notes.txt", {root + "/notes.txt"}},
      {root + "/build", {}},
      {root + "/build/", {}},
      {root + "/build/.", {}},
      {root + "/build/mod.py", {root + "/build/mod.py"}},
      {root + "/missing", {}},
      {root + "/missing/", {}},
      {"", {}},
      {root + std::string("/src\0/", 6), {}},
  };
  for (const auto& [start, expected] : cases) {
    EXPECT_EQ(collect_python_files(start), expected) << start;
  }
}

TEST(CollectPythonFiles, LinksBelowTheStartAreNeitherEnteredNorCollected) {
  TempDir dir;
  dir.write("outside/target.py", "");
  dir.write("tree/real.py", "");
  const std::string& root = dir.path();
  make_symlink(root + "/outside", root + "/tree/linked_dir");
  make_symlink(root + "/outside/target.py", root + "/tree/linked.py");
  make_symlink(root + "/tree", root + "/tree/loop");
  make_symlink(root + "/nowhere.py", root + "/tree/dangling.py");
  make_symlink(root + "/outside", root + "/build");

  EXPECT_EQ(collect_python_files(root + "/tree"), std::vector<std::string>{root + "/tree/real.py"});
  // The same links named as the start are followed; a linked start is never
  // pruned by its name, since by its own type it is not a directory.
  EXPECT_EQ(collect_python_files(root + "/tree/linked_dir"),
            std::vector<std::string>{root + "/tree/linked_dir/target.py"});
  EXPECT_EQ(collect_python_files(root + "/tree/linked.py"),
            std::vector<std::string>{root + "/tree/linked.py"});
  EXPECT_EQ(collect_python_files(root + "/build"),
            std::vector<std::string>{root + "/build/target.py"});
  EXPECT_EQ(collect_python_files(root + "/tree/dangling.py"), std::vector<std::string>{});
  EXPECT_EQ(collect_python_files(root + "/tree/loop"),
            std::vector<std::string>{root + "/tree/loop/real.py"});
}

TEST(CollectPythonFiles, OnlyRegularFilesAreCollected) {
  TempDir dir;
  const std::string& root = dir.path();
  dir.write("tree/real.py", "");
  make_fifo(root + "/tree/fifo.py");
  make_socket(root + "/tree/socket.py");
  make_symlink("/dev/null", root + "/tree/device.py");
  dir.mkdir("tree/directory.py");

  EXPECT_EQ(collect_python_files(root + "/tree"), std::vector<std::string>{root + "/tree/real.py"});
  for (const std::string& start : {root + "/tree/fifo.py", root + "/tree/socket.py",
                                   root + "/tree/device.py", std::string("/dev/null")}) {
    EXPECT_EQ(collect_python_files(start), std::vector<std::string>{}) << start;
  }
}

// An independent depth-first walk in readdir order (the fixture is shallow).
void readdir_walk(const std::string& directory, std::vector<std::string>& found) {
  DIR* dir = ::opendir(directory.c_str());
  ASSERT_NE(dir, nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "/" + name;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path))) {
      readdir_walk(path, found);
    } else if (name.ends_with(".py")) {
      found.push_back(path);
    }
  }
  ::closedir(dir);
}

TEST(CollectPythonFiles, FollowsTheOperatingSystemListingOrder) {
  TempDir dir;
  for (const char* directory : {"m", "b", "z/y", "a"}) {
    for (const char* file : {"q.py", "c.py", "x.py", "a.py", "k.py", "b.py"}) {
      dir.write(std::string(directory) + "/" + file, "");
    }
  }
  std::vector<std::string> expected;
  readdir_walk(dir.path(), expected);
  ASSERT_EQ(expected.size(), 24U);
  EXPECT_EQ(collect_python_files(dir.path()), expected);
}

TEST(ImportRoots, ConfiguredPathsThenEveryPythonPathPiece) {
  const std::vector<std::string> configured = {"/conf/src", "lib"};
  using Roots = std::vector<std::string>;
  const std::vector<std::tuple<const char*, Roots>> cases = {
      {nullptr, {"/conf/src", "lib"}},
      {"", {"/conf/src", "lib", ""}},
      {"::", {"/conf/src", "lib", "", "", ""}},
      {"vendor:", {"/conf/src", "lib", "vendor", ""}},
      {"/a:b:/a", {"/conf/src", "lib", "/a", "b", "/a"}},
  };
  for (const auto& [pythonpath, expected] : cases) {
    EXPECT_EQ(import_roots(configured, pythonpath), expected)
        << (pythonpath ? pythonpath : "(unset)");
  }
  EXPECT_EQ(import_roots({}, "::"), Roots({"", "", ""}));
}

struct ReadResult {
  std::vector<SourceFile> files;
  std::string err;
};

ReadResult read_capturing_stderr(const std::vector<std::string>& paths, ReadFailures failures) {
  ::testing::internal::CaptureStderr();
  ReadResult result{read_source_files(paths, failures), {}};
  result.err = ::testing::internal::GetCapturedStderr();
  return result;
}

TEST(ReadSourceFiles, DropsUnreadableFilesWithTheCannotReadLine) {
  TempDir dir;
  const std::string& root = dir.path();
  const std::string good = dir.write("good.py", "x = 1\n");
  const std::string bad_utf8 = dir.write("bad.py", "x = '\xff'\n");
  const std::string odd_name = dir.write("odd\xfe\nname.py", "y = 2\n");
  const std::string directory = dir.mkdir("pkg");
  const std::string missing = root + "/missing.py";
  const std::vector<std::string> paths = {good, bad_utf8, directory, missing, odd_name, good};

  const ReadResult reported = read_capturing_stderr(paths, ReadFailures::Report);
  ASSERT_EQ(reported.files.size(), 3U);
  EXPECT_EQ(reported.files[0].path, good);
  EXPECT_EQ(reported.files[0].text, "x = 1\n");
  EXPECT_EQ(reported.files[1].path, odd_name);
  EXPECT_EQ(reported.files[1].text, "y = 2\n");
  EXPECT_EQ(reported.files[2].path, good);
  EXPECT_EQ(reported.err,
            "tolvar: cannot read " + bad_utf8 + ": stream did not contain valid UTF-8\n" +
                "tolvar: cannot read " + directory + ": Is a directory (os error 21)\n" +
                "tolvar: cannot read " + missing + ": No such file or directory (os error 2)\n");

  const ReadResult silent = read_capturing_stderr(paths, ReadFailures::Ignore);
  EXPECT_EQ(silent.files.size(), 3U);
  EXPECT_EQ(silent.err, "");
}

TEST(ReadSourceFiles, PathsThatAreNotUtf8AreShownWithReplacementCharacters) {
  TempDir dir;
  const std::string bad = dir.write("caf\xe9\nx.py", "\xff");
  const ReadResult result = read_capturing_stderr({bad}, ReadFailures::Report);
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(result.err, "tolvar: cannot read " + dir.path() +
                            "/caf\xEF\xBF\xBD\nx.py: stream did not contain valid UTF-8\n");
}

// tree-sitter offsets are 32-bit: a file of 4 GiB or more is refused unread.
TEST(ReadSourceFiles, RefusesFilesOfFourGibibytesWithoutReadingThem) {
  TempDir dir;
  const std::string big = dir.write("big.py", "");
  const int fd = ::open(big.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const bool sized = ::ftruncate(fd, off_t{1} << 32) == 0;
  ::close(fd);
  if (!sized) GTEST_SKIP() << "the file system cannot hold a sparse 4 GiB file";
  const std::string good = dir.write("good.py", "x = 1\n");

  const ReadResult result = read_capturing_stderr({big, good}, ReadFailures::Report);
  ASSERT_EQ(result.files.size(), 1U);
  EXPECT_EQ(result.files[0].path, good);
  EXPECT_EQ(result.err,
            "tolvar: cannot read " + big + ": file too large to analyse (4294967296 bytes)\n");
}

TEST(ReadWholeFile, AFifoWithoutWriterReadsAsEmptyWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.path() + "/pipe.py";
  make_fifo(fifo);
  const FileContent content = read_whole_file(fifo);
  EXPECT_EQ(content.failure, ReadFailure::None);
  EXPECT_EQ(content.bytes, "");
}

// End to end: what the binary prints for unreadable analysed files and
// unusable starts.
TEST(DiscoveryBinary, CannotReadLineUsesThePathAsDiscovered) {
  TempDir dir;
  dir.write("src/pkg/bad.py", "\xc3\x28\n");
  dir.write("src/pkg/app.py", "def f(x):\n    assert x\n");
  make_fifo(dir.path() + "/src/pkg/fifo.py");
  RunOptions options;
  options.cwd = dir.path();
  options.pythonpath = "::";

  const RunResult from_dot = run_tolvar({}, options);
  EXPECT_EQ(from_dot.err,
            "tolvar: cannot read ./src/pkg/bad.py: stream did not contain valid UTF-8\n");
  EXPECT_NE(from_dot.out.find("./src/pkg/app.py:2:5: TOL-010"), std::string::npos) << from_dot.out;
  EXPECT_EQ(from_dot.status, 2);

  const RunResult from_src = run_tolvar({"src/", "missing", "src/pkg/fifo.py"}, options);
  EXPECT_EQ(from_src.err,
            "tolvar: cannot read src/pkg/bad.py: stream did not contain valid UTF-8\n");
  EXPECT_NE(from_src.out.find("src/pkg/app.py:2:5: TOL-010"), std::string::npos) << from_src.out;
  EXPECT_EQ(from_src.status, 2);

  const RunResult only_bad = run_tolvar({"src/pkg/bad.py", "missing"}, options);
  EXPECT_EQ(only_bad.err,
            "tolvar: cannot read src/pkg/bad.py: stream did not contain valid UTF-8\n");
  EXPECT_EQ(only_bad.out, "");
  EXPECT_EQ(only_bad.status, 0);
}

}  // namespace
}  // namespace tolvar
