// darnepok, the launch simulator, in a web page.
#include "darnepok.h"
#include "web_display.h"

int main() { web::run_in_page(darnepok::program()); }
