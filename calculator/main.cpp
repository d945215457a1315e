// quovelin, the launch calculator, in a desktop window.
#include "calculator/quovelin.h"
#include "window/data_folder.h"
#include "window/window_display.h"

int main(int argc, char** argv) {
    screen::use_installed_data_folder(quovelin::program().name, quovelin::data_files);
    return screen::run_in_window(quovelin::program(), {argv + 1, argv + argc}, quovelin::data_files);
}
