// darnepok, the launch simulator, in a web page.
#include "simulator/darnepok.h"
#include "web/web_display.h"

int main() { web::run_in_page(simulator::program()); }
