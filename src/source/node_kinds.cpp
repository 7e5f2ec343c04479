#include "source/node_kinds.h"

#include <string_view>
#include <utility>
#include <vector>

namespace tolvar {
namespace {

constexpr std::pair<std::string_view, NodeKind> NAMED_KINDS[] = {
    {"call", NodeKind::Call},
    {"assignment", NodeKind::Assignment},
    {"if_statement", NodeKind::IfStatement},
    {"import_statement", NodeKind::ImportStatement},
    {"import_from_statement", NodeKind::ImportFromStatement},
    {"future_import_statement", NodeKind::FutureImportStatement},
    {"assert_statement", NodeKind::AssertStatement},
    {"class_definition", NodeKind::ClassDefinition},
    {"function_definition", NodeKind::FunctionDefinition},
    {"return_statement", NodeKind::ReturnStatement},
    {"raise_statement", NodeKind::RaiseStatement},

    {"module", NodeKind::Module},
    {"block", NodeKind::StatementContainer},
    {"decorated_definition", NodeKind::StatementContainer},
    {"elif_clause", NodeKind::StatementContainer},
    {"else_clause", NodeKind::StatementContainer},
    {"for_statement", NodeKind::StatementContainer},
    {"while_statement", NodeKind::StatementContainer},
    {"try_statement", NodeKind::StatementContainer},
    {"except_clause", NodeKind::StatementContainer},
    {"except_group_clause", NodeKind::StatementContainer},
    {"finally_clause", NodeKind::StatementContainer},
    {"with_statement", NodeKind::StatementContainer},
    {"match_statement", NodeKind::StatementContainer},
    {"case_clause", NodeKind::StatementContainer},

    // Expressions and simple statements whose grammar admits no statement
    // or assignment below them. A kind missing here only costs speed.
    {"attribute", NodeKind::Expression},
    {"subscript", NodeKind::Expression},
    {"slice", NodeKind::Expression},
    {"binary_operator", NodeKind::Expression},
    {"boolean_operator", NodeKind::Expression},
    {"comparison_operator", NodeKind::Expression},
    {"not_operator", NodeKind::Expression},
    {"unary_operator", NodeKind::Expression},
    {"conditional_expression", NodeKind::Expression},
    {"await", NodeKind::Expression},
    {"named_expression", NodeKind::Expression},
    {"lambda", NodeKind::Expression},
    {"lambda_parameters", NodeKind::Expression},
    {"string", NodeKind::Expression},
    {"concatenated_string", NodeKind::Expression},
    {"string_content", NodeKind::Expression},
    {"interpolation", NodeKind::Expression},
    {"format_specifier", NodeKind::Expression},
    {"list", NodeKind::Expression},
    {"tuple", NodeKind::Expression},
    {"set", NodeKind::Expression},
    {"dictionary", NodeKind::Expression},
    {"pair", NodeKind::Expression},
    {"list_comprehension", NodeKind::Expression},
    {"set_comprehension", NodeKind::Expression},
    {"dictionary_comprehension", NodeKind::Expression},
    {"generator_expression", NodeKind::Expression},
    {"for_in_clause", NodeKind::Expression},
    {"if_clause", NodeKind::Expression},
    {"parenthesized_expression", NodeKind::Expression},
    {"expression_list", NodeKind::Expression},
    {"pattern_list", NodeKind::Expression},
    {"tuple_pattern", NodeKind::Expression},
    {"list_pattern", NodeKind::Expression},
    {"list_splat", NodeKind::Expression},
    {"dictionary_splat", NodeKind::Expression},
    {"list_splat_pattern", NodeKind::Expression},
    {"dictionary_splat_pattern", NodeKind::Expression},
    {"keyword_argument", NodeKind::Expression},
    {"argument_list", NodeKind::Expression},
    {"parameters", NodeKind::Expression},
    {"default_parameter", NodeKind::Expression},
    {"typed_parameter", NodeKind::Expression},
    {"typed_default_parameter", NodeKind::Expression},
    {"type", NodeKind::Expression},
    {"generic_type", NodeKind::Expression},
    {"union_type", NodeKind::Expression},
    {"decorator", NodeKind::Expression},
    {"dotted_name", NodeKind::Expression},
    {"aliased_import", NodeKind::Expression},
    {"delete_statement", NodeKind::Expression},
    {"global_statement", NodeKind::Expression},
    {"nonlocal_statement", NodeKind::Expression},
    {"yield", NodeKind::Expression},
};

std::vector<NodeKind> kinds_by_symbol(const TSLanguage* language) {
  std::vector<NodeKind> kinds(ts_language_symbol_count(language), NodeKind::Other);
  for (std::size_t index = 0; index < kinds.size(); ++index) {
    const auto symbol = static_cast<TSSymbol>(index);
    // Keywords share names with node kinds ("lambda", "await"); only named
    // symbols are node kinds.
    const char* name = ts_language_symbol_name(language, symbol);
    if (name == nullptr || ts_language_symbol_type(language, symbol) != TSSymbolTypeRegular) {
      continue;
    }
    for (const auto& [text, kind] : NAMED_KINDS) {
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
