/*
 * Parses Python text with tree-sitter and finds child nodes by field name or index. A first parse
 * builds a parser and runs one step on it; a reparse keeps the parser and feeds it the old tree.
 * Both hand over the text through the same read callback. A null tree or null node from
 * tree-sitter reaches callers of the wrappers as an empty optional or false, while a grammar that
 * cannot be used ends the program.
 */
#include "source/syntax_tree.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" const TSLanguage* tree_sitter_python();

namespace tolvar {
namespace {

[[noreturn]] void internal_error(const char* what) {
  std::fprintf(stderr, "tolvar: internal error: %s\n", what);
  std::abort();
}

// The version check runs once, on first use, and every later call returns the same pointer.
const TSLanguage* python_language() {
  static const TSLanguage* const language = [] {
    const TSLanguage* candidate = tree_sitter_python();
    const std::uint32_t version = ts_language_version(candidate);
    if (version != 13 && version != 14) internal_error("Python grammar");
    return candidate;
  }();
  return language;
}

// Hands tree-sitter the rest of the text from the asked offset.
const char* read_text(void* payload, std::uint32_t byte_index, TSPoint /*position*/,
                      std::uint32_t* bytes_read) {
  // The payload is the address of the caller's string_view, which outlives the ts_parser_parse
  // call that reads it.
  const auto* text = static_cast<const std::string_view*>(payload);
  if (byte_index >= text->size()) {
    *bytes_read = 0;
    // Zero bytes read is how tree-sitter learns that the input has ended.
    return "";
  }
  *bytes_read = static_cast<std::uint32_t>(text->size() - byte_index);
  return text->data() + byte_index;
}

}  // namespace

std::unique_ptr<TSParser, ParserDeleter> python_parser(const ParseLimits& limits) {
  std::unique_ptr<TSParser, ParserDeleter> parser(ts_parser_new());
  if (!ts_parser_set_language(parser.get(), python_language())) internal_error("Python grammar");
  ts_parser_set_cancellation_flag(parser.get(), limits.cancel);
  ts_parser_set_timeout_micros(parser.get(), limits.timeout_micros);
  return parser;
}

// The caller owns the returned tree and must delete it.
TSTree* parse_step(TSParser* parser, std::string_view text) {
  TSInput input{&text, read_text, TSInputEncodingUTF8};
  return ts_parser_parse(parser, nullptr, input);
}

std::optional<SyntaxTree> parse_source(std::string_view text, const ParseLimits& limits) {
  SyntaxTree result;
  result.parser = python_parser(limits);
  result.tree.reset(parse_step(result.parser.get(), text));
  if (!result.tree) return std::nullopt;
  return result;
}

bool reparse_source(SyntaxTree& tree, std::string_view text, const ParseLimits& limits) {
  // The parser keeps its limits between parses, so those of the previous call are replaced first.
  ts_parser_set_cancellation_flag(tree.parser.get(), limits.cancel);
  ts_parser_set_timeout_micros(tree.parser.get(), limits.timeout_micros);
  TSInput input{&text, read_text, TSInputEncodingUTF8};
  TSTree* reparsed = ts_parser_parse(tree.parser.get(), tree.tree.get(), input);
  if (reparsed == nullptr) {
    ts_parser_reset(tree.parser.get());  // a stopped parse is not taken up again
    return false;
  }
  // The old tree is freed only now, because the parse above reads it.
  tree.tree.reset(reparsed);
  return true;
}

namespace {

// The grammar's id of a field name, looked up once per name: finding it by
// name compares the name with the grammar's field names on every call.
TSFieldId field_id(std::string_view field) {
  struct Known {
    std::string name;
    TSFieldId id;
  };
  static std::vector<Known> known;  // the handful of fields the checks ask for
  for (const Known& entry : known) {
    if (entry.name == field) return entry.id;
  }
  const TSFieldId id = ts_language_field_id_for_name(python_language(), field.data(),
                                                     static_cast<std::uint32_t>(field.size()));
  // A name the grammar lacks is stored too, with id 0, so it is also looked up only once.
  known.push_back(Known{std::string(field), id});
  return id;
}

}  // namespace

std::optional<TSNode> field_child(TSNode node, std::string_view field) {
  const TSFieldId id = field_id(field);
  if (id == 0) return std::nullopt;
  const TSNode child = ts_node_child_by_field_id(node, id);
  if (ts_node_is_null(child)) return std::nullopt;
  return child;
}

std::optional<TSNode> named_child(TSNode node, std::uint32_t index) {
  // The index counts named children only, passing over tokens such as parentheses; one past the
  // last gives a null node.
  const TSNode child = ts_node_named_child(node, index);
  if (ts_node_is_null(child)) return std::nullopt;
  return child;
}

}  // namespace tolvar
