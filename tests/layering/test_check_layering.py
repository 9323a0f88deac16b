"""The layering check on small made-up trees: each wrong edge is found."""

import unittest

from check_layering import (allowed_by_folder, read_layering, readme_mismatches, readme_rows,
                            violations)

FOLDERS = {"platform", "console", "terminal", "dates", "fileutil", "config", "bbsimport", "editor",
           "installer", "support"}

# A layering of its own for the made-up trees, whatever the project's is.
TABLE = {
    "platform": set(),
    "console": {"platform"},
    "terminal": {"console", "platform"},
    "dates": {"platform"},
    "fileutil": {"platform", "console"},
    "config": {"platform", "console", "fileutil"},
    "bbsimport": {"platform", "console", "fileutil", "config"},
    "editor": {"platform", "console", "config", "bbsimport", "dates", "fileutil"},
    "installer": {"platform", "console", "terminal", "dates", "fileutil", "config", "bbsimport",
                  "editor"},
}


def check(path, *includes):
    text = "".join(f'#include "{include}"\n' for include in includes)
    return violations([(path, text)], FOLDERS, TABLE)


class LayeringCheck(unittest.TestCase):
    def test_edges_the_table_allows_pass(self):
        allowed = [
            ("src/console/screen_kit.cpp", "console/screen_kit.hpp", "platform/file.hpp"),
            ("src/terminal/terminal_backend.cpp", "console/code_page_437.hpp"),
            ("src/dates/calendar.cpp", "platform/date_time.hpp"),
            ("src/fileutil/toolbox.cpp", "console/string_tools.hpp", "platform/file.hpp"),
            ("src/config/store.cpp", "fileutil/toolbox.hpp", "console/console_services.hpp"),
            ("src/bbsimport/ra.cpp", "config/record_layouts.hpp", "fileutil/toolbox.hpp"),
            ("src/editor/list_box.cpp", "bbsimport/codes.hpp", "dates/calendar.hpp",
             "config/store.hpp", "fileutil/toolbox.hpp", "console/screen_kit.hpp"),
            ("src/installer/main.cpp", "terminal/terminal_backend.hpp", "editor/list_box.hpp"),
            ("tools/vyrutil/main.cpp", "terminal/terminal_backend.hpp", "installer/flow.hpp"),
            # Includes that are not the project's own are not the check's business.
            ("src/config/json.cpp", "nlohmann/json.hpp"),
        ]
        for path, *includes in allowed:
            with self.subTest(path=path):
                self.assertEqual(check(path, *includes), [])

    def test_each_wrong_edge_is_reported_with_its_line(self):
        wrong = [
            # The console knows no library, the platform nothing above it.
            ("src/platform/file.cpp", "console/console_services.hpp",
             "src/platform/file.cpp:1: platform may not use console (console/console_services.hpp)"),
            ("src/console/screen_kit.cpp", "config/store.hpp",
             "src/console/screen_kit.cpp:1: console may not use config (config/store.hpp)"),
            # No library sees the terminal backend.
            ("src/console/screen_kit.cpp", "terminal/terminal_backend.hpp",
             "src/console/screen_kit.cpp:1: console may not use terminal "
             "(terminal/terminal_backend.hpp)"),
            ("src/config/store.cpp", "terminal/terminal_mapping.hpp",
             "src/config/store.cpp:1: config may not use terminal (terminal/terminal_mapping.hpp)"),
            ("src/editor/list_box.cpp", "terminal/terminal_backend.hpp",
             "src/editor/list_box.cpp:1: editor may not use terminal "
             "(terminal/terminal_backend.hpp)"),
            # Dates sit on the platform alone.
            ("src/dates/calendar.cpp", "console/string_tools.hpp",
             "src/dates/calendar.cpp:1: dates may not use console (console/string_tools.hpp)"),
            # Nothing points upwards along the chain.
            ("src/fileutil/toolbox.cpp", "config/store.hpp",
             "src/fileutil/toolbox.cpp:1: fileutil may not use config (config/store.hpp)"),
            ("src/config/store.cpp", "bbsimport/ra.hpp",
             "src/config/store.cpp:1: config may not use bbsimport (bbsimport/ra.hpp)"),
            ("src/bbsimport/ra.cpp", "editor/list_box.hpp",
             "src/bbsimport/ra.cpp:1: bbsimport may not use editor (editor/list_box.hpp)"),
            ("src/editor/list_box.cpp", "installer/installer_flow.hpp",
             "src/editor/list_box.cpp:1: editor may not use installer "
             "(installer/installer_flow.hpp)"),
            # Test support is no library of the product.
            ("src/console/utility2.cpp", "support/scratch_directory.hpp",
             "src/console/utility2.cpp:1: includes support/scratch_directory.hpp, which is no "
             "library"),
        ]
        for path, include, message in wrong:
            with self.subTest(path=path, include=include):
                self.assertEqual(check(path, include), [message])

    def test_line_numbers_and_commented_includes(self):
        text = ('#include "console/screen_kit.hpp"\n'
                '// #include "terminal/terminal_backend.hpp"\n'
                '  #  include "terminal/terminal_backend.hpp"\n')
        self.assertEqual(violations([("src/console/x.cpp", text)], FOLDERS, TABLE),
                         ["src/console/x.cpp:3: console may not use terminal "
                          "(terminal/terminal_backend.hpp)"])

    def test_a_subsystem_missing_from_the_table_is_reported(self):
        self.assertEqual(check("src/newpart/a.cpp", "platform/file.hpp"),
                         ["src/newpart/a.cpp: subsystem 'newpart' is not in the layering table"])


