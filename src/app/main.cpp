// vexhurl: the game's executable.
#include "app/App.h"

int main(int argc, char** argv) { return vx::app::Main(argc, argv); }
