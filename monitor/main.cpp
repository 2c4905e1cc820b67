// Entry of tarnvik2.
#include "monitor/startup.h"

int main(int argc, char** argv) { return tarnvik::TarnvikMain(argc, argv); }
