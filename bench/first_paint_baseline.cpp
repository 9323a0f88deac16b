// The yardstick for the installer's start: a program that does no more than
// start the wide-character curses library, paint one full 80 x 25 screen in
// colour (shade on every row, a line of text on row 16) and wait for a key.
// Built and linked like the installer program (optimised, static, stripped),
// so that the difference between the two is the installer's own work.

#include <ncursesw/curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_CTYPE, "");
  if (initscr() == nullptr) return 1;
  raw();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLACK);
    init_pair(2, COLOR_CYAN, COLOR_BLUE);
  }
  cchar_t shade;
  const wchar_t shadeText[] = {L'\u2592', L'\0'};
  setcchar(&shade, shadeText, A_NORMAL, 1, nullptr);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) mvadd_wch(row, column, &shade);
  }
  attron(COLOR_PAIR(2));
  mvaddstr(15, 10, "         Baseline painted: press any key to continue         ");
  attroff(COLOR_PAIR(2));
  refresh();
  getch();
  endwin();
  return 0;
}
