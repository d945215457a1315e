// The launch simulator in a desktop window.
#include "simulator/darnepok.h"
#include "window/data_folder.h"
#include "window/window_display.h"

int main(int argc, char** argv) {
    window::use_installed_data_folder(simulator::program().name, simulator::data_files);
    return window::run_in_window(simulator::program(), {argv + 1, argv + argc}, simulator::data_files);
}
