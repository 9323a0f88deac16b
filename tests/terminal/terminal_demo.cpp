// A small program on the real terminal for the terminal session tests: it
// draws coloured cells and box characters through the console services,
// lists the codes of the keys it reads on row 3, runs a command on 's'
// (the terminal handed over and taken back), clears the key list on 'c'
// and ends on 'q' with a message on row 25.
//
//   console_terminal_demo [--pid-file PATH]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console_services.hpp"
#include "terminal/terminal_backend.hpp"

namespace {

using vyr::console::ConsoleServices;

void Draw(ConsoleServices& console) {
  console.SetAttribute(0x07);
  console.ClearWindow();
  console.SetAttribute(0x1E);  // yellow on blue
  console.Print("VYR terminal demo");
  console.MoveCursor(1, 2);
  console.SetAttribute(0x07);
  console.PrintText(
      "\xC9\xCD\xCD\xBB \xBA \xC8\xCD\xBC \xDA\xC4\xBF \xB3 \xC0\xC4\xD9 \xB0\xB1\xB2\xDB");
  console.MoveCursor(1, 3);
  console.Print("Keys:");
  console.MoveCursor(1, 4);
  console.SetAttribute(0x71);  // selection bar: blue on light grey
  console.Print(" Bar ");
  console.SetAttribute(0x07);
  console.Print(" ");
  console.SetAttribute(0x08);  // shadow: dark grey on black
  console.Print("Shadow");
  console.SetAttribute(0x07);
  console.Print(" ");
  console.SetAttribute(0x8C);  // blinking light red
  console.Print("Blink");
  console.SetAttribute(0x07);
  console.Print(" ");
  console.SetAttribute(0x21);  // editor field: blue on green
  console.Print("Field");
  console.SetAttribute(0x07);
  console.MoveCursor(1, 5);
  console.Print("q quits, s runs a command, c clears the keys");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--pid-file") == 0) {
      std::FILE* file = std::fopen(argv[i + 1], "w");
      if (file == nullptr) return 2;
      std::fprintf(file, "%ld\n", static_cast<long>(getpid()));
      std::fclose(file);
    }
  }

  auto opened = vyr::terminal::TerminalBackend::Open();
  if (!opened) {
    std::fprintf(stderr, "console_terminal_demo: %s\n", opened.error().text.c_str());
    return 2;
  }
  const std::unique_ptr<vyr::terminal::TerminalBackend> backend = std::move(opened).value();
  ConsoleServices console(*backend);
  Draw(console);

  int keyCount = 0;
  int keyColumn = 7;
  for (;;) {
    console.MoveCursor(keyColumn, 3);
    int key = console.ReadKey();
    if (key == 'q') break;
    if (key == 's') {
      console.Suspend();
      std::fflush(stdout);
      if (std::system("echo child-output; sleep 0.3") != 0) {
        // The command's result does not matter to the demo.
      }
      console.Resume();
      continue;
    }
    if (key == 'c') {
      console.MoveCursor(1, 3);
      console.Print("Keys:%74s", "");
      keyColumn = 7;
      continue;
    }
    ++keyCount;
    if (key == 0) {
      console.Print("0 ");
      key = console.ReadKey();
    }
    console.Print("%d ", key);
    keyColumn = console.CursorX();
  }

  console.MoveCursor(1, 25);
  console.DeleteLine();
  console.Print("Demo ended after %d keys", keyCount);
  console.Flush();
  return 0;
}
