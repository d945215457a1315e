// quovelin, the launch calculator, in a web page.
#include "quovelin.h"
#include "web_display.h"

int main() { web::run_in_page(quovelin::program()); }
