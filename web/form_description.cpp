// Writes the form's description (app/form_layout.h) as JSON to the file named by its one
// argument: the page is built from it at build time (web/assemble.py), so the page's menus,
// controls, places and title are the desktop window's, written once in the core.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/form_layout.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kansu-form-description OUT.json\n");
    return 2;
  }
  const std::string json = kansu::FormLayoutJson(kansu::MainFormLayout());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << json << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "kansu-form-description: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
