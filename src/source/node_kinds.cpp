#include "source/node_kinds.h"

#include <string_view>
#include <utility>
#include <vector>

namespace tolvar {
namespace {

constexpr std::pair<std::string_view, NodeKind> DISPATCHED_KINDS[] = {
    {"call", NodeKind::Call},
    {"assignment", NodeKind::Assignment},
    {"if_statement", NodeKind::IfStatement},
    {"import_statement", NodeKind::ImportStatement},
    {"import_from_statement", NodeKind::ImportFromStatement},
    {"assert_statement", NodeKind::AssertStatement},
    {"class_definition", NodeKind::ClassDefinition},
    {"function_definition", NodeKind::FunctionDefinition},
};

std::vector<NodeKind> kinds_by_symbol(const TSLanguage* language) {
  std::vector<NodeKind> kinds(ts_language_symbol_count(language), NodeKind::Other);
  for (TSSymbol symbol = 0; symbol < kinds.size(); ++symbol) {
    const char* name = ts_language_symbol_name(language, symbol);
    if (name == nullptr) continue;
    for (const auto& [text, kind] : DISPATCHED_KINDS) {
      if (text == name) kinds[symbol] = kind;
    }
  }
  return kinds;
}

}  // namespace

NodeKind kind_of(TSNode node) {
  // One grammar per process, so one table.
  static const std::vector<NodeKind> kinds = kinds_by_symbol(ts_node_language(node));
  const TSSymbol symbol = ts_node_symbol(node);
  return symbol < kinds.size() ? kinds[symbol] : NodeKind::Other;
}

}  // namespace tolvar
