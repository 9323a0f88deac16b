// The baseline of vyrutil's start: a statically linked C++ program that
// prints one line through the C++ streams and ends.
#include <iostream>

int main() {
  std::cout << "hello\n";
  return 0;
}
