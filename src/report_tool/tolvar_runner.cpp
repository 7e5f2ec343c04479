#include "report_tool/tolvar_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TolvarProcess start_tolvar(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  const std::string program = tolvar_program();
  std::vector<std::string> argument_storage{program, "--json"};
  argument_storage.insert(argument_storage.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment_storage = environment;
  const std::vector<char*> argv = pointers_to(argument_storage);
  const std::vector<char*> envp = pointers_to(environment_storage);

  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return {-1, -1, std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                   environment.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return {-1, -1, "cannot run " + program + ": " + std::strerror(spawned)};
  }
  return {pid, pipe_ends[0], {}};
}

int finish_tolvar(TolvarProcess& process) {
  if (process.report_fd >= 0) ::close(process.report_fd);
  process.report_fd = -1;
  int wait_status = 0;
  while (::waitpid(process.pid, &wait_status, 0) < 0) {
    if (errno != EINTR) return 2;
  }
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace tolvar::report_tool
