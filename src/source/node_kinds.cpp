#include "source/node_kinds.h"

#include <string_view>
#include <vector>

namespace tolvar {
namespace {

constexpr GrammarName GRAMMAR_NAMES[] = {
    {"call", NodeKind::Call, true},
    {"assignment", NodeKind::Assignment, true},
    {"if_statement", NodeKind::IfStatement, true},
    {"import_statement", NodeKind::ImportStatement, true},
    {"import_from_statement", NodeKind::ImportFromStatement, true},
    {"future_import_statement", NodeKind::FutureImportStatement, true},
    {"assert_statement", NodeKind::AssertStatement, true},
    {"class_definition", NodeKind::ClassDefinition, true},
    {"function_definition", NodeKind::FunctionDefinition, true},
    {"return_statement", NodeKind::ReturnStatement, true},
    {"raise_statement", NodeKind::RaiseStatement, true},

    {"module", NodeKind::Module, true},
    {"block", NodeKind::Block, true},
    {"decorated_definition", NodeKind::DecoratedDefinition, true},
    {"elif_clause", NodeKind::ElifClause, true},
    {"else_clause", NodeKind::StatementContainer, true},
    {"for_statement", NodeKind::ForStatement, true},
    {"while_statement", NodeKind::StatementContainer, true},
    {"try_statement", NodeKind::TryStatement, true},
    {"except_clause", NodeKind::StatementContainer, true},
    {"except_group_clause", NodeKind::StatementContainer, true},
    {"finally_clause", NodeKind::StatementContainer, true},
    {"with_statement", NodeKind::StatementContainer, true},
    {"match_statement", NodeKind::StatementContainer, true},
    {"case_clause", NodeKind::StatementContainer, true},

    // Expressions and simple statements whose grammar admits no statement
    // or assignment below them. A kind missing here only costs speed.
    {"attribute", NodeKind::Attribute, true},
    {"subscript", NodeKind::Subscript, true},
    {"slice", NodeKind::Expression, true},
    {"binary_operator", NodeKind::BinaryOperator, true},
    {"boolean_operator", NodeKind::BooleanOperator, true},
    {"comparison_operator", NodeKind::ComparisonOperator, true},
    {"not_operator", NodeKind::NotOperator, true},
    {"unary_operator", NodeKind::UnaryOperator, true},
    {"conditional_expression", NodeKind::ConditionalExpression, true},
    {"await", NodeKind::Expression, true},
    {"named_expression", NodeKind::NamedExpression, true},
    {"lambda", NodeKind::Lambda, true},
    {"lambda_parameters", NodeKind::LambdaParameters, true},
    {"string", NodeKind::String, true},
    {"concatenated_string", NodeKind::ConcatenatedString, true},
    {"string_content", NodeKind::StringContent, true},
    {"interpolation", NodeKind::Expression, true},
    {"format_specifier", NodeKind::Expression, true},
    {"list", NodeKind::List, true},
    {"tuple", NodeKind::Tuple, true},
    {"set", NodeKind::Set, true},
    {"dictionary", NodeKind::Dictionary, true},
    {"pair", NodeKind::Pair, true},
    {"list_comprehension", NodeKind::ListComprehension, true},
    {"set_comprehension", NodeKind::SetComprehension, true},
    {"dictionary_comprehension", NodeKind::DictionaryComprehension, true},
    {"generator_expression", NodeKind::GeneratorExpression, true},
    {"for_in_clause", NodeKind::ForInClause, true},
    {"if_clause", NodeKind::Expression, true},
    {"parenthesized_expression", NodeKind::ParenthesizedExpression, true},
    {"expression_list", NodeKind::Expression, true},
    {"pattern_list", NodeKind::PatternList, true},
    {"tuple_pattern", NodeKind::TuplePattern, true},
    {"list_pattern", NodeKind::ListPattern, true},
    {"list_splat", NodeKind::Expression, true},
    {"dictionary_splat", NodeKind::Expression, true},
    {"list_splat_pattern", NodeKind::ListSplatPattern, true},
    {"dictionary_splat_pattern", NodeKind::DictionarySplatPattern, true},
    {"keyword_argument", NodeKind::KeywordArgument, true},
    {"argument_list", NodeKind::ArgumentList, true},
    {"parameters", NodeKind::Parameters, true},
    {"default_parameter", NodeKind::DefaultParameter, true},
    {"typed_parameter", NodeKind::TypedParameter, true},
    {"typed_default_parameter", NodeKind::TypedDefaultParameter, true},
    {"type", NodeKind::Expression, true},
    {"generic_type", NodeKind::GenericType, true},
    {"union_type", NodeKind::Expression, true},
    {"decorator", NodeKind::Decorator, true},
    {"dotted_name", NodeKind::DottedName, true},
    {"aliased_import", NodeKind::AliasedImport, true},
    {"delete_statement", NodeKind::DeleteStatement, true},
    {"global_statement", NodeKind::GlobalStatement, true},
    {"nonlocal_statement", NodeKind::NonlocalStatement, true},
    {"yield", NodeKind::Expression, true},

    // Named nodes that the fix generators ask for by kind.
    {"expression_statement", NodeKind::ExpressionStatement, true},
    {"augmented_assignment", NodeKind::AugmentedAssignment, true},
    {"comment", NodeKind::Comment, true},
    {"identifier", NodeKind::Identifier, true},
    {"none", NodeKind::None, true},
    {"as_pattern", NodeKind::AsPattern, true},
    {"as_pattern_target", NodeKind::AsPatternTarget, true},
    {"case_pattern", NodeKind::CasePattern, true},
    {"wildcard_import", NodeKind::WildcardImport, true},
    {"type_alias_statement", NodeKind::TypeAliasStatement, true},
    {"integer", NodeKind::Integer, true},
    {"float", NodeKind::Float, true},
    {"true", NodeKind::True, true},
    {"false", NodeKind::False, true},
    {"ellipsis", NodeKind::Ellipsis, true},
    {"string_start", NodeKind::StringStart, true},
    {"string_end", NodeKind::StringEnd, true},
    {"escape_sequence", NodeKind::EscapeSequence, true},
    {"escape_interpolation", NodeKind::EscapeInterpolation, true},

    // Tokens, which share their texts with no named node kind.
    {"==", NodeKind::EqualsOperator, false},
    {"is", NodeKind::IsOperator, false},
    {"is not", NodeKind::IsNotOperator, false},
    {"not", NodeKind::NotKeyword, false},
    {"in", NodeKind::InOperator, false},
    {"not in", NodeKind::NotInOperator, false},
    {"+", NodeKind::PlusToken, false},
    {"-", NodeKind::MinusToken, false},
};

std::vector<NodeKind> kinds_by_symbol(const TSLanguage* language) {
  std::vector<NodeKind> kinds(ts_language_symbol_count(language), NodeKind::Other);
  for (std::size_t index = 0; index < kinds.size(); ++index) {
    const auto symbol = static_cast<TSSymbol>(index);
    // Keywords share names with node kinds ("lambda", "await"): a name is
    // read as a named node's or a token's, as the table says.
    const char* name = ts_language_symbol_name(language, symbol);
    const TSSymbolType type = ts_language_symbol_type(language, symbol);
    if (name == nullptr || (type != TSSymbolTypeRegular && type != TSSymbolTypeAnonymous)) continue;
    const bool named = type == TSSymbolTypeRegular;
    for (const GrammarName& entry : GRAMMAR_NAMES) {
      if (entry.name == name && entry.named == named) kinds[symbol] = entry.kind;
    }
  }
  return kinds;
}

}  // namespace

std::span<const GrammarName> grammar_names() { return GRAMMAR_NAMES; }

NodeKind kind_of(TSNode node) {
  // One grammar per process, so one table.
  static const std::vector<NodeKind> kinds = kinds_by_symbol(ts_node_language(node));
  const TSSymbol symbol = ts_node_symbol(node);
  return symbol < kinds.size() ? kinds[symbol] : NodeKind::Other;
}

}  // namespace tolvar
