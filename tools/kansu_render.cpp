// kansu-render: the headless renderer, the desktop build. Everything is in render_cli, with no
// toolkit: the node build (web/kansu_render_node.cpp) runs the same driver.

#include "tools/render_cli.h"

int main(int argc, char** argv) { return kansu::RunKansuRender(argc, argv); }
