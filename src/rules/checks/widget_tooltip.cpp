// TOL-013 widget-tooltip: every widget that a piece of code creates gets a static tooltip,
// and no tooltip is set to an empty text. Line-based text heuristics over the
// code that builds a class (its __init__ and what it reaches through self) or
// over a free function.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rules/ancestors.h"
#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

constexpr std::string_view UNTIPPED_MESSAGE =
    "widget has no static tooltip on every construction path";
constexpr std::string_view TOOLTIP_CALL = ".setToolTip(";
constexpr std::string_view OPT_OUT = "no tooltip";

using MethodTable = std::unordered_map<std::string_view, TSNode>;
using WidgetNames = std::unordered_set<std::string_view>;

std::string_view strip_self_prefixes(std::string_view name) {
  while (name.starts_with("self.")) name.remove_prefix(5);
  return name;
}

constexpr std::string_view WIDGET_CONSTRUCTORS[] = {"Widget(", "Button(", "Label(", "ComboBox("};

bool builds_widget(std::string_view value) {
  return std::any_of(std::begin(WIDGET_CONSTRUCTORS), std::end(WIDGET_CONSTRUCTORS),
                     [&](std::string_view constructor) { return contains(value, constructor); });
}

// Where ".setToolTip(" starts in `text`, as offsets into it.
std::vector<std::size_t> tooltip_calls_in(std::string_view text) {
  std::vector<std::size_t> calls;
  for (std::size_t at = text.find(TOOLTIP_CALL); at != std::string_view::npos;
       at = text.find(TOOLTIP_CALL, at + 1)) {
    calls.push_back(at);
  }
  return calls;
}

// The same for a node's text, through the file's needle positions.
std::vector<std::size_t> tooltip_calls_in(const RuleContext& ctx, TSNode node) {
  const std::size_t start = ts_node_start_byte(node);
  std::vector<std::size_t> calls;
  for (const std::uint32_t at :
       ctx.text_index.positions_within(TOOLTIP_CALL, start, ts_node_end_byte(node))) {
    calls.push_back(at - start);
  }
  return calls;
}

// Whether `name` stands right before one of the ".setToolTip(" calls of the
// node's text.
bool has_tooltip_call(const RuleContext& ctx, TSNode node, std::string_view name) {
  return ctx.text_index.occurs_before(name, TOOLTIP_CALL, ts_node_start_byte(node),
                                      ts_node_end_byte(node));
}

// The names that stand right before some ".setToolTip(" of `text` (`calls`
// are their offsets). One pass serves every name: the text before each call
// is cut at each distinct name length and looked up.
WidgetNames names_with_tooltip_call(std::string_view text, const std::vector<std::size_t>& calls,
                                    const WidgetNames& names) {
  std::vector<std::size_t> lengths;
  for (std::string_view name : names) lengths.push_back(name.size());
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  WidgetNames found;
  for (const std::size_t at : calls) {
    for (std::size_t length : lengths) {
      if (length > at) break;
      const auto name = names.find(text.substr(at - length, length));
      if (name != names.end()) found.insert(*name);
    }
  }
  return found;
}

// Names of every `self.NAME(...)` call below `body`, nested definitions
// excluded (they do not run when the method runs). Repeats are possible.
std::vector<std::string_view> collect_self_calls(TSNode body, std::string_view source) {
  std::vector<std::string_view> names;
  walk_descendants(body, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition) {
      return Descend::Over;
    }
    if (kind != NodeKind::Call) return Descend::Into;
    const auto function = field_child(node, "function");
    if (!function) return Descend::Into;
    const auto object = field_child(*function, "object");
    const auto attribute = field_child(*function, "attribute");
    if (object && attribute && node_text(*object, source) == "self") {
      names.push_back(node_text(*attribute, source));
    }
    return Descend::Into;
  });
  return names;
}

// A line (without its line feed and a carriage return before it) that
// assigns a widget constructor adds its target's name, "self." prefixes
// removed. An empty name counts too.
void add_widget_name(std::string_view line, WidgetNames& names) {
  line = trim(line);
  const std::size_t equals = line.find('=');
  if (equals != std::string_view::npos && builds_widget(line.substr(equals + 1))) {
    names.insert(strip_self_prefixes(trim(line.substr(0, equals))));
  }
}

// The names assigned a widget constructor on some line of `text`.
WidgetNames scan_widget_names(std::string_view text) {
  WidgetNames names;
  for (;;) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    add_widget_name(line, names);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return names;
}

// The same for a node's text. Functions nest, so rather than every line of
// every enclosing function, only the lines that hold a widget constructor
// text are read, found through the file's needle positions.
WidgetNames scan_widget_names(const RuleContext& ctx, TSNode node) {
  const std::size_t start = ts_node_start_byte(node);
  const std::size_t end = start + node_text(node, ctx.source).size();
  std::vector<std::size_t> line_starts;
  for (const std::string_view constructor : WIDGET_CONSTRUCTORS) {
    for (const std::uint32_t at : ctx.text_index.positions_within(constructor, start, end)) {
      line_starts.push_back(std::max(start, ctx.text_index.line_start(at)));
    }
  }
  std::sort(line_starts.begin(), line_starts.end());
  line_starts.erase(std::unique(line_starts.begin(), line_starts.end()), line_starts.end());
  WidgetNames names;
  for (const std::size_t line_start : line_starts) {
    const std::size_t feed = ctx.text_index.line_end(line_start);
    std::string_view line = ctx.source.substr(line_start, std::min(feed, end) - line_start);
    if (feed < end && line.ends_with('\r')) line.remove_suffix(1);
    add_widget_name(line, names);
  }
  return names;
}

