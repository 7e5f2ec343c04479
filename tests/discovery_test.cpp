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
  // The strict comparison keeps a byte for the terminating zero, which the copy below includes.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // EXPECT_EQ, not ASSERT_EQ, so that the descriptor is closed even when bind fails.
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// A name is taken when it ends in lower-case ".py" with something before it: "..py" counts, ".py"
// does not. Pruning looks at directories and minds the case, so the file venv.py and the directory
// Build stay in, and a directory called pkg.py is entered like any ordinary one.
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
  // The start is kept as a prefix, and a slash is added when it does not end in one: "src" and
  // "src/" both give "src/pkg/mod.py", "src//" gives "src//pkg/mod.py". Trailing slashes and "/."
  // do not hide the name "build" from pruning, yet a file below it can be named directly.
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
    // The last start holds a zero byte, kept by the explicit length 6. Cut at that byte it would
    // read as the existing "/src" and list its files, so the empty result shows that it is not
    // cut.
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
  // Points back at its own parent directory, so a walk that entered links would find real.py again
  // and again.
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
  // As a start the link is entered once; the same link met inside the walk is not, so real.py
  // comes up a single time.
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
  // Naming such a path as the start makes no difference: device.py is followed to /dev/null, which
  // is no regular file either.
  for (const std::string& start : {root + "/tree/fifo.py", root + "/tree/socket.py",
                                   root + "/tree/device.py", std::string("/dev/null")}) {
    EXPECT_EQ(collect_python_files(start), std::vector<std::string>{}) << start;
  }
}

// An independent depth-first walk in readdir order (the fixture is shallow).
void readdir_walk(const std::string& directory, std::vector<std::string>& found) {
  // Holds one open directory per level while it recurses, which a shallow tree allows. A failed
  // opendir ends this call and leaves `found` incomplete.
  DIR* dir = ::opendir(directory.c_str());
  ASSERT_NE(dir, nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Without this the walk would keep recursing into the directory itself and its parent.
    if (name == "." || name == "..") continue;
    const std::string path = directory + "/" + name;
    // symlink_status looks at the entry itself, so a link to a directory is not entered.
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
  // Four directories with six files each make 24; the check stops the test if the reference walk
  // fell short.
  ASSERT_EQ(expected.size(), 24U);
  // Compared unsorted, because the sequence itself is under test here.
  EXPECT_EQ(collect_python_files(dir.path()), expected);
}

TEST(ImportRoots, ConfiguredPathsThenEveryPythonPathPiece) {
  const std::vector<std::string> configured = {"/conf/src", "lib"};
  using Roots = std::vector<std::string>;
  // A value with n colons gives n + 1 pieces, empty ones included: "::" adds three empty roots and
  // "" adds one, while an unset variable adds none. Repeated pieces stay, as "/a" does.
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
  // The read has to run between the start and the end of the capture; err is filled in afterwards,
  // because fetching the captured text ends the capture.
  ReadResult result{read_source_files(paths, failures), {}};
  result.err = ::testing::internal::GetCapturedStderr();
  return result;
}

TEST(ReadSourceFiles, DropsUnreadableFilesWithTheCannotReadLine) {
  TempDir dir;
  const std::string& root = dir.path();
  const std::string good = dir.write("good.py", "x = 1\n");
  const std::string bad_utf8 = dir.write("bad.py", "x = '\xff'\n");
  // The name is neither valid UTF-8 nor a single line, but the content is valid, and it is the
  // content that decides whether the file is kept.
  const std::string odd_name = dir.write("odd\xfe\nname.py", "y = 2\n");
  const std::string directory = dir.mkdir("pkg");
  const std::string missing = root + "/missing.py";
  // `good` is listed twice and must come back twice: duplicates are not merged and the order is
  // kept. Six paths less the bad text, the directory and the missing file leave three.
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
  // The content makes the read fail so that the path gets printed. The lone byte E9 in the name
  // appears as one U+FFFD, written EF BF BD in UTF-8, and the line break passes unchanged.
  const std::string bad = dir.write("caf\xe9\nx.py", "\xff");
  const ReadResult result = read_capturing_stderr({bad}, ReadFailures::Report);
  EXPECT_TRUE(result.files.empty());
  EXPECT_EQ(result.err, "tolvar: cannot read " + dir.path() +
                            "/caf\xEF\xBF\xBD\nx.py: stream did not contain valid UTF-8\n");
}

// A file over the limit is refused unread, with the cannot-read line for an
// analysed file and in silence for a file under an import root.
TEST(ReadSourceFiles, RefusesFilesOverTheSizeLimitWithoutReadingThem) {
  // The first size is one byte over. The second, 4294967296, becomes 0 when cut to 32 bits, so a
  // narrowed size would pass the check.
  for (const std::uint64_t size : {MAX_SOURCE_SIZE + 1, std::uint64_t{1} << 32}) {
    TempDir dir;
    const std::string big = dir.write("big.py", "");
    const int fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!sized) GTEST_SKIP() << "the file system cannot hold a sparse file of " << size;
    const std::string good = dir.write("good.py", "x = 1\n");

    const ReadResult result = read_capturing_stderr({big, good}, ReadFailures::Report);
    ASSERT_EQ(result.files.size(), 1U);
    EXPECT_EQ(result.files[0].path, good);
    EXPECT_EQ(result.err, "tolvar: cannot read " + big + ": file too large to analyse (" +
                              std::to_string(size) + " bytes)\n");
    EXPECT_EQ(read_capturing_stderr({big, good}, ReadFailures::Ignore).err, "");
  }
  // This is 128 * 1024 * 1024, pinned so that a changed limit shows up here.
  EXPECT_EQ(MAX_SOURCE_SIZE, 134217728U);
}

