/*
 * Walks a Python syntax tree and gathers class bases, import aliases, function return types and
 * widget classes from the source text of its nodes. Both collectors go through walk_statements,
 * which hands each visited node and its kind to a callback that picks the recorder. Class and
 * alias records are appended to the caller's ProjectRecords, while return types and widget classes
 * come back as a fresh FileFacts. The two add methods merge such results, in source order.
 */
#include "facts/project_facts.h"

#include <algorithm>

#include "source/node_kinds.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

std::string_view strip_brackets(std::string_view text) {
  while (!text.empty() && text.front() == '(') text.remove_prefix(1);
  while (!text.empty() && text.back() == ')') text.remove_suffix(1);
  return text;
}

// Splits at every occurrence of `separator`, empty pieces included.
template <typename Visit>
void for_each_piece(std::string_view text, char separator, Visit&& visit) {
  // An empty text still gives one empty piece, and "a," gives "a" and "", so visitors must cope
  // with empty ones. For the last piece `at` is npos, which substr takes as the rest of the text.
  for (;;) {
    const std::size_t at = text.find(separator);
    visit(text.substr(0, at));
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + 1);
  }
}

void record_class(TSNode node, std::string_view source, ProjectRecords& records) {
  const auto name = field_child(node, "name");
  const auto superclasses = field_child(node, "superclasses");
  // A class without a base list leaves no record, so a name missing from the records may still be
  // a class of the file.
  if (!name || !superclasses) return;
  ClassRecord record{std::string(node_text(*name, source)), {}};
  for (std::string_view base : base_names(node_text(*superclasses, source))) {
    record.bases.emplace_back(base);
  }
  records.classes.push_back(std::move(record));
}

// Works on the statement's text, not its child nodes. `from m import (A as B, C)` records A with
// alias B, and C with alias C: a name without `as` is its own alias.
void record_aliases(TSNode node, std::string_view source, ProjectRecords& records) {
  std::string text(node_text(node, source));
  // The search below wants a space on each side of `import`, which a line break there would hide.
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::size_t at = text.find(" import ");
  if (at == std::string::npos) return;
  const std::string_view names = strip_brackets(trim(std::string_view(text).substr(at + 8)));
  for_each_piece(names, ',', [&](std::string_view piece) {
    const auto words = split_white_space(piece);
    // A trailing comma, as in `(A, B,)`, leaves a blank last piece.
    if (words.empty()) return;
    const bool aliased = words.size() >= 3 && words[1] == "as";
    records.aliases.push_back(
        ImportAlias{std::string(words[0]), std::string(aliased ? words[2] : words[0])});
  });
}

// A later definition of the same name replaces the earlier one.
void record_return_type(TSNode node, std::string_view source, FileFacts& facts) {
  const auto name = field_child(node, "name");
  const auto return_type = field_child(node, "return_type");
  if (name && return_type) {
    facts.return_types.insert_or_assign(std::string(node_text(*name, source)),
                                        std::string(node_text(*return_type, source)));
  }
}

void record_widget_class(TSNode node, std::string_view source, FileFacts& facts) {
  const auto name = field_child(node, "name");
  const auto superclasses = field_child(node, "superclasses");
  // Tests the whole base list at once, not each base name as record_class keeps them, so the word
  // counts in a qualifier too.
  if (name && superclasses && contains(node_text(*superclasses, source), "Widget")) {
    facts.widget_classes.emplace(node_text(*name, source));
  }
}

// Visits the nodes where a class, a function or an import can stand, and
// passes over the inside of everything else.
template <typename Visit>
void walk_statements(TSNode root, Reach reach, Visit&& visit) {
  walk_subtree(root, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    // Runs before the choice to descend, so a node whose inside is passed over is still seen
    // itself.
    visit(node, kind);
    const bool enter = reach == Reach::EveryNode || may_hold_statements(node, kind);
    return enter ? Descend::Into : Descend::Over;
  });
}

}  // namespace

void ProjectRecords::add(const ProjectRecords& later) {
  classes.insert(classes.end(), later.classes.begin(), later.classes.end());
  aliases.insert(aliases.end(), later.aliases.begin(), later.aliases.end());
}

void FileFacts::add(const FileFacts& later) {
  // The order of calls matters: with `f` as int here and str in `later`, str stays. Widget classes
  // are only united, so for them it does not.
  for (const auto& [name, type] : later.return_types) return_types.insert_or_assign(name, type);
  widget_classes.insert(later.widget_classes.begin(), later.widget_classes.end());
}

// Keeps what follows the last dot of each piece: `(QtCore.QObject, Mixin)` gives `QObject` and
// `Mixin`. The results are views into the argument, whose text must outlive them.
std::vector<std::string_view> base_names(std::string_view superclasses_text) {
  std::vector<std::string_view> names;
  for_each_piece(strip_brackets(trim(superclasses_text)), ',', [&](std::string_view piece) {
    piece = trim(piece);
    const std::size_t dot = piece.rfind('.');
    if (dot != std::string_view::npos) piece.remove_prefix(dot + 1);
    piece = trim(piece);
    if (!piece.empty()) names.push_back(piece);
  });
  return names;
}

const ProjectView& no_project_facts() {
  // Declared before the view, which holds a reference to it; both are static, so what is returned
  // stays valid for every caller.
  static const NameSet none;
  static const ProjectView view{none};
  return view;
}

// Looks at the name alone and follows no bases: an indirect subclass matches only if
// qt_model_classes already holds it.
bool is_qt_model_base(std::string_view name, const NameSet& qt_model_classes) {
  return std::find(QT_MODEL_BASES.begin(), QT_MODEL_BASES.end(), name) != QT_MODEL_BASES.end() ||
         qt_model_classes.find(name) != qt_model_classes.end();
}

void collect_classes_and_aliases(TSNode root, std::string_view source, ProjectRecords& records) {
  walk_statements(root, Reach::Needed, [&](TSNode node, NodeKind kind) {
    if (kind == NodeKind::ClassDefinition) {
      record_class(node, source, records);
    } else if (kind == NodeKind::ImportFromStatement) {
      record_aliases(node, source, records);
    }
  });
}

FileFacts collect_facts_and_records(TSNode root, std::string_view source, ProjectRecords& records,
                                    Reach reach) {
  FileFacts facts;
  walk_statements(root, reach, [&](TSNode node, NodeKind kind) {
    switch (kind) {
      case NodeKind::ClassDefinition:
        record_class(node, source, records);
        record_widget_class(node, source, facts);
        break;
      case NodeKind::ImportFromStatement:
        record_aliases(node, source, records);
        break;
      case NodeKind::FunctionDefinition:
        record_return_type(node, source, facts);
        break;
      default:
        break;
    }
  });
  return facts;
}

}  // namespace tolvar