# What the build writes: a library that takes the console privately, one
# that links it, and a program beside a library in one folder.
LAYERING = """# target folder subsystems-it-sees...
vyr_platform src/platform
vyr_console src/console platform
vyr_config src/config console platform
vyr_bbsimport src/bbsimport config platform
vyr_payload src/installer platform
vyr_installer src/installer config console installer platform
vyrinst-program src/installer config console installer platform terminal
"""

README = """## Layout

| `vyr_console` | something else | text |

### Targets and what each may use

| target | may use | |
| --- | --- | --- |
| `vyr_platform` | nothing of ours | |
| `vyr_console` | platform | |
| `vyr_config` | console, platform | the console privately |
| `vyr_bbsimport` | config, platform | |
| `vyr_payload` | platform | |
| `vyr_installer` | config, console, platform | the program adds the terminal |

## Settings
"""


class LinkLines(unittest.TestCase):
    def test_a_folder_may_use_what_its_targets_see(self):
        allowed = allowed_by_folder(read_layering(LAYERING))
        self.assertEqual(allowed["platform"], set())
        self.assertEqual(allowed["bbsimport"], {"config", "platform"})
        # The program's terminal counts for its folder; the folder itself does not.
        self.assertEqual(allowed["installer"], {"config", "console", "platform", "terminal"})

    def test_includes_are_checked_against_the_link_lines(self):
        allowed = allowed_by_folder(read_layering(LAYERING))
        text = '#include "config/store.hpp"\n#include "console/screen_kit.hpp"\n'
        self.assertEqual(violations([("src/bbsimport/ra.cpp", text)], FOLDERS, allowed),
                         ["src/bbsimport/ra.cpp:2: bbsimport may not use console "
                          "(console/screen_kit.hpp)"])

    def test_readme_rows_that_agree_pass(self):
        self.assertEqual(readme_mismatches(readme_rows(README), read_layering(LAYERING)), [])

    def test_each_readme_row_that_says_otherwise_is_reported(self):
        wrong = [
            ("| `vyr_bbsimport` | config, platform | |",
             "| `vyr_bbsimport` | config, console, platform | |",
             "README.md: vyr_bbsimport may use config, platform by its link lines, the table "
             "says config, console, platform"),
            ("| `vyr_platform` | nothing of ours | |", "| `vyr_platform` | console | |",
             "README.md: vyr_platform may use nothing by its link lines, the table says console"),
            ("| `vyr_payload` | platform | |\n", "",
             "README.md: the table of targets has no row for vyr_payload"),
            ("| `vyr_payload` | platform | |\n",
             "| `vyr_payload` | platform | |\n| `vyr_gone` | platform | |\n",
             "README.md: the table of targets names vyr_gone, which the build has not"),
        ]
        for row, replacement, message in wrong:
            with self.subTest(message=message):
                readme = README.replace(row, replacement)
                self.assertEqual(readme_mismatches(readme_rows(readme), read_layering(LAYERING)),
                                 [message])


if __name__ == "__main__":
    unittest.main()
