"""Checks the files that tolvar-fix changed against their originals.

Usage: ast_equal.py ORIGINAL_DIR FIXED_DIR [--safe]

Every changed file must compile. With --safe, its syntax tree must also
equal the original's apart from what safe fixes may change: annotations of
simple assignments, the order of the two operands of a lone ==, docstring
text, nested imports that repeat a module-level import, and
`super(OwnClass, self)` written `super()` in a method of OwnClass. Prints one line
per offending file and exits with 1 when there is any.
"""
import ast
import os
import sys


def _drop_docstring(body):
    if body and isinstance(body[0], ast.Expr) and isinstance(body[0].value, ast.Constant) \
            and isinstance(body[0].value.value, str):
        body[0].value.value = ""


class _Normaliser(ast.NodeTransformer):
    def __init__(self, module_imports):
        self.module_imports = module_imports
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
        self._body(node)
        node.body = [s for s in node.body if not self._repeated_import(s)] or node.body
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
        return isinstance(statement, (ast.Import, ast.ImportFrom)) \
            and ast.dump(statement) in self.module_imports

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
    module_imports = {ast.dump(s) for s in tree.body if isinstance(s, (ast.Import, ast.ImportFrom))}
    return ast.dump(_Normaliser(module_imports).visit(tree))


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
    original, fixed = sys.argv[1], sys.argv[2]
    safe = "--safe" in sys.argv[3:]
    bad = 0
    checked = 0
    for relative, old, new in changed_files(original, fixed):
        checked += 1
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
