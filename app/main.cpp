// kansu: the teaching program's entry. It takes no command-line arguments of its own.

#include <QApplication>

#include "app/window/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return kansu::RunProgram();
}
