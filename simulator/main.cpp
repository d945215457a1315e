// The launch simulator in a desktop window.
#include "darnepok.h"
#include "window_display.h"

int main() { return screen::run_in_window(darnepok::program()); }