// The code that builds widgets, as the tooltip search sees it.
struct WidgetCode {
  std::string_view text;
  std::vector<std::size_t> tooltip_calls;  // the offsets of its ".setToolTip(" calls
  bool opted_out;                          // it opts out of tooltips altogether
};

// One finding at `node` for every name without a tooltip call in the code,
// unless the code opts out.
void report_untipped_widgets(const RuleContext& ctx, const WidgetNames& names,
                             const WidgetCode& code, TSNode node) {
  if (names.empty() || code.opted_out) return;
  const WidgetNames tipped = names_with_tooltip_call(code.text, code.tooltip_calls, names);
  for (std::string_view name : names) {
    if (!tipped.contains(name)) emit(ctx, node, Rule::WidgetTooltip, UNTIPPED_MESSAGE);
  }
}

// The class's own undecorated methods by name; a later definition wins.
MethodTable method_table(TSNode body, std::string_view source) {
  MethodTable methods;
  for_each_named_child(body, [&](TSNode child) {
    if (kind_of(child) != NodeKind::FunctionDefinition) return;
    if (const auto name = field_child(child, "name")) {
      methods.insert_or_assign(node_text(*name, source), child);
    }
  });
  return methods;
}

// The texts of __init__ and of every method it reaches through calls on
// self, joined by line feeds. The visited set stops mutual calls.
std::string construction_text(const MethodTable& methods, std::string_view source) {
  std::string text;
  std::vector<std::string_view> pending = {"__init__"};
  std::unordered_set<std::string_view> visited;
  while (!pending.empty()) {
    const std::string_view name = pending.back();
    pending.pop_back();
    const auto entry = methods.find(name);
    if (entry == methods.end() || !visited.insert(name).second) continue;
    const TSNode method = entry->second;
    if (!text.empty()) text += '\n';
    text += node_text(method, source);
    const auto body = field_child(method, "body");
    if (!body) continue;
    for (std::string_view called : collect_self_calls(*body, source)) {
      if (methods.contains(called) && !visited.contains(called)) pending.push_back(called);
    }
  }
  return text;
}

// The nearest enclosing function or class; else the root (the module).
TSNode assignment_scope(const RuleContext& ctx, TSNode assignment) {
  const auto scope =
      nearest_ancestor_of_kind(ctx, {NodeKind::FunctionDefinition, NodeKind::ClassDefinition});
  if (scope) return *scope;
  return ctx.ancestors.empty() ? assignment : ctx.ancestors.front();
}

}  // namespace

void check_empty_tooltip(const RuleContext& ctx, TSNode call) {
  if (!node_holds(ctx, call, "setToolTip(")) return;
  if (node_holds(ctx, call, "\"\"") || node_holds(ctx, call, "''")) {
    emit(ctx, call, Rule::WidgetTooltip, "tooltip may be empty");
  }
}

void check_widget_assignment(const RuleContext& ctx, TSNode assignment) {
  if (ctx.widget_classes.empty()) return;
  const std::string_view text = node_text(assignment, ctx.source);
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view name = strip_self_prefixes(trim(text.substr(0, equals)));
  const auto callee = called_name(trim(text.substr(equals + 1)));
  if (name.empty() || !callee || !ctx.widget_classes.contains(*callee)) return;
  const TSNode scope = assignment_scope(ctx, assignment);
  if (has_tooltip_call(ctx, scope, name) || node_holds(ctx, scope, OPT_OUT)) return;
  emit(ctx, assignment, Rule::WidgetTooltip, UNTIPPED_MESSAGE);
}

void check_widget_construction(const RuleContext& ctx, TSNode class_definition) {
  const auto body = field_child(class_definition, "body");
  if (!body) return;
  const MethodTable methods = method_table(*body, ctx.source);
  const auto init = methods.find("__init__");
  if (init == methods.end()) return;
  const std::string text = construction_text(methods, ctx.source);
  report_untipped_widgets(ctx, scan_widget_names(text),
                          {text, tooltip_calls_in(text), contains(text, OPT_OUT)}, init->second);
}

void check_function_widgets(const RuleContext& ctx, TSNode function) {
  // Methods are judged with their class's construction code instead.
  if (has_ancestor_of_kind(ctx, NodeKind::ClassDefinition)) return;
  const WidgetNames names = scan_widget_names(ctx, function);
  if (names.empty()) return;
  const WidgetCode code{node_text(function, ctx.source), tooltip_calls_in(ctx, function),
                        node_holds(ctx, function, OPT_OUT)};
  report_untipped_widgets(ctx, names, code, function);
}

}  // namespace tolvar
