"""Checks the files that tolvar-fix changed against their originals.

Usage: ast_equal.py ORIGINAL_DIR FIXED_DIR [--safe]

Every changed file must compile. With --safe, its syntax tree must also
equal the original's apart from what safe fixes may change: annotations of
simple assignments, the order of the two operands of a lone ==, docstring
text, nested imports that repeat an earlier module-level import whose
names nothing else binds or deletes (at module level, through `global`, or in
the function that holds the nested import), and `super(OwnClass, self)`
written `super()` in a method of OwnClass. Prints one line per offending
file and exits with 1 when there is any.
"""
import ast
import os
import sys
import warnings


def _drop_docstring(body):
    if body and isinstance(body[0], ast.Expr) and isinstance(body[0].value, ast.Constant) \
            and isinstance(body[0].value.value, str):
        body[0].value.value = ""


def _bound_names(statement):
    """Names an import statement binds."""
    return {(a.asname or a.name).split(".")[0] for a in statement.names}


def _rebound_names(nodes, skip, in_function):
    """Names that the nodes bind or delete other than by the statements in
    skip. At module level a plain `import a.b` binds a to module a, the value
    any such import gives it; in a function it still makes the name local."""
    names = set()
    for top in nodes:
        for node in ast.walk(top):
            if isinstance(node, ast.Name) and not isinstance(node.ctx, ast.Load):
                names.add(node.id)
            elif isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
                names.add(node.name)
            elif isinstance(node, ast.Import) and ast.dump(node) not in skip:
                names |= {(a.asname or a.name).split(".")[0] for a in node.names if a.asname or in_function}
            elif isinstance(node, ast.ImportFrom) and ast.dump(node) not in skip:
                names |= {a.asname or a.name for a in node.names if a.name != "*"}
            elif isinstance(node, ast.Global):
                names.update(node.names)
    return names


def _star_import_lines(tree):
    """Lines of the module's star imports, which may bind any name."""
    return [node.lineno for node in ast.walk(tree)
            if isinstance(node, ast.ImportFrom) and any(a.name == "*" for a in node.names)]


def _module_level(tree):
    """The statements that run in the module's own scope, outside any def or class."""
    statements, pending = [], list(tree.body)
    while pending:
        statement = pending.pop()
        if isinstance(statement, (ast.FunctionDef, ast.AsyncFunctionDef, ast.ClassDef)):
            statements.append(ast.Expr(ast.Name(statement.name, ast.Store())))
            statements.extend(statement.decorator_list)
            continue
        statements.append(statement)
        for field in ("body", "orelse", "finalbody", "handlers"):
            pending.extend(getattr(statement, field, None) or [])
    return statements


class _Normaliser(ast.NodeTransformer):
    def __init__(self, tree):
        self.module_imports = {}
        for s in tree.body:
            if isinstance(s, (ast.Import, ast.ImportFrom)):
                self.module_imports.setdefault(ast.dump(s), s.lineno)
        # Names bound at module level only by those imports keep their value
        # for as long as the module lives; any other binding, a del or a
        # global statement anywhere may change it after the import ran.
        unstable = _rebound_names(_module_level(tree), self.module_imports, False)
        for node in ast.walk(tree):
            if isinstance(node, ast.Global):
                unstable.update(node.names)
        self.unstable = unstable
        self.star_lines = _star_import_lines(tree)
        self.function_bindings = [set()]
        self.classes = []

    def _body(self, node):
        self.generic_visit(node)
        _drop_docstring(node.body)
        return node

    visit_Module = _body

    def visit_ClassDef(self, node):
        self.classes.append(node.name)
        self._body(node)
        self.classes.pop()
        return node

    def visit_Call(self, node):
        self.generic_visit(node)
        own_class = self.classes[-1] if self.classes else None
        if isinstance(node.func, ast.Name) and node.func.id == "super" and not node.keywords \
                and len(node.args) == 2 and isinstance(node.args[0], ast.Name) \
                and node.args[0].id == own_class and isinstance(node.args[1], ast.Name):
            node.args = []
        return node

    def visit_FunctionDef(self, node):
        self.function_bindings.append(_rebound_names(node.body, self.module_imports, True))
        self._body(node)
        node.body = [s for s in node.body if not self._repeated_import(s)] or node.body
        self.function_bindings.pop()
        return node

    visit_AsyncFunctionDef = visit_FunctionDef

    def generic_visit(self, node):
        super().generic_visit(node)
        for field in ("body", "orelse", "finalbody"):
            statements = getattr(node, field, None)
            if isinstance(statements, list) and not isinstance(node, ast.Module):
                kept = [s for s in statements if not self._repeated_import(s)]
                setattr(node, field, kept or statements)
        return node

    def _repeated_import(self, statement):
        if not isinstance(statement, (ast.Import, ast.ImportFrom)):
            return False
        line = self.module_imports.get(ast.dump(statement))
        if line is None or line >= statement.lineno:
            return False
        names = _bound_names(statement)
        # Another binding of the name in the function makes it local there,
        # and then unbound without the import.
        if any(star > line for star in self.star_lines):
            return False
        return not names & (self.unstable | self.function_bindings[-1])

    def visit_AnnAssign(self, node):
        self.generic_visit(node)
        if node.value is None or not isinstance(node.target, ast.Name):
            return node
        return ast.Assign(targets=[node.target], value=node.value, lineno=0)

    def visit_Compare(self, node):
        self.generic_visit(node)
        if len(node.ops) == 1 and isinstance(node.ops[0], ast.Eq):
            operands = sorted([node.left, node.comparators[0]], key=ast.dump)
            node.left, node.comparators = operands[0], [operands[1]]
        return node


def normalised(source):
    tree = ast.parse(source)
    return ast.dump(_Normaliser(tree).visit(tree))


def changed_files(original, fixed):
    for directory, _, names in os.walk(fixed):
        for name in names:
            if not name.endswith(".py"):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, fixed)
            with open(path, "rb") as after, open(os.path.join(original, relative), "rb") as before:
                old, new = before.read(), after.read()
            if old != new:
                yield relative, old, new


def main():
    # The library's own odd code ("is" with a literal) is not this check's to report.
    warnings.simplefilter("ignore", SyntaxWarning)
    original, fixed = sys.argv[1], sys.argv[2]
    safe = "--safe" in sys.argv[3:]
    bad = 0
    checked = 0
    for relative, old, new in changed_files(original, fixed):
        checked += 1
        try:
            compile(old, relative, "exec", dont_inherit=True)
        except SyntaxError:
            continue  # not this Python's code before the fix either
        try:
            compile(new, relative, "exec", dont_inherit=True)
        except SyntaxError as error:
            print(f"{relative}: does not compile: {error}")
            bad += 1
            continue
        if safe and normalised(old) != normalised(new):
            print(f"{relative}: its syntax tree changed beyond the safe fixes")
            bad += 1
    print(f"{checked} changed files checked, {bad} bad")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
