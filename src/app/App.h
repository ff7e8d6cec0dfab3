#pragma once
// The command line and the wiring of the program: parses arguments, sets up the engine, runs.
namespace vx::app {
/// Runs the program; returns its exit code (2 for bad arguments, 1 for a bad scene file).
int Main(int argc, char** argv);
}
