// quovelin, the launch calculator, in a web page.
#include "calculator/quovelin.h"
#include "web/web_display.h"

int main() { web::run_in_page(calculator::program()); }
