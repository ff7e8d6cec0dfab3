#include "app/App.h"

#include <CLI/CLI.hpp>

#include "platform/BuildInfo.h"

namespace vx::app {

int Main(int argc, char** argv) {
  CLI::App aApp{"Vexhurl: a 3D dodgeball arena game", "vexhurl"};
  aApp.set_version_flag("--version", build::kVersion);
  try {
    aApp.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return aApp.exit(e) == 0 ? 0 : 2;
  }
  return 0;
}

}  // namespace vx::app
