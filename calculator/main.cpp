// quovelin, the launch calculator, in a desktop window.
#include "quovelin.h"
#include "window_display.h"

int main(int argc, char** argv) {
    return screen::run_in_window(quovelin::program(), {argv + 1, argv + argc});
}
