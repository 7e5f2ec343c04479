#include "report_tool/tolvar_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "report_tool/input.h"

extern char** environ;

namespace tolvar::report_tool {
namespace {

// The tolvar installed beside this program, so that a build tree or a
// package uses its own; "tolvar" (looked up on PATH) when there is none.
std::string tolvar_program() {
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    const std::filesystem::path beside = self.parent_path() / "tolvar";
    if (::access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return "tolvar";
}

int wait_for(pid_t pid) {
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) return 2;
  }
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

TolvarRun run_tolvar(const std::vector<std::string>& arguments) {
  const std::string program = tolvar_program();
  std::vector<std::string> storage{program, "--json"};
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return {{}, 2, std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return {{}, 2, "cannot run " + program + ": " + std::strerror(spawned)};
  }
  TolvarRun run;
  run.report = read_all(pipe_ends[0]).text;
  ::close(pipe_ends[0]);
  run.status = wait_for(pid);
  return run;
}

}  // namespace tolvar::report_tool
