#!/usr/bin/env python3
"""The page's protocol has one definition, web/page_protocol.h: the build writes it into the page's
page_protocol.js, and neither side keeps a number of its own. Fails when the generated module lacks
or changes a value of the header, when a script of the page uses a name the module does not define,
or when a script of the page or the C++ host spells one of the numbers out again."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WEB = os.path.join(ROOT, 'web')
CMAKE = os.environ.get('CMAKE', 'cmake')


def read(*parts):
    with open(os.path.join(*parts), encoding='utf-8') as f:
        return f.read()


def header_constants():
    found = re.findall(r'^constexpr int kPage([A-Za-z]+) = (\d+);', read(WEB, 'page_protocol.h'),
                       re.M)
    return {re.sub(r'([a-z])([A-Z])', r'\1_\2', name).upper(): int(value) for name, value in found}


def generated_module():
    with tempfile.TemporaryDirectory(prefix='insects-protocol-') as folder:
        out = os.path.join(folder, 'page_protocol.js')
        subprocess.run([CMAKE, f'-DHEADER={os.path.join(WEB, "page_protocol.h")}',
                        f'-DOUTPUT={out}', '-P', os.path.join(WEB, 'page_protocol.cmake')],
                       check=True, stdin=subprocess.DEVNULL)
        return read(out)


class PageProtocol(unittest.TestCase):
    def setUp(self):
        self.constants = header_constants()
        self.module = generated_module()
        # The page's scripts, those that use the numbers among them.
        site = os.path.join(WEB, 'site')
        self.page = ''.join(read(site, name) for name in sorted(os.listdir(site))
                            if name.endswith('.js') and name != 'sw.js')

    def test_the_module_holds_every_number_of_the_header(self):
        self.assertGreaterEqual(len(self.constants), 8)
        written = {name: int(value)
                   for name, value in re.findall(r'^\s+([A-Z_]+): (\d+),$', self.module, re.M)}
        self.assertEqual(written, self.constants)
        self.assertIn('const InsectsProtocol = Object.freeze(', self.module)

    def test_the_page_uses_only_names_the_module_defines(self):
        used = set(re.findall(r'\bP\.([A-Z_]+)\b', self.page))
        self.assertTrue({'TEXT_INPUT', 'SHIFT', 'CURSOR_HIDDEN'} <= used, used)
        self.assertEqual(used - set(self.constants), set())
        self.assertIn('const P = InsectsProtocol;', self.page)

    def test_neither_side_spells_a_number_out(self):
        copies = [
            r'TEXT_INPUT\s*=\s*\d',                            # a constant of its own
            r'(shiftKey|ctrlKey|altKey|metaKey)\s*\?\s*\d',    # a modifier bit as a number
            r'shape\s*[!=]==?\s*\d',                           # a cursor shape as a number
            r'modifiers:\s*\d',
        ]
        for pattern in copies:
            self.assertIsNone(re.search(pattern, self.page), pattern)
        host = read(WEB, 'browser_host.cpp')
        self.assertIsNone(re.search(r'static_cast<int>\(cursor\)', host))
        self.assertIsNone(re.search(r'modifiers\s*&\s*\d', host))

    def test_the_page_loads_the_module_first(self):
        html = read(WEB, 'site', 'index.html')
        self.assertLess(html.index('src="page_protocol.js"'), html.index('src="terminal.js"'))
        self.assertIn('page_protocol.js', read(WEB, 'CMakeLists.txt'))


if __name__ == '__main__':
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
