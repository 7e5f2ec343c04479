"""Cases of ast_equal.py's safe comparison: which deleted nested imports keep
what Python runs. Exits with 1 and names the case when one goes wrong."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ast_equal  # noqa: E402

FUNCTION = "def f():\n    import re\n    return re.compile('x')\n"
WITHOUT = "def f():\n    return re.compile('x')\n"

# (name, before, after, whether the safe comparison must call them equal)
CASES = [
    ("a repeat of a module-level import goes",
     "import re\n" + FUNCTION, "import re\n" + WITHOUT, True),
    ("the module deletes the name at its end",
     "import re\n" + FUNCTION + "del re\n", "import re\n" + WITHOUT + "del re\n", False),
    ("the module binds the name again",
     "import re\n" + FUNCTION + "re = None\n", "import re\n" + WITHOUT + "re = None\n", False),
    ("the module-level import comes after the function",
     FUNCTION + "import re\n", WITHOUT + "import re\n", False),
    ("a global statement may rebind the name",
     "import re\ndef g():\n    global re\n" + FUNCTION, "import re\ndef g():\n    global re\n" + WITHOUT, False),
    ("the function binds the name itself later",
     "import re\ndef f():\n    import re\n    x = re.X\n    re = 1\n",
     "import re\ndef f():\n    x = re.X\n    re = 1\n", False),
    ("a later star import may bind the name",
     "import re\n" + FUNCTION + "from os import *\n", "import re\n" + WITHOUT + "from os import *\n", False),
    ("an earlier star import is overridden by the module-level import",
     "from os import *\nimport re\n" + FUNCTION, "from os import *\nimport re\n" + WITHOUT, True),
    ("the module imports the same module again",
     "import re\n" + FUNCTION + "import re, os\n", "import re\n" + WITHOUT + "import re, os\n", True),
    ("the function binds the name to another module",
     "import sys\ndef f():\n    import sys\n    x = sys.argv\n    import os as sys\n",
     "import sys\ndef f():\n    x = sys.argv\n    import os as sys\n", False),
]


def main():
    wrong = [name for name, before, after, equal in CASES
             if (ast_equal.normalised(before) == ast_equal.normalised(after)) != equal]
    for name in wrong:
        print(f"ast_equal_test: wrong answer: {name}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