TEST(ReadWholeFile, SizeLimitRefusesFilesUnreadAndStreamsAtTheFirstByteOver) {
  TempDir dir;
  const std::string ten = dir.write("ten.py", "0123456789");
  const struct {
    std::string path;
    std::uint64_t limit;
    ReadFailure failure;
    // What a refusal reports: 10 for the regular file, its full size, but limit + 1 = 101 for the
    // endless /dev/zero, where reading stops at the first byte over. It stays 0 on success.
    std::uint64_t size;
    // A refused file hands over no bytes. A file exactly at the limit, ten bytes with limit 10, is
    // accepted in full.
    std::size_t bytes;
  } cases[] = {
      {ten, 10, ReadFailure::None, 0, 10},
      {ten, 9, ReadFailure::TooLarge, 10, 0},
      {"/dev/zero", 100, ReadFailure::TooLarge, 101, 0},
      {"/dev/null", 0, ReadFailure::None, 0, 0},
  };
  for (const auto& c : cases) {
    const FileContent content = read_whole_file(c.path, c.limit);
    EXPECT_EQ(content.failure, c.failure) << c.path << " " << c.limit;
    EXPECT_EQ(content.size, c.size) << c.path << " " << c.limit;
    EXPECT_EQ(content.bytes.size(), c.bytes) << c.path << " " << c.limit;
  }
}

TEST(ReadWholeFile, AFifoWithoutWriterReadsAsEmptyWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.path() + "/pipe.py";
  make_fifo(fifo);
  // An ordinary open of a FIFO for reading waits for a writer, so a blocking open would hang here
  // instead of failing. With no writer the first read sees the end of the file.
  const FileContent content = read_whole_file(fifo, MAX_SOURCE_SIZE);
  EXPECT_EQ(content.failure, ReadFailure::None);
  EXPECT_EQ(content.bytes, "");
}

// End to end: what the binary prints for unreadable analysed files and
// unusable starts.
TEST(DiscoveryBinary, CannotReadLineUsesThePathAsDiscovered) {
  TempDir dir;
  // C3 starts a two-byte UTF-8 sequence and 28 cannot continue it.
  dir.write("src/pkg/bad.py", "\xc3\x28\n");
  dir.write("src/pkg/app.py", "def f(x):\n    assert x\n");
  make_fifo(dir.path() + "/src/pkg/fifo.py");
  RunOptions options;
  options.cwd = dir.path();
  // Two colons make three empty import roots, which must add no messages of their own.
  options.pythonpath = "::";

  const RunResult from_dot = run_tolvar({}, options);
  EXPECT_EQ(from_dot.err,
            "tolvar: cannot read ./src/pkg/bad.py: stream did not contain valid UTF-8\n");
  EXPECT_NE(from_dot.out.find("./src/pkg/app.py:2:5: TOL-010"), std::string::npos) << from_dot.out;
  EXPECT_EQ(from_dot.status, 2);

  const RunResult from_src = run_tolvar({"src/", "missing", "src/pkg/fifo.py"}, options);
  EXPECT_EQ(from_src.err,
            "tolvar: cannot read src/pkg/bad.py: stream did not contain valid UTF-8\n"
            "tolvar: cannot read missing: No such file or directory (os error 2)\n");
  EXPECT_NE(from_src.out.find("src/pkg/app.py:2:5: TOL-010"), std::string::npos) << from_src.out;
  EXPECT_EQ(from_src.status, 2);

  // The exit status follows the findings: with none it is 0, though neither path could be read.
  const RunResult only_bad = run_tolvar({"src/pkg/bad.py", "missing"}, options);
  EXPECT_EQ(only_bad.err,
            "tolvar: cannot read src/pkg/bad.py: stream did not contain valid UTF-8\n"
            "tolvar: cannot read missing: No such file or directory (os error 2)\n");
  EXPECT_EQ(only_bad.out, "");
  EXPECT_EQ(only_bad.status, 0);
}

