// quovelin, the launch calculator, in a desktop window.
#include "quovelin.h"
#include "window_display.h"

int main() { return screen::run_in_window(quovelin::program()); }
