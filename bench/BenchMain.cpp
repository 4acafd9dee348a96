// The main of every bench program that has none of its own (see runDeclaredBenchmarks).
#include "BenchRatio.h"

int main(int argc, char** argv) { return dotwell::bench::runDeclaredBenchmarks(argc, argv); }
