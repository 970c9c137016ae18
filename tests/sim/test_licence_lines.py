"""Every file of the source tree names its licence (tools/check_licences.py), and the check catches
a file that does not, a licence without its text, and adds the lines where asked."""
# SPDX-FileCopyrightText: 2026-2027 The Tavik team
# SPDX-License-Identifier: Apache-2.0

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(SOURCE, "tools", "check_licences.py")


def check(tree, *args):
    return subprocess.run([sys.executable, CHECK, *args, tree], capture_output=True, text=True,
                          timeout=120)


class LicenceLines(unittest.TestCase):
    def test_the_source_tree(self):
        proc = check(SOURCE)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)

    def test_a_new_file_without_its_lines_fails_until_they_are_added(self):
        with tempfile.TemporaryDirectory(prefix="tavik-licences-") as tree:
            shutil.copytree(os.path.join(SOURCE, "LICENSES"), os.path.join(tree, "LICENSES"))
            shutil.copy(os.path.join(SOURCE, "REUSE.toml"), tree)
            files = {
                "engine/New.cpp": "// What it is for.\n// More.\n\nint x;\n",
                "tools/new.py": '#!/usr/bin/env python3\n"""What it is for.\n\nMore."""\n\nimport os\n',
                "tools/new.sh": "#!/usr/bin/env bash\n# What it is for.\nset -e\n",
                "page.html": "<!doctype html>\n<!-- What it is for. -->\n<html></html>\n",
            }
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
                with open(os.path.join(tree, path), "w") as f:
                    f.write(text)
            proc = check(tree)
            self.assertEqual(proc.returncode, 1, proc.stdout)
            for path in files:
                self.assertIn(path + ": no SPDX-License-Identifier line", proc.stdout)
            subprocess.run([sys.executable, CHECK, "--add"] +
                           [os.path.join(tree, p) for p in files], check=True, capture_output=True)
            proc = check(tree)
            self.assertEqual(proc.returncode, 0, proc.stdout)
            # The lines follow the opening comment; the code after it is untouched.
            with open(os.path.join(tree, "engine/New.cpp")) as f:
                self.assertEqual(f.read().splitlines()[:4],
                                 ["// What it is for.", "// More.",
                                  "// SPDX-FileCopyrightText: 2026-2027 The Tavik team",
                                  "// SPDX-License-Identifier: Apache-2.0"])
            with open(os.path.join(tree, "tools/new.py")) as f:
                self.assertEqual(f.read().splitlines()[4:6],
                                 ["# SPDX-FileCopyrightText: 2026-2027 The Tavik team",
                                  "# SPDX-License-Identifier: Apache-2.0"])
            # A licence whose text is not in LICENSES/.
            with open(os.path.join(tree, "odd.cpp"), "w") as f:
                f.write("// SPDX-License-Identifier: GPL-3.0-only\n")
            proc = check(tree)
            self.assertEqual(proc.returncode, 1)
            self.assertIn("odd.cpp: names GPL-3.0-only, whose text is not in LICENSES/", proc.stdout)


if __name__ == "__main__":
    unittest.main()
