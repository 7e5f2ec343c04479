#include "report_tool/split_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "source/discovery.h"

namespace tolvar::report_tool {
namespace {

// One path as tolvar reaches it, with its copies (the same path reached
// twice) and their size in bytes.
struct Unit {
  std::string path;
  std::size_t copies = 0;
  std::uint64_t bytes = 0;
};

std::uint64_t size_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// A path that cannot be found gets tolvar's cannot-read line from the part
// that names it; the walk below a directory is tolvar's own.
bool add_named(const std::string& start, std::vector<std::string>& found) {
  struct stat status {};
  if (start.find(':') != std::string::npos) return false;
  if (::stat(start.c_str(), &status) != 0) {
    found.push_back(start);
    return true;
  }
  if (S_ISREG(status.st_mode)) {
    found.push_back(start);
    return true;
  }
  if (!S_ISDIR(status.st_mode)) return false;
  for (std::string& path : collect_python_files(start)) found.push_back(std::move(path));
  return true;
}

std::vector<Unit> units_of(const std::vector<std::string>& found) {
  std::vector<Unit> units;
  std::unordered_map<std::string, std::size_t> index;
  for (const std::string& path : found) {
    const auto [place, added] = index.try_emplace(path, units.size());
    if (added) units.push_back({path, 0, size_of(path)});
    Unit& unit = units[place->second];
    ++unit.copies;
  }
  return units;
}

// Largest first into the part with the fewest bytes so far; each part then
// names its paths in the order tolvar found them.
std::vector<std::vector<std::string>> balance(const std::vector<Unit>& units, std::size_t jobs) {
  std::vector<std::size_t> order(units.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return units[a].bytes * units[a].copies > units[b].bytes * units[b].copies;
  });
  std::vector<std::uint64_t> load(jobs, 0);
  std::vector<std::size_t> part_of(units.size());
  for (const std::size_t unit : order) {
    const std::size_t part =
        static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    part_of[unit] = part;
    load[part] += units[unit].bytes * units[unit].copies + 1;
  }
  std::vector<std::vector<std::string>> parts(jobs);
  for (std::size_t unit = 0; unit < units.size(); ++unit)
    parts[part_of[unit]].insert(parts[part_of[unit]].end(), units[unit].copies, units[unit].path);
  std::erase_if(parts, [](const std::vector<std::string>& part) { return part.empty(); });
  return parts;
}

}  // namespace

std::optional<Split> split_files(const std::vector<std::string>& paths, std::size_t jobs) {
  std::vector<std::string> found;
  for (const std::string& start : paths) {
    if (!add_named(start, found)) return std::nullopt;
  }
  return Split{balance(units_of(found), std::max<std::size_t>(jobs, 1)), paths};
}

}  // namespace tolvar::report_tool
