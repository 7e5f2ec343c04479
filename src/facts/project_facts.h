// Facts that rules consult beyond the node in hand: the project's Qt model
// classes (over every project file) and one file's return types and widget
// classes.
#pragma once

#include <tree_sitter/api.h>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "source/node_kinds.h"

namespace tolvar {

// Hashing that accepts string_view keys without building a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
using NameSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
using ReturnTypes = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

inline constexpr std::array<std::string_view, 7> QT_MODEL_BASES = {
    "QAbstractItemModel",  "QAbstractListModel",  "QStandardItemModel",   "QAbstractTableModel",
    "QAbstractProxyModel", "QIdentityProxyModel", "QSortFilterProxyModel"};

struct ClassRecord {
  std::string name;
  std::vector<std::string> bases;
  friend bool operator==(const ClassRecord&, const ClassRecord&) = default;
};

struct ImportAlias {
  std::string name;
  std::string alias;
  friend bool operator==(const ImportAlias&, const ImportAlias&) = default;
};

struct ProjectRecords {
  std::vector<ClassRecord> classes;
  std::vector<ImportAlias> aliases;
  // Appends the records of code that follows. Every member is merged here,
  // beside its declaration, so that a new one is not left out.
  void add(const ProjectRecords& later);
  friend bool operator==(const ProjectRecords&, const ProjectRecords&) = default;
};

struct ProjectFacts {
  NameSet qt_model_classes;
};

// The project's facts as the project checks decide with them, closed over
// the project's files; whoever closed them owns them.
struct ProjectView {
  const NameSet& qt_model_classes;
};

// The facts of a project that defines no Qt model class.
const ProjectView& no_project_facts();

// One file's facts, or one top-level statement's: the language server
// compares a statement's facts before and after an edit, and merges the
// statements' facts into the file's.
struct FileFacts {
  ReturnTypes return_types;
  NameSet widget_classes;
  // Merges the facts of code that follows: its return types replace those of
  // the same names, as a later definition does within one walk of the file.
  // Every member is merged here, beside its declaration, so that a new one
  // is not left out.
  void add(const FileFacts& later);
  friend bool operator==(const FileFacts&, const FileFacts&) = default;
};

// The base names of a `superclasses` node's text, in order.
std::vector<std::string_view> base_names(std::string_view superclasses_text);

bool is_qt_model_base(std::string_view name, const NameSet& qt_model_classes);

void collect_classes_and_aliases(TSNode root, std::string_view source, ProjectRecords& records);

// One visit of an analysed file's tree: appends its class and import records
// and returns its return types and widget classes.
FileFacts collect_facts_and_records(TSNode root, std::string_view source, ProjectRecords& records,
                                    Reach reach = Reach::Needed);

}  // namespace tolvar
