#include "support/run_binary.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tolvar::testing {
namespace {

std::string temp_file() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-out-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return pattern;
}

std::vector<std::string> child_environment(const RunOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("PYTHONPATH=")) continue;
    env.emplace_back(*entry);
  }
  if (options.pythonpath) env.push_back("PYTHONPATH=" + *options.pythonpath);
  for (const std::string& entry : options.environment) {
    const std::string name = entry.substr(0, entry.find('='));
    std::erase_if(env, [&](const std::string& kept) { return kept.starts_with(name + "="); });
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  return env;
}

// The child's argument vector: the program itself, or a shell that applies
// the limits and then becomes the program.
std::vector<std::string> child_arguments(const std::string& program,
                                         const std::vector<std::string>& args,
                                         const RunOptions& options) {
  std::vector<std::string> argv{program};
  if (!options.ulimits.empty()) {
    std::string script;
    for (const std::string& limit : options.ulimits) script += "ulimit " + limit + " && ";
    argv = {"/bin/sh", "-c", script + "exec \"$0\" \"$@\"", program};
  }
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// A pipe whose ends are closed on exec; the child gets one end by dup2.
std::pair<int, int> make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {ends[0], ends[1]};
}

// Standard input: a file (/dev/null by default), or the read end of a pipe
// that already holds the text. Returns the descriptor to close after the
// spawn, or -1.
int set_up_stdin(posix_spawn_file_actions_t& actions, const RunOptions& options) {
  if (!options.stdin_text) {
    const std::string path = options.stdin_path.empty() ? "/dev/null" : options.stdin_path;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, path.c_str(), O_RDONLY, 0);
    return -1;
  }
  const auto [reader, writer] = make_pipe();
  const std::string& text = *options.stdin_text;
  if (::write(writer, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot fill the pipe");
  }
  ::close(writer);
  posix_spawn_file_actions_adddup2(&actions, reader, STDIN_FILENO);
  return reader;
}

// Standard output: the given file, a temporary file, or a pipe whose reader
// has gone. Returns the descriptor to close after the spawn, or -1.
int set_up_stdout(posix_spawn_file_actions_t& actions, const RunOptions& options,
                  const std::string& out_path) {
  if (!options.stdout_reader_gone) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_TRUNC,
                                     0);
    return -1;
  }
  const auto [reader, writer] = make_pipe();
  ::close(reader);
  posix_spawn_file_actions_adddup2(&actions, writer, STDOUT_FILENO);
  return writer;
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

RunResult run_tolvar(const std::vector<std::string>& args, const RunOptions& options) {
  return run_program(TOLVAR_BINARY, args, options);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  const bool own_stdout = options.stdout_path.empty() && !options.stdout_reader_gone;
  const std::string out_path = own_stdout ? temp_file() : options.stdout_path;
  const std::string err_path = temp_file();

  std::vector<std::string> argv_storage = child_arguments(program, args, options);
  std::vector<char*> argv;
  for (std::string& arg : argv_storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_storage = child_environment(options);
  std::vector<char*> envp;
  for (std::string& entry : env_storage) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int stdin_end = set_up_stdin(actions, options);
  const int stdout_end = set_up_stdout(actions, options, out_path);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_TRUNC,
                                   0);
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
  // The child starts with SIGPIPE's default action, as from a shell, even if
  // the test runner ignores it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (stdin_end >= 0) ::close(stdin_end);
  if (stdout_end >= 0) ::close(stdout_end);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);

  RunResult result;
  // A given standard output (such as /dev/full) is the caller's to read.
  if (own_stdout) result.out = read_file(out_path);
  result.err = read_file(err_path);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (own_stdout) std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvar-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
  const std::filesystem::path full = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << content;
  return full.string();
}

std::string TempDir::mkdir(const std::string& relative) const {
  const std::filesystem::path full = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(full);
  return full.string();
}

}  // namespace tolvar::testing