// A path named on the command line that cannot be used is told like a file
// that cannot be read, in command-line order; an existing directory that is
// pruned by its name and import roots that are not there stay silent.
TEST(DiscoveryBinary, NamedPathsThatCannotBeUsedGetTheCannotReadLine) {
  TempDir dir;
  const std::string& root = dir.path();
  dir.write("mod.py", "def f(x):\n    assert x\n");
  dir.write("bad.py", "\xff\n");
  dir.write("build/inner.py", "assert x\n");
  dir.write(".tolvar.toml", "import_paths = [\"no_such_root\"]\n");
  make_symlink("nowhere", root + "/dangling");
  // The two links name each other, so resolving either one ends at the system's limit on links.
  make_symlink("loop_b", root + "/loop_a");
  make_symlink("loop_a", root + "/loop_b");
  make_socket(root + "/socket.py");
  RunOptions options;
  options.cwd = root;
  // Two import roots, one missing and one a regular file with a slash behind it; neither may print
  // a line. The same "mod.py/" given as an argument does.
  options.pythonpath = "missing_root:mod.py/";

  const RunResult result = run_tolvar(
      {"srcc", "bad.py", "mod.py/", "dangling", "build", "mod.py", "loop_a", "socket.py", ""},
      options);
  // One line per unusable argument, in the order given; "build" has none because it exists and is
  // pruned. The wording and numbers are those of Linux, such as ENXIO for opening a socket file,
  // and the empty argument leaves nothing between "read" and the colon.
  EXPECT_EQ(result.err,
            "tolvar: cannot read srcc: No such file or directory (os error 2)\n"
            "tolvar: cannot read bad.py: stream did not contain valid UTF-8\n"
            "tolvar: cannot read mod.py/: Not a directory (os error 20)\n"
            "tolvar: cannot read dangling: No such file or directory (os error 2)\n"
            "tolvar: cannot read loop_a: Too many levels of symbolic links (os error 40)\n"
            "tolvar: cannot read socket.py: No such device or address (os error 6)\n"
            "tolvar: cannot read : No such file or directory (os error 2)\n");
  EXPECT_EQ(result.out,
            "mod.py:2:5: TOL-010 - assert is used outside test code [error]\n"
            "  recommendation: Raise an explicit exception instead of assert in non-test code.\n");
  EXPECT_EQ(result.status, 2);

  // A mistyped path alone no longer passes as a clean run, yet it changes
  // neither the report nor the exit status.
  const RunResult mistyped = run_tolvar({"--json", "srcc"}, options);
  EXPECT_EQ(mistyped.err, "tolvar: cannot read srcc: No such file or directory (os error 2)\n");
  EXPECT_EQ(mistyped.out, "[]\n");
  EXPECT_EQ(mistyped.status, 0);
}

