// darnepok, the launch simulator.
#pragma once

#include "program.h"

namespace darnepok {

const screen::Program& program();

}  // namespace darnepok
