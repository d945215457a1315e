// The launch simulator in a desktop window.
#include "darnepok.h"
#include "window_display.h"

int main(int argc, char** argv) {
    return screen::run_in_window(darnepok::program(), {argv + 1, argv + argc});
}