// What the user names is read as a file even when it is a pipe; inside a
// directory walk a pipe stays ignored.
TEST(DiscoveryBinary, NamedPipesAndStandardInputAreReadAsFiles) {
  TempDir dir;
  make_fifo(dir.path() + "/no_writer.py");
  RunOptions options;
  options.cwd = dir.path();
  const std::string finding =
      ":2:5: TOL-010 - assert is used outside test code [error]\n"
      "  recommendation: Raise an explicit exception instead of assert in non-test code.\n";
  const struct {
    std::vector<std::string> args;
    std::string stdin_text;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {{"/dev/stdin"}, "def f(x):\n    assert x\n", "/dev/stdin" + finding, "", 2},
      {{"/dev/stdin"},
       "x = '\xff'\n",
       "",
       "tolvar: cannot read /dev/stdin: stream did not contain valid UTF-8\n",
       0},
      {{"no_writer.py", "/dev/null", "."}, "assert x\n", "", "", 0},
  };
  // In the last case the named pipe and /dev/null read as empty, and the walk of "." ignores the
  // pipe. The text on standard input holds an assert, but no argument names that input, so nothing
  // is printed.
  for (const auto& c : cases) {
    options.stdin_text = c.stdin_text;
    const RunResult result = run_tolvar(c.args, options);
    EXPECT_EQ(result.out, c.out) << c.args[0];
    EXPECT_EQ(result.err, c.err) << c.args[0];
    EXPECT_EQ(result.status, c.status) << c.args[0];
  }
}

// A chain of directories named d, `levels` deep, with deep.py at its bottom.
// It is built and removed through directory handles: its full paths are too
// long for one system call.
class DeepChain {
 public:
  // Each step makes d below the open directory, opens it and closes the parent, so the chain needs
  // at most two descriptors at a time however deep it is. A failed open sets fd to -1, which ends
  // the loop and leaves built_ false.
  DeepChain(const std::string& root, int levels, const std::string& text) : root_(root) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && fd >= 0; ++i) {
      ::mkdirat(fd, "d", 0755);
      const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(fd);
      fd = next;
    }
    const int file = ::openat(fd, "deep.py", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    built_ = fd >= 0 && file >= 0 &&
             ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(file);
    ::close(fd);
  }
  // Removes the top level again and again: d/d moves up beside d, the empty
  // d goes, and the moved one takes its name.
  ~DeepChain() {
    const std::string top = root_ + "/d";
    const std::string below = top + "/d";
    const std::string moved = root_ + "/moved";
    // Each turn shortens the chain by one level: d/d/d becomes d/d, then d. The paths used stay
    // short because d/d is moved together with what is below it. The loop ends when there is no
    // d/d to move; the last d, with deep.py in it, stays.
    while (::rename(below.c_str(), moved.c_str()) == 0 && ::rmdir(top.c_str()) == 0 &&
           ::rename(moved.c_str(), top.c_str()) == 0) {
    }
  }
  // A copy's destructor would take the same directories apart a second time.
  DeepChain(const DeepChain&) = delete;
  DeepChain& operator=(const DeepChain&) = delete;
  bool built() const { return built_; }

 private:
  std::string root_;
  bool built_ = false;
};

TEST(DiscoveryBinary, FilesBelowPathsTooLongForOneSystemCallAreFoundAndRead) {
  TempDir dir;
  // Each level adds "d/", so the relative path has 2 * 2100 + 7 = 4207 bytes, more than the 4096
  // that Linux takes in one call.
  const int levels = 2100;
  // Declared after `dir` so that it is destroyed first, while the root still exists.
  const DeepChain chain(dir.path(), levels, "def f(x):\n    assert x\n");
  ASSERT_TRUE(chain.built());
  std::string deep_file;
  for (int i = 0; i < levels; ++i) deep_file += "d/";
  deep_file += "deep.py";
  ASSERT_GT(deep_file.size(), 4096U);
  const std::string finding =
      ":2:5: TOL-010 - assert is used outside test code [error]\n"
      "  recommendation: Raise an explicit exception instead of assert in non-test code.\n";
  RunOptions options;
  options.cwd = dir.path();
  // Far fewer descriptors than levels: none is held per level.
  options.ulimits = {"-n 64"};

  const RunResult walked = run_tolvar({}, options);
  EXPECT_EQ(walked.out, "./" + deep_file + finding);
  EXPECT_EQ(walked.err, "");
  EXPECT_EQ(walked.status, 2);

  // The long path now comes in as an argument instead of growing during a walk. With a slash
  // behind it, it must still be told apart as "Not a directory", just like a short path.
  const RunResult named = run_tolvar({deep_file, deep_file + "/"}, options);
  EXPECT_EQ(named.out, deep_file + finding);
  EXPECT_EQ(named.err, "tolvar: cannot read " + deep_file + "/: Not a directory (os error 20)\n");
  EXPECT_EQ(named.status, 2);
}

}  // namespace
}  // namespace tolvar
