// The launch simulator in a desktop window.
#include "simulator/darnepok.h"
#include "window/data_folder.h"
#include "window/window_display.h"

int main(int argc, char** argv) {
    screen::use_installed_data_folder(darnepok::program().name, darnepok::data_files);
    return screen::run_in_window(darnepok::program(), {argv + 1, argv + argc}, darnepok::data_files);
}
