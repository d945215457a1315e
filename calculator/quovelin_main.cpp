// quovelin, the launch calculator, in a desktop window.
#include "calculator/quovelin.h"
#include "window/data_folder.h"
#include "window/window_display.h"

int main(int argc, char** argv) {
    window::use_installed_data_folder(calculator::program().name, calculator::data_files);
    return window::run_in_window(calculator::program(), {argv + 1, argv + argc}, calculator::data_files);
}
